#pragma once
// The streak rules of the daily puzzle, apart from any store. A player's date is their
// local calendar date; the streak counts the days in a row on which the player solved
// that date's own puzzle. Replays and the puzzles of earlier days never count, and no date
// counts twice, whichever way the device's clock or time zone moves.
#include <cstdint>

#include "core/CalendarDate.h"

struct DailyRecord {
    int streak = 0;               // days in a row solved on their own date, up to the last solved
    int bestStreak = 0;           // the longest streak so far; never falls
    int64_t lastSolvedDay = -1;   // dayNumber of the last date solved on its own date, -1 none
    bool operator==(const DailyRecord&) const = default;
};

// What a solve of `played` on local date `today` does to the record. Only the first solve
// of today's own puzzle counts: it continues the streak when the last counted date was
// yesterday and starts it at 1 otherwise. A date at or before the last counted one (a
// replay, or a clock or time zone that went back) changes nothing, so that no date is
// counted twice.
DailyRecord afterSolve(DailyRecord record, const CalendarDate& played, const CalendarDate& today);

// The streak as shown on `today`: the record's streak while its last counted date is
// today or yesterday, 0 once a day has been skipped. A last counted date after today (the
// clock or the time zone went back) keeps the streak shown, as nothing was skipped.
int currentStreak(const DailyRecord& record, const CalendarDate& today);
