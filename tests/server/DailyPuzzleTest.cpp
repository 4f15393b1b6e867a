// The service makes a date's puzzle with the game's own code, linked through its own
// library: every date of the shared table (tests/core/daily_dates.txt) gives the table's
// board text and fewest moves here too.
#include <gtest/gtest.h>

#include "DailyTable.h"
#include "core/DailyPuzzle.h"
#include "data/StageText.h"

namespace {

TEST(DailyPuzzle, TheServiceMakesTheBoardsOfTheTable) {
    const auto rows = dailytable::load(CORVANTA_DAILY_TABLE);
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date);
        const auto date = parseCalendarDate(row.date);
        ASSERT_TRUE(date);
        const DailyPuzzle puzzle = dailyPuzzle(*date);
        EXPECT_EQ(stage_text::format(puzzle.borders, puzzle.pieces), row.board);
        EXPECT_EQ(puzzle.best, row.best);
        EXPECT_EQ(dailyBoardName(*date), "daily-" + row.date);
    }
}

}  // namespace
