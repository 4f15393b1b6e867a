#include "data/DailyProgress.h"

#include <algorithm>
#include <climits>

DailyRecord afterSolve(DailyRecord record, const CalendarDate& played, const CalendarDate& today) {
    // A record read back with odd numbers in it is made sane first.
    record.streak = std::max(record.streak, 0);
    record.bestStreak = std::max(record.bestStreak, record.streak);
    if (played != today) return record;  // an earlier day's puzzle counts on its own board only
    const int64_t day = dayNumber(today);
    if (record.lastSolvedDay >= day) return record;  // a replay, or the clock went back
    const bool continues = record.lastSolvedDay >= 0 && record.lastSolvedDay == day - 1 && record.streak > 0;
    record.streak = continues ? (record.streak < INT_MAX ? record.streak + 1 : INT_MAX) : 1;
    record.bestStreak = std::max(record.bestStreak, record.streak);
    record.lastSolvedDay = day;
    return record;
}

int currentStreak(const DailyRecord& record, const CalendarDate& today) {
    if (record.lastSolvedDay < 0 || record.streak <= 0) return 0;
    return record.lastSolvedDay >= dayNumber(today) - 1 ? record.streak : 0;
}
