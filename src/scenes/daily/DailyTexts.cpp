// The daily screens' texts with their numbers and dates.
#include "scenes/daily/DailyTexts.h"

#include "locale/LocalString.h"

namespace daily_texts {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string fill(const std::string& english, std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string text = LocalString::fromEn(english);
    for (const auto& [name, value] : values) {
        const std::string key = std::string("{") + name + "}";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

std::string dateText(const CalendarDate& date) {
    const int m = date.month >= 1 && date.month <= 12 ? date.month : 1;
    return fill("{mon} {day}", {{"mon", kMonths[m - 1]}, {"m", std::to_string(date.month)},
                                {"day", std::to_string(date.day)}});
}

std::string dayName(const CalendarDate& date, const CalendarDate& today) {
    return date == today ? LocalString::fromEn("Today") : dateText(date);
}

std::string resultText(int bestMoves, int bestPossible) {
    const bool solved = bestMoves != daily::kNotSolved;
    const std::string moves = std::to_string(bestMoves);
    const std::string best = std::to_string(bestPossible);
    if (bestPossible <= 0) {
        return solved ? fill("Solved in {moves}", {{"moves", moves}}) : LocalString::fromEn("Not solved");
    }
    return solved ? fill("Solved in {moves} · fewest {best}", {{"moves", moves}, {"best", best}})
                  : fill("Not solved · fewest {best}", {{"best", best}});
}

std::string streakText(int streak, int best) {
    return fill("Streak {streak} · best {best}", {{"streak", std::to_string(streak)}, {"best", std::to_string(best)}});
}

std::string rankText(const std::optional<daily::Rank>& rank, bool open) {
    if (!rank && !open) return LocalString::fromEn("This day's world board has closed");
    if (!rank) return LocalString::fromEn("World rank: waiting to send");
    if (rank->rank <= 0) return LocalString::fromEn("Sent; the world rank is not known yet");
    const std::string place = std::to_string(rank->rank), players = std::to_string(rank->players);
    if (rank->tied > 0) {
        return fill("World rank {rank} of {players}, shared with {tied}",
                    {{"rank", place}, {"players", players}, {"tied", std::to_string(rank->tied)}});
    }
    return fill("World rank {rank} of {players}", {{"rank", place}, {"players", players}});
}

}  // namespace daily_texts
