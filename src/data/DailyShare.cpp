/*
 * Builds the shared text one line at a time: the date, the moves, then the streak and the address
 * when there is something to show. Each sentence is looked up under its English text with the
 * placeholders still in it, and the values go in afterwards.
 */
#include "data/DailyShare.h"

#include "engine/platform/Platform.h"
#include "locale/LocalString.h"

#ifndef CORVANTA_GAME_URL
#define CORVANTA_GAME_URL ""
#endif

namespace {

// `format` (one of the game's texts) with each %d, then %s, replaced in turn.
std::string filled(std::string format, std::initializer_list<std::string> values) {
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = format.find('%', from);
        // Two characters are replaced, so a '%' at the very end is left alone. Values beyond the
        // last placeholder are dropped.
        if (at == std::string::npos || at + 1 >= format.size()) break;
        format.replace(at, 2, value);
        // The search resumes after the inserted value, so a '%' inside it is never taken for a
        // placeholder.
        from = at + value.size();
    }
    return format;
}

}  // namespace

std::string dailyShareAddress() {
    const std::string setting = CORVANTA_GAME_URL;
    if (!setting.empty()) return setting;
    return engine::Platform::app().gameAddress();
}

std::string dailyShareText(const CalendarDate& date, int moves, int best, int streak) {
    return dailyShareText(date, moves, best, streak, dailyShareAddress());
}

std::string dailyShareText(const CalendarDate& date, int moves, int best, int streak, const std::string& address) {
    std::string text = filled(LocalString::fromEn("Corvanta daily puzzle %s"), {formatCalendarDate(date)});
    text += "\n";
    if (best > 0) {
        text += filled(LocalString::fromEn("Solved in %d moves (best possible %d)"),
                       {std::to_string(moves), std::to_string(best)});
    } else {
        text += filled(LocalString::fromEn("Solved in %d moves"), {std::to_string(moves)});
    }
    if (streak == 1) text += "\n" + LocalString::fromEn("Streak: 1 day");
    if (streak > 1) text += "\n" + filled(LocalString::fromEn("Streak: %d days"), {std::to_string(streak)});
    if (!address.empty()) text += "\n" + address;
    return text;
}
