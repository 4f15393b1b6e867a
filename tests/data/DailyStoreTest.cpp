// The daily puzzle in the progress store: the streak record and the bests of the last
// dates saved with check values, kept across a restart, each damaged value falling back
// to its default on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "support/TestPlatform.h"

namespace {

// The parse result is unwrapped on the spot, so every text passed in must be a valid date.
CalendarDate date(const char* text) { return parseCalendarDate(text).value(); }
// Going through the day number means month and year ends need no case of their own: 2026-12-31
// plus 1 is 2027-01-01. A negative count goes back.
CalendarDate plusDays(const CalendarDate& d, int days) { return dateOfDayNumber(dayNumber(d) + days); }

// The format must take exactly one int. A key longer than 31 characters would be cut short to fit
// the buffer.
std::string key(const char* format, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, index);
    return buf;
}

// Dates kDailyDays apart share a slot. With 8 slots, 2027-03-01 is day 20878 and falls in slot 6,
// and 2027-03-02 falls in slot 7.
int slotOf(const CalendarDate& d) { return static_cast<int>(dayNumber(d) % DataManager::kDailyDays); }

// Each test gets a fresh platform_, and every DataManager made within that test works on its one
// store. That is what lets a second manager stand for a restart.
class DailyStore : public ::testing::Test {
protected:
    // A restart: a new store that loads what the last one saved.
    DataManager reload() {
        // Constructing alone reads nothing, so loadData has to follow before the fields mean
        // anything.
        DataManager d;
        d.loadData();
        return d;
    }
    coretest::TestPlatform platform_;
};

// No save is called here, so the keys found at the end were written by the load itself.
TEST_F(DailyStore, FirstLaunchHasNothingAndWritesEveryDailyValue) {
    DataManager d = reload();
    EXPECT_EQ(d.daily, DailyRecord{});
    const CalendarDate today = date("2027-03-02");
    // Eight days in a row have eight different remainders, so this asks every slot once.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.dailyBest(plusDays(today, -i)), progress::kDefaultTaBest);
        EXPECT_FALSE(d.dailySolved(plusDays(today, -i)));
    }
    for (const char* k : {progress::kKeyDailyStreak, progress::kKeyDailyBestStreakCheck, progress::kKeyDailyLastDay}) {
        EXPECT_TRUE(platform_.store.has(k)) << k;
    }
    for (int slot = 0; slot < DataManager::kDailyDays; ++slot) {
        EXPECT_TRUE(platform_.store.has(key(progress::kKeyDailyDayCheckFormat, slot)));
        EXPECT_TRUE(platform_.store.has(key(progress::kKeyDailyMovesFormat, slot)));
    }
}

TEST_F(DailyStore, StreakAndBestsSurviveARestart) {
    const CalendarDate day1 = date("2026-12-31");
    const CalendarDate day2 = date("2027-01-01");  // across midnight and the year
    {
        // The manager goes out of scope at the end of each block, so the next one can know only
        // what reached the store.
        DataManager d = reload();
        EXPECT_TRUE(d.recordDailySolve(day1, day1, 30));
        EXPECT_TRUE(d.recordDailySolve(day1, day1, 24));   // a replay with fewer moves: a new best
        EXPECT_FALSE(d.recordDailySolve(day1, day1, 26));  // more moves: the best stays
        // recordDailySolve saves by itself: after the refused 26 moves, too, no write is left
        // waiting for a flush.
        EXPECT_EQ(platform_.store.events.back(), "flush");
    }
    {
        DataManager d = reload();
        EXPECT_EQ(d.daily.streak, 1);
        EXPECT_EQ(d.dailyBest(day1), 24);
        EXPECT_TRUE(d.recordDailySolve(day2, day2, 19));
    }
    DataManager d = reload();
    // Streak and best streak are both 2, and the last solved day is day2. The replays of day1
    // counted once.
    EXPECT_EQ(d.daily, (DailyRecord{2, 2, dayNumber(day2)}));
    EXPECT_EQ(currentStreak(d.daily, day2), 2);
    EXPECT_EQ(d.dailyBest(day1), 24);
    EXPECT_EQ(d.dailyBest(day2), 19);
    EXPECT_TRUE(d.dailySolved(day2));
    EXPECT_EQ(d.dailyBest(plusDays(day2, 1)), progress::kDefaultTaBest);
}

