#pragma once
// Everything the daily screens take from the rest of the game, in one place: the dates,
// today's date, the player's records, each puzzle's best possible count, the world ranks,
// the share, and the way into the play scene. The screens ask only this.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "core/CalendarDate.h"
#include "data/ProgressKeys.h"

namespace daily {

// The number of days the select screen offers: today and the six before.
inline constexpr int kDaysShown = 7;
// A date never solved (as the progress store keeps it).
inline constexpr int kNotSolved = progress::kDefaultTaBest;

// The date `days` after `date` (negative: before).
CalendarDate addDays(const CalendarDate& date, int days);

// The player's date now: the device's local calendar date, or the date set for a test
// or a screenshot.
CalendarDate today();
void setTodayForTesting(std::optional<CalendarDate> date);

// Whether the date's world board still takes results now (the service takes a date's
// results from its start at UTC+14 to an hour after its end at UTC-12). With today set
// for a test, "now" is noon UTC of that day.
bool boardOpen(const CalendarDate& date);

// The fewest moves the player solved `date` in, kNotSolved when not solved.
int bestMoves(const CalendarDate& date);
bool solved(const CalendarDate& date);
// The proven fewest moves of the date's puzzle. Making a puzzle costs solver time: each
// date's is made once per run, when first asked (the play scene's is the same one).
int bestPossible(const CalendarDate& date);
// The count when this run has it already (nothing is made).
std::optional<int> knownBestPossible(const CalendarDate& date);
// Sets the count of a date without making its puzzle (tests, and the play scene, which
// has the puzzle already).
void rememberBestPossible(const CalendarDate& date, int best);

// The streak as shown today (0 once a day was skipped), and the best streak.
int currentStreak();
int bestStreak();

// Where the player's result stands on the date's board, once the services kit told it.
struct Rank {
    int rank = 0;     // 1 = first; 0: the result was sent, its rank not known
    int players = 0;  // on the board
    int tied = 0;     // other players sharing the rank
};
std::optional<Rank> rankOf(const CalendarDate& date);
// `changed` runs when a rank arrives for a date's board; returns an id for
// unsubscribeRanks. A rank that carries the puzzle's fewest moves is remembered as the
// date's best possible count.
int subscribeRanks(std::function<void(const CalendarDate& date)> changed);
void unsubscribeRanks(int id);

// The text a player shares: date, moves, best possible, streak and the game's address.
std::string shareText(const CalendarDate& date, int moves, int best, int streak);
// What became of a shared text.
enum class ShareOutcome {
    Shared,       // the system's share sheet took it
    Copied,       // on the clipboard
    Cancelled,    // the player closed the share sheet
    Unavailable,  // neither works here
};
// Hands the text to the platform's share (the share sheet on a phone, else the
// clipboard); `done` hears what became of it, at once or later (never inside the call in
// a browser).
void share(const std::string& text, std::function<void(ShareOutcome)> done);
void setShareForTesting(std::function<void(const std::string&, std::function<void(ShareOutcome)>)> share);

// Forgets what the tests set: today's date, the best counts, the ranks, the share.
void resetForTesting();

// Sets the daily mode and the date in DataManager and the entry code, then replaces the
// running scene with the play scene.
void play(const CalendarDate& date, int32_t sceneEntry);

}  // namespace daily
