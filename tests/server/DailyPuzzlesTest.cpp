// The cache of dates' puzzles: bounded, the least recently asked date out first, a date
// asked by many at once made once, a failed making not kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DailyPuzzles.h"

namespace {

using corvanta::scores::DailyPuzzles;

CalendarDate date(int day) { return CalendarDate{2026, 3, day}; }

TEST(DailyPuzzles, KeepsTheRecentlyAskedDatesAndTheirBestsOnly) {
    std::vector<int> madeDays;
    DailyPuzzles cache(
        [&](const CalendarDate& d) {
            madeDays.push_back(d.day);
            return DailyPuzzle{d, {}, {}, 10 + d.day, 0};
        },
        3);
    for (int day : {1, 2, 3, 1}) EXPECT_EQ(cache.puzzle(date(day))->best, 10 + day);
    EXPECT_EQ(madeDays, (std::vector<int>{1, 2, 3}));
    cache.puzzle(date(4));  // 2 is the one asked longest ago
    EXPECT_EQ(cache.cached(), 3u);
    cache.puzzle(date(1));
    cache.puzzle(date(3));
    EXPECT_EQ(madeDays.size(), 4u);
    EXPECT_EQ(cache.best(date(2)), 12) << "a date's best outlives its puzzle";
    EXPECT_EQ(madeDays.size(), 4u);
    EXPECT_EQ(cache.puzzle(date(2))->date, date(2));
    EXPECT_EQ(madeDays, (std::vector<int>{1, 2, 3, 4, 2}));
    EXPECT_EQ(cache.made(), 5);
}

TEST(DailyPuzzles, ADateAskedByManyAtOnceIsMadeOnce) {
    std::atomic<int> made{0};
    DailyPuzzles cache([&](const CalendarDate& d) {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return DailyPuzzle{d, {}, {}, 7, 0};
    });
    std::vector<std::thread> askers;
    std::atomic<int> right{0};
    for (int i = 0; i < 8; ++i)
        askers.emplace_back([&] {
            if (cache.puzzle(date(9))->best == 7) ++right;
        });
    for (std::thread& t : askers) t.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(right.load(), 8);
}

TEST(DailyPuzzles, OldDatesAreMadeOneAtATimeAndNobodyWaitsForThem) {
    using Urgency = DailyPuzzles::Urgency;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> made{0};
    DailyPuzzles cache([&](const CalendarDate& d) {
        ++made;
        if (d.day == 1) released.wait();
        return DailyPuzzle{d, {}, {}, 20 + d.day, 0};
    });
    std::thread first([&] { EXPECT_EQ(cache.puzzle(date(1), Urgency::Archive)->best, 21); });
    while (made.load() == 0) std::this_thread::yield();

    EXPECT_EQ(cache.puzzle(date(2), Urgency::Archive), nullptr) << "another old date while one is made";
    EXPECT_EQ(cache.best(date(2), Urgency::Archive), std::nullopt);
    EXPECT_EQ(cache.puzzle(date(1), Urgency::Archive), nullptr) << "the same one: not waited for";
    EXPECT_EQ(cache.puzzle(date(3), Urgency::Open)->best, 23) << "a date open for results is made at once";
    release.set_value();
    first.join();
    EXPECT_EQ(cache.puzzle(date(1), Urgency::Archive)->best, 21);
    EXPECT_EQ(cache.best(date(2), Urgency::Archive), 22);
    EXPECT_EQ(made.load(), 3);
}

TEST(DailyPuzzles, AFailedMakingIsNotKept) {
    int calls = 0;
    DailyPuzzles cache([&](const CalendarDate& d) {
        if (++calls == 1) throw std::runtime_error("no puzzle");
        return DailyPuzzle{d, {}, {}, 5, 0};
    });
    EXPECT_THROW(cache.puzzle(date(5)), std::runtime_error);
    EXPECT_EQ(cache.cached(), 0u);
    EXPECT_EQ(cache.best(date(5)), 5);
    EXPECT_EQ(calls, 2);
}

}  // namespace