// A solve does two separate things: it may lower the best of the date played, and it may move the
// streak. The steps give the expected result of each after every solve.
TEST_F(DailyStore, SkippedDayTimeZoneAndClock) {
    struct Step {
        const char* played;
        const char* today;
        int moves;
        // What recordDailySolve returns. It speaks of the moves only: a solve may be a new best
        // and leave the streak as it was.
        bool newBest;
        int streak;   // the record's after the solve
        int shown;    // currentStreak on `today`
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int best;
    };
    // In the first case the streak goes 1, 2, then back to 1, since 3 March was missed, while the
    // best streak stays 2. In the clock case the replay of 1 March lowers that date's best from 20
    // to 18 but leaves the last solved day at 2 March, so 3 March still makes 3. In the last case
    // a February puzzle solved on 1 March is kept as a best and adds nothing to the streak.
    const Case cases[] = {
        {"a skipped day",
         {{"2027-03-01", "2027-03-01", 20, true, 1, 1},
          {"2027-03-02", "2027-03-02", 20, true, 2, 2},
          {"2027-03-04", "2027-03-04", 20, true, 1, 1}},
         2},
        {"local date back one day (time zone west): that day's board only",
         {{"2027-03-01", "2027-03-01", 20, true, 1, 1},
          {"2027-03-02", "2027-03-02", 20, true, 2, 2},
          {"2027-03-01", "2027-03-01", 15, true, 2, 2},
          {"2027-03-02", "2027-03-02", 20, false, 2, 2}},
         2},
        {"local date ahead one day (time zone east)",
         {{"2027-03-01", "2027-03-01", 20, true, 1, 1}, {"2027-03-02", "2027-03-02", 21, true, 2, 2}},
         2},
        {"clock turned back a day and forward again",
         {{"2027-03-01", "2027-03-01", 20, true, 1, 1},
          {"2027-03-02", "2027-03-02", 20, true, 2, 2},
          {"2027-03-01", "2027-03-01", 18, true, 2, 2},
          {"2027-03-02", "2027-03-02", 17, true, 2, 2},
          {"2027-03-03", "2027-03-03", 20, true, 3, 3}},
         3},
        {"an earlier day's puzzle on today",
         {{"2027-02-26", "2027-03-01", 20, true, 0, 0}, {"2027-03-01", "2027-03-01", 20, true, 1, 1}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, or the dates of the case before would already have
        // bests.
        platform_.store.values.clear();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(s.played) + " on " + s.today);
            DataManager d = reload();  // every solve after a restart, as a player's days go
            EXPECT_EQ(d.recordDailySolve(date(s.played), date(s.today), s.moves), s.newBest);
            EXPECT_EQ(d.daily.streak, s.streak);
            // This also covers a today that lies one day before the last solved day, where the
            // streak still shows.
            EXPECT_EQ(currentStreak(d.daily, date(s.today)), s.shown);
        }
        // Read from the store once more, so the last step's save is covered as well.
        EXPECT_EQ(reload().daily.bestStreak, c.best);
    }
}

TEST_F(DailyStore, OnlyTheLastEightDatesAreKept) {
    const CalendarDate today = date("2027-03-10");
    DataManager d = reload();
    // Played from today backwards, all on the same today: today gets 10 moves, seven days back
    // gets 17.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(d.recordDailySolve(plusDays(today, -i), today, 10 + i));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.dailyBest(plusDays(today, -i)), 10 + i);
    // Eight days back shares today's slot: not kept, and today's best stays.
    EXPECT_FALSE(d.recordDailySolve(plusDays(today, -8), today, 3));
    // Three moves would beat 10, so the refusal above came from the date and not from the count.
    EXPECT_EQ(d.dailyBest(today), 10);
    EXPECT_FALSE(d.dailySolved(plusDays(today, -8)));
    // Tomorrow is not a date the player can play yet.
    EXPECT_FALSE(d.recordDailySolve(plusDays(today, 1), today, 3));
    EXPECT_FALSE(d.dailySolved(plusDays(today, 1)));
    // A week later, a new date takes the slot of the one eight days before it.
    const CalendarDate later = plusDays(today, 1);
    // The slot held 17 moves for the date seven days before today. 40 is still a new best, because
    // bests are compared within one date only.
    EXPECT_TRUE(d.recordDailySolve(later, later, 40));
    EXPECT_EQ(d.dailyBest(later), 40);
    EXPECT_FALSE(d.dailySolved(plusDays(today, -7)));
    // Six days before today is now the oldest of that run still kept, with 10 + 6 moves.
    EXPECT_EQ(d.dailyBest(plusDays(today, -6)), 16);
    // The clock turned back by more than a week: the later date keeps its slot.
    const CalendarDate back = plusDays(later, -8);
    // This date is eight days before later and so wants the same slot. It is played on its own day
    // and 5 is below 40, so only the newer date in the slot can refuse it.
    EXPECT_FALSE(d.recordDailySolve(back, back, 5));
    EXPECT_EQ(d.dailyBest(later), 40);
    // Nonsense move counts are refused without touching anything.
    EXPECT_FALSE(d.recordDailySolve(later, later, 0));
    EXPECT_FALSE(d.recordDailySolve(later, later, -3));
    // 0 and -3 are both below 40, so a plain comparison would have taken them as bests.
    EXPECT_EQ(d.dailyBest(later), 40);
}

