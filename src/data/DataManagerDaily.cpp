// The daily puzzle's part of the progress store: the streak record and the best moves of
// the last dates, each value beside its check value as every other saved value.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/platform/Platform.h"

namespace {

std::string slotKey(const char* format, int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, slot);
    return buf;
}

int slotOf(int64_t day) { return static_cast<int>(((day % DataManager::kDailyDays) + DataManager::kDailyDays) % DataManager::kDailyDays); }

// The day numbers the store can hold: 1970-01-01 up to what fits its 32-bit values.
bool storable(int64_t day) { return day >= 0 && day <= INT32_MAX; }

}  // namespace

bool DataManager::loadDaily() {
    using namespace progress;
    bool allValid = true;
    int streak = 0, best = 0, last = 0;
    allValid &= loadField(&streak, &dailyRecordCheck[0], kKeyDailyStreak, kKeyDailyStreakCheck, kSaltDailyStreak,
                          kDefaultDailyStreak);
    allValid &= loadField(&best, &dailyRecordCheck[1], kKeyDailyBestStreak, kKeyDailyBestStreakCheck,
                          kSaltDailyBestStreak, kDefaultDailyBestStreak);
    allValid &= loadField(&last, &dailyRecordCheck[2], kKeyDailyLastDay, kKeyDailyLastDayCheck, kSaltDailyLastDay,
                          kDefaultDailyLastDay);
    daily.streak = std::max(streak, 0);
    // A best that took its default still holds at least the streak kept beside it.
    daily.bestStreak = std::max(best, daily.streak);
    daily.lastSolvedDay = last < 0 ? -1 : last;
    for (int slot = 0; slot < kDailyDays; ++slot) {
        const bool dayValid = loadField(&dailyDay[slot], &dailyDayCheck[slot], slotKey(kKeyDailyDayFormat, slot),
                                        slotKey(kKeyDailyDayCheckFormat, slot), dailyDaySalt(slot), kDefaultDailyDay);
        const bool movesValid =
            loadField(&dailyMoves[slot], &dailyMovesCheck[slot], slotKey(kKeyDailyMovesFormat, slot),
                      slotKey(kKeyDailyMovesCheckFormat, slot), dailyMovesSalt(slot), kDefaultDailyMoves);
        // A date without its moves (or moves without their date, or a date in the wrong
        // slot) is no record: the slot is emptied whole.
        const bool kept = dayValid && movesValid && dailyDay[slot] >= 0 && slotOf(dailyDay[slot]) == slot &&
                          dailyMoves[slot] > 0;
        if (!kept) {
            dailyDay[slot] = kDefaultDailyDay;
            dailyMoves[slot] = kDefaultDailyMoves;
        }
        allValid &= dayValid && movesValid;
    }
    return allValid;
}

void DataManager::storeDaily() {
    using namespace progress;
    const int32_t last = storable(daily.lastSolvedDay) ? static_cast<int32_t>(daily.lastSolvedDay) : kDefaultDailyLastDay;
    storeField(daily.streak, &dailyRecordCheck[0], kKeyDailyStreak, kKeyDailyStreakCheck, kSaltDailyStreak);
    storeField(daily.bestStreak, &dailyRecordCheck[1], kKeyDailyBestStreak, kKeyDailyBestStreakCheck,
               kSaltDailyBestStreak);
    storeField(last, &dailyRecordCheck[2], kKeyDailyLastDay, kKeyDailyLastDayCheck, kSaltDailyLastDay);
    for (int slot = 0; slot < kDailyDays; ++slot) {
        storeField(dailyDay[slot], &dailyDayCheck[slot], slotKey(kKeyDailyDayFormat, slot),
                   slotKey(kKeyDailyDayCheckFormat, slot), dailyDaySalt(slot));
        storeField(dailyMoves[slot], &dailyMovesCheck[slot], slotKey(kKeyDailyMovesFormat, slot),
                   slotKey(kKeyDailyMovesCheckFormat, slot), dailyMovesSalt(slot));
    }
}

void DataManager::saveDaily() {
    storeDaily();
    engine::Platform::store().flush();
}

bool DataManager::dailySolved(const CalendarDate& date) const {
    const int64_t day = dayNumber(date);
    return storable(day) && dailyDay[slotOf(day)] == day;
}

int DataManager::dailyBest(const CalendarDate& date) const {
    return dailySolved(date) ? dailyMoves[slotOf(dayNumber(date))] : progress::kDefaultTaBest;
}

bool DataManager::recordDailySolve(const CalendarDate& played, const CalendarDate& today, int moves) {
    if (moves <= 0) {
        engine::log("daily: a solve of %d moves is not kept\n", moves);
        return false;
    }
    daily = afterSolve(daily, played, today);
    const int64_t day = dayNumber(played);
    const int64_t todayNumber = dayNumber(today);
    bool newBest = false;
    // Only the dates the daily screen offers are kept: today and the days before it. A
    // slot holding a later date keeps it (the clock went back by a week or more).
    if (storable(day) && day <= todayNumber && day > todayNumber - kDailyDays) {
        const int slot = slotOf(day);
        if (dailyDay[slot] < day) {
            dailyDay[slot] = static_cast<int32_t>(day);
            dailyMoves[slot] = moves;
            newBest = true;
        } else if (dailyDay[slot] == day && moves < dailyMoves[slot]) {
            dailyMoves[slot] = moves;
            newBest = true;
        }
    } else {
        engine::log("daily: %s is not one of the last %d days, its best is not kept\n",
                    formatCalendarDate(played).c_str(), kDailyDays);
    }
    saveDaily();
    return newBest;
}
