// The daily streak rules: a run of days solved on their own date, replays and earlier
// days that never count, a skipped day, and clocks and time zones that move the local
// date back or ahead.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/DailyProgress.h"

namespace {

CalendarDate date(const char* text) { return parseCalendarDate(text).value(); }

// One solve: the puzzle played and the player's local date at that moment.
struct Solve {
    const char* played;
    const char* today;
};

DailyRecord play(const std::vector<Solve>& solves, DailyRecord record = {}) {
    for (const Solve& s : solves) record = afterSolve(record, date(s.played), date(s.today));
    return record;
}

TEST(DailyStreak, SolvesInARow) {
    struct Case {
        const char* name;
        std::vector<Solve> solves;
        int streak;
        int best;
        const char* last;  // nullptr: none counted
    };
    const Case cases[] = {
        {"nothing solved", {}, 0, 0, nullptr},
        {"a first solve", {{"2027-03-01", "2027-03-01"}}, 1, 1, "2027-03-01"},
        {"three days in a row",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}, {"2027-03-03", "2027-03-03"}}, 3, 3,
         "2027-03-03"},
        {"across midnight at the year's end",
         {{"2026-12-30", "2026-12-30"}, {"2026-12-31", "2026-12-31"}, {"2027-01-01", "2027-01-01"}}, 3, 3,
         "2027-01-01"},
        {"across a leap day",
         {{"2028-02-28", "2028-02-28"}, {"2028-02-29", "2028-02-29"}, {"2028-03-01", "2028-03-01"}}, 3, 3,
         "2028-03-01"},
        {"replays of today count once",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-01", "2027-03-01"}, {"2027-03-01", "2027-03-01"}}, 1, 1,
         "2027-03-01"},
        {"yesterday's puzzle solved late does not count",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-03"}}, 1, 1, "2027-03-01"},
        {"an earlier day's puzzle never starts a streak", {{"2027-02-25", "2027-03-01"}}, 0, 0, nullptr},
        {"the last seven days played on today count for nothing",
         {{"2027-02-23", "2027-03-01"}, {"2027-02-24", "2027-03-01"}, {"2027-02-28", "2027-03-01"}}, 0, 0, nullptr},
        {"a skipped day starts again at 1",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}, {"2027-03-04", "2027-03-04"}}, 1, 2,
         "2027-03-04"},
        {"a skipped month starts again at 1", {{"2027-03-01", "2027-03-01"}, {"2027-04-01", "2027-04-01"}}, 1, 1,
         "2027-04-01"},
        {"after a break the best stays",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}, {"2027-03-03", "2027-03-03"},
          {"2027-03-10", "2027-03-10"}, {"2027-03-11", "2027-03-11"}},
         2, 3, "2027-03-11"},
        // Flying west over midnight: the local date goes back to a date already counted.
        {"time zone back one day: yesterday again counts nothing",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}, {"2027-03-01", "2027-03-01"},
          {"2027-03-02", "2027-03-02"}},
         2, 2, "2027-03-02"},
        {"time zone back one day, then the next day goes on",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}, {"2027-03-01", "2027-03-01"},
          {"2027-03-03", "2027-03-03"}},
         3, 3, "2027-03-03"},
        // Flying east: the local date jumps ahead one day; that day is a new date.
        {"time zone ahead one day", {{"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}}, 2, 2,
         "2027-03-02"},
        {"time zone ahead two days skips one",
         {{"2027-03-01", "2027-03-01"}, {"2027-03-03", "2027-03-03"}}, 1, 1, "2027-03-03"},
        {"clock turned back a week counts nothing",
         {{"2027-03-08", "2027-03-08"}, {"2027-03-01", "2027-03-01"}, {"2027-03-02", "2027-03-02"}}, 1, 1,
         "2027-03-08"},
        {"clock turned back and forward again counts the next new date",
         {{"2027-03-08", "2027-03-08"}, {"2027-03-01", "2027-03-01"}, {"2027-03-08", "2027-03-08"},
          {"2027-03-09", "2027-03-09"}},
         2, 2, "2027-03-09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DailyRecord r = play(c.solves);
        EXPECT_EQ(r.streak, c.streak);
        EXPECT_EQ(r.bestStreak, c.best);
        EXPECT_EQ(r.lastSolvedDay, c.last ? dayNumber(date(c.last)) : -1);
    }
}

TEST(DailyStreak, ShownStreak) {
    const DailyRecord solvedMarch2{4, 6, dayNumber(date("2027-03-02"))};
    struct Case {
        const char* today;
        int shown;
    };
    const Case cases[] = {
        {"2027-03-02", 4},  // solved today
        {"2027-03-03", 4},  // yesterday: today's puzzle can still continue it
        {"2027-03-04", 0},  // a day skipped
        {"2028-03-02", 0},
        {"2027-03-01", 4},  // the local date went back a day: nothing was skipped
        {"2026-03-02", 4},  // the clock went back a year: still not raised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(currentStreak(solvedMarch2, date(c.today)), c.shown) << c.today;
    }
    EXPECT_EQ(currentStreak(DailyRecord{}, date("2027-03-02")), 0);
    // A skipped day shows 0 and the next solve starts at 1, the best kept.
    const DailyRecord next = afterSolve(solvedMarch2, date("2027-03-05"), date("2027-03-05"));
    EXPECT_EQ(next.streak, 1);
    EXPECT_EQ(next.bestStreak, 6);
    EXPECT_EQ(currentStreak(next, date("2027-03-05")), 1);
}

TEST(DailyStreak, OddRecordsNeverCrashOrLowerTheBest) {
    const CalendarDate today = date("2027-03-02");
    const int64_t yesterday = dayNumber(today) - 1;
    struct Case {
        const char* name;
        DailyRecord before;
        int streak;
        int best;
    };
    const Case cases[] = {
        {"a negative streak", {-5, 3, yesterday}, 1, 3},
        {"a best below the streak", {7, 2, yesterday}, 8, 8},
        {"a streak at its largest", {INT_MAX, INT_MAX, yesterday}, INT_MAX, INT_MAX},
        {"a last day far in the future", {3, 3, INT64_MAX}, 3, 3},
        {"a last day before the epoch", {3, 5, -77}, 1, 5},
        {"yesterday with no streak", {0, 0, yesterday}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DailyRecord r = afterSolve(c.before, today, today);
        EXPECT_EQ(r.streak, c.streak);
        EXPECT_EQ(r.bestStreak, c.best);
        EXPECT_GE(r.bestStreak, r.streak);
        EXPECT_GE(currentStreak(r, today), 0);
    }
}

}  // namespace