TEST_F(DailyStore, ADamagedValueTakesItsDefaultAndTheOthersKeepTheirs) {
    const CalendarDate day1 = date("2027-03-01"), day2 = date("2027-03-02");
    // Puts back the same known state before each case: a streak of 2, bests of 20 and 17, and 33
    // coins. Clearing first removes the damage of the case before.
    const auto saveSome = [&] {
        platform_.store.values.clear();
        DataManager d = reload();
        d.recordDailySolve(day1, day1, 20);
        d.recordDailySolve(day2, day2, 17);
        // Set after the load, which would overwrite it. The coins stand for the progress outside
        // the daily record.
        d.coins = 33;
        d.saveData();
    };
    struct Case {
        const char* name;
        // The one store entry that is overwritten. Its partner, value or check, stays as saved, so
        // the two no longer agree.
        std::string key;
        int value;
        std::function<void(const DataManager&)> expect;
    };
    const Case cases[] = {
        {"streak raised", progress::kKeyDailyStreak, 50,
         [&](const DataManager& d) {
             EXPECT_EQ(d.daily.streak, 0);
             // The best streak has keys of its own, so it outlives the damaged streak.
             EXPECT_EQ(d.daily.bestStreak, 2);
             EXPECT_EQ(currentStreak(d.daily, day2), 0);
             EXPECT_EQ(d.dailyBest(day2), 17);
         }},
        {"best streak raised", progress::kKeyDailyBestStreak, 400,
         [&](const DataManager& d) {
             EXPECT_EQ(d.daily.streak, 2);
             EXPECT_EQ(d.daily.bestStreak, 2);  // the default 0, raised to the streak kept
         }},
        {"best streak check changed", progress::kKeyDailyBestStreakCheck, 1,
         [&](const DataManager& d) { EXPECT_EQ(d.daily.bestStreak, 2); }},
        {"last day moved", progress::kKeyDailyLastDay, static_cast<int>(dayNumber(day2) + 30),
         [&](const DataManager& d) {
             // Without a last solved day no streak can be shown as current, whatever count was
             // kept.
             EXPECT_EQ(d.daily.lastSolvedDay, -1);
             EXPECT_EQ(currentStreak(d.daily, day2), 0);
             EXPECT_EQ(d.daily.bestStreak, 2);
         }},
        {"a date's moves lowered", key(progress::kKeyDailyMovesFormat, slotOf(day2)), 1,
         [&](const DataManager& d) {
             EXPECT_FALSE(d.dailySolved(day2));
             EXPECT_EQ(d.dailyBest(day2), progress::kDefaultTaBest);
             EXPECT_EQ(d.dailyBest(day1), 20);
             // The streak is stored apart from the moves, so losing a date's best does not shorten
             // it.
             EXPECT_EQ(d.daily.streak, 2);
         }},
        {"a slot's date changed", key(progress::kKeyDailyDayFormat, slotOf(day1)),
         static_cast<int>(dayNumber(day1) + 8),
         [&](const DataManager& d) {
             // Eight days on is the same slot, so the changed date would fit there. Only the check
             // value tells, and then neither date counts as solved.
             EXPECT_FALSE(d.dailySolved(day1));
             EXPECT_FALSE(d.dailySolved(plusDays(day1, 8)));
             EXPECT_EQ(d.dailyBest(day2), 17);
         }},
        {"a slot's date check changed", key(progress::kKeyDailyDayCheckFormat, slotOf(day1)), 99,
         [&](const DataManager& d) {
             // The date itself was intact here; a wrong check is enough to lose the slot's best.
             EXPECT_EQ(d.dailyBest(day1), progress::kDefaultTaBest);
             EXPECT_EQ(d.dailyBest(day2), 17);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveSome();
        // Written straight into the map, past the save that would also have renewed the check.
        platform_.store.values[c.key] = c.value;
        platform_.store.events.clear();
        DataManager d = reload();
        c.expect(d);
        EXPECT_EQ(d.coins, 33);
        // Re-saved once, consistent again: a second load finds nothing to mend.
        EXPECT_EQ(platform_.store.events.back(), "flush");
        platform_.store.events.clear();
        reload();
        // The event log marks writes with a leading "set ", and rfind from position 0 matches only
        // at the start of the text.
        EXPECT_TRUE(std::none_of(platform_.store.events.begin(), platform_.store.events.end(),
                                 [](const std::string& e) { return e.rfind("set ", 0) == 0; }));
    }
}

}  // namespace
