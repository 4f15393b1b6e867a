// The daily puzzle: the table of dates whose boards must never change (the same file is
// read by the WebAssembly and score-service tests), the window in which a date's results
// are taken, and the board names.
#include <gtest/gtest.h>

#include <set>

#include "DailyTable.h"
#include "StageCheck.h"
#include "core/DailyPuzzle.h"
#include "core/Solver.h"
#include "data/StageText.h"

namespace {

const std::vector<dailytable::Row>& table() {
    static const std::vector<dailytable::Row> rows = dailytable::load(CORVANTA_DAILY_TABLE);
    return rows;
}

TEST(DailyTable, CoversTheDatesItMust) {
    std::set<std::string> dates;
    for (const auto& row : table()) dates.insert(row.date);
    EXPECT_GE(dates.size(), 20u);
    EXPECT_EQ(dates.size(), table().size()) << "a date is listed twice";
    for (const char* date : {"2026-12-31", "2028-02-29", "2100-02-28", "2100-03-01"}) EXPECT_TRUE(dates.count(date)) << date;
    EXPECT_EQ(*dates.begin(), "2026-01-01");
    EXPECT_EQ(*dates.rbegin(), "2100-03-01");
}

class DailyDate : public ::testing::TestWithParam<dailytable::Row> {};

TEST_P(DailyDate, GivesTheBoardOfTheTable) {
    const dailytable::Row& row = GetParam();
    const auto date = parseCalendarDate(row.date);
    ASSERT_TRUE(date) << "line " << row.line;
    const DailyPuzzle puzzle = dailyPuzzle(*date);
    EXPECT_EQ(puzzle.date, *date);
    EXPECT_EQ(stage_text::format(puzzle.borders, puzzle.pieces), row.board);
    EXPECT_EQ(puzzle.best, row.best);
    EXPECT_EQ(puzzle.draw, row.draw);
    // A well-formed board that starts unsolved and is hard enough.
    EXPECT_EQ(stagecheck::checkBoard(puzzle.borders, puzzle.pieces), "");
    EXPECT_NE(puzzle.borders, puzzle.pieces);
    EXPECT_GE(puzzle.best, kDailyMinimumBest);
    EXPECT_LE(solver::estimate(puzzle.borders, puzzle.pieces), puzzle.best);
}

// Made in slices, a date gives the board of the table whatever the slice. The first rows
// of the table: in a run of the whole suite the kept dates are the last ones made, so
// these are really made again here, which the count of slices shows.
TEST(DailyPuzzleMaker, GivesTheBoardOfTheTableInSlices) {
    ASSERT_GE(table().size(), 3u);
    const struct {
        size_t row, slice;
    } cases[] = {{0, 1}, {1, 7}, {2, 3000}};
    for (const auto& c : cases) {
        const dailytable::Row& row = table()[c.row];
        SCOPED_TRACE(row.date + " in slices of " + std::to_string(c.slice));
        const auto date = parseCalendarDate(row.date);
        ASSERT_TRUE(date);
        DailyPuzzleMaker maker(*date);
        EXPECT_EQ(maker.date(), *date);
        size_t slices = 0;
        while (!maker.advance(c.slice)) ++slices;
        EXPECT_GT(slices, 0u) << "made at once: the date was kept from before";
        EXPECT_TRUE(maker.done());
        const DailyPuzzle& puzzle = maker.puzzle();
        EXPECT_EQ(puzzle.date, *date);
        EXPECT_EQ(stage_text::format(puzzle.borders, puzzle.pieces), row.board);
        EXPECT_EQ(puzzle.best, row.best);
        EXPECT_EQ(puzzle.draw, row.draw);
        // Now kept: a new maker of the date is done at once with the same board.
        DailyPuzzleMaker again(*date);
        EXPECT_TRUE(again.done());
        EXPECT_EQ(again.puzzle().pieces, puzzle.pieces);
        EXPECT_EQ(again.puzzle().best, puzzle.best);
    }
}

std::string rowName(const ::testing::TestParamInfo<dailytable::Row>& info) {
    std::string name = info.param.date;
    for (char& c : name)
        if (c == '-') c = '_';
    return name.empty() ? "line" + std::to_string(info.param.line) : name;
}

INSTANTIATE_TEST_SUITE_P(Table, DailyDate, ::testing::ValuesIn(table()), rowName);

TEST(DailyPuzzle, ItsBestIsAProvenOptimum) {
    // The first date of the table: a search with a far larger budget finds no shorter
    // solution, and a solution of `best` moves replays to the solved board.
    const DailyPuzzle puzzle = dailyPuzzle({2026, 1, 1});
    solver::Options options;
    options.maxExpansions = 2'000'000;
    const solver::Result r = solver::solve(puzzle.borders, puzzle.pieces, options);
    ASSERT_EQ(r.status, solver::Status::Optimal);
    EXPECT_EQ(static_cast<int>(r.moves.size()), puzzle.best);
    EXPECT_EQ(stagecheck::replay(puzzle.borders, puzzle.pieces, r.moves), "");
}

TEST(DailyPuzzle, DatesKeptAndDatesMadeAgainGiveTheSameBoards) {
    // Nine dates of the table, twice over: the second round finds the last eight kept and
    // makes the first again after it has been pushed out; every answer is the table's.
    const char* dates[] = {"2026-12-31", "2027-09-09", "2080-09-30", "2027-03-14", "2050-06-30",
                           "2031-05-20", "2040-10-10", "2060-01-01", "2026-06-15"};
    for (int round = 0; round < 2; ++round) {
        for (const char* text : dates) {
            SCOPED_TRACE(testing::Message() << text << " round " << round);
            const dailytable::Row* row = nullptr;
            for (const auto& r : table())
                if (r.date == text) row = &r;
            ASSERT_NE(row, nullptr);
            const DailyPuzzle puzzle = dailyPuzzle(*parseCalendarDate(text));
            EXPECT_EQ(formatCalendarDate(puzzle.date), text);
            EXPECT_EQ(stage_text::format(puzzle.borders, puzzle.pieces), row->board);
            EXPECT_EQ(puzzle.best, row->best);
        }
    }
}

TEST(DailyResults, OpenFromTheDatesStartAtUtcPlus14ToItsEndAtUtcMinus12PlusAnHour) {
    // 2026-12-31 begins at 2026-12-30 10:00 UTC (midnight at UTC+14) and ends at
    // 2027-01-01 12:00 UTC (midnight at UTC-12); results are taken until 13:00 UTC.
    const CalendarDate date{2026, 12, 31};
    const std::time_t day = 20818 * std::time_t{86400};
    const std::time_t first = day - 14 * 3600;
    const std::time_t last = day + 86400 + 13 * 3600 - 1;
    EXPECT_EQ(dailyResultsOpenFrom(date), first);
    EXPECT_EQ(dailyResultsOpenUntil(date), last + 1);
    struct Case {
        const char* what;
        std::time_t now;
        bool open;
    };
    const Case cases[] = {
        {"a second before the first", first - 1, false},
        {"the first second", first, true},
        {"the date's UTC midnight", day, true},
        {"the end of the date at UTC-12", day + 86400 + 12 * 3600, true},
        {"the last second", last, true},
        {"a second after the last", last + 1, false},
        {"a day later", day + 2 * 86400, false},
        {"the epoch", 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(dailyResultsOpen(date, c.now), c.open) << c.what;
    // Each moment is open for two or three dates, and never for none or four.
    for (std::time_t t = day - 86400; t < day + 2 * 86400; t += 1800) {
        int open = 0;
        for (int64_t d = 20816; d <= 20821; ++d) open += dailyResultsOpen(dateOfDayNumber(d), t) ? 1 : 0;
        EXPECT_GE(open, 2) << t;
        EXPECT_LE(open, 3) << t;
    }
}

TEST(DailyBoardName, NamesTheDateAndReadsBackOnlyDailyNames) {
    EXPECT_EQ(dailyBoardName({2026, 12, 31}), "daily-2026-12-31");
    EXPECT_EQ(dailyBoardName({2028, 2, 29}), "daily-2028-02-29");
    EXPECT_EQ(dateOfDailyBoard("daily-2026-12-31"), (CalendarDate{2026, 12, 31}));
    for (const char* other : {"taeasy", "daily-", "daily-2026-02-30", "daily-2026-12-31x", "Daily-2026-12-31",
                              "daily-2026-1-01", "daily 2026-12-31", "xdaily-2026-12-31", ""}) {
        EXPECT_FALSE(dateOfDailyBoard(other)) << other;
    }
}

}  // namespace
