#pragma once
// The daily screens' texts, translated (LocalString) with their numbers and dates put in.
#include <initializer_list>
#include <string>
#include <utility>

#include "scenes/daily/DailyLinks.h"

namespace daily_texts {

// Replaces each "{name}" in the translated pattern with its value.
std::string fill(const std::string& english, std::initializer_list<std::pair<const char*, std::string>> values);

// "Dec 31" (English), "12月31日" (Chinese and Japanese).
std::string dateText(const CalendarDate& date);
// "Today" for today, else the date.
std::string dayName(const CalendarDate& date, const CalendarDate& today);
// A day's result: "Solved in 9 · fewest 8", "Not solved · fewest 8" (no "fewest" while
// the best possible count is unknown).
std::string resultText(int bestMoves, int bestPossible);
// "Streak 3 · best 7".
std::string streakText(int streak, int best);
// The world rank once known (with the players sharing it), "waiting to send" before the
// result went, and a line of its own for a result sent whose rank did not come back.
// `open`: the date's world board still takes results; a closed one without a rank says so
// instead of waiting.
std::string rankText(const std::optional<daily::Rank>& rank, bool open);

}  // namespace daily_texts
