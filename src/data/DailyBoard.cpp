#include "data/DailyBoard.h"

#include <map>

const DailyPuzzle& dailyBoard(const CalendarDate& date) {
    // A run asks for a handful of dates at most (the last seven days, a date given at the start).
    static std::map<CalendarDate, DailyPuzzle> made;
    auto it = made.find(date);
    if (it == made.end()) it = made.emplace(date, dailyPuzzle(date)).first;
    return it->second;
}
