// The puzzle in progress kept in the progress store: every mode's puzzle comes back as it
// was saved, and a damaged one is dropped with one log line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/DataManager.h"
#include "data/SavedPuzzle.h"
#include "support/TestPlatform.h"

namespace {

// A 2 x 3 board in the top-left corner: two pieces one move from home.
Grid grid(std::initializer_list<std::initializer_list<int32_t>> rows) {
    // Cells outside the rows given stay NoCell. The rows must fit within the grid, as they are
    // filled from its corner.
    Grid g = filledGrid(CellCode::NoCell);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (int32_t code : row) g[r][c++] = code;
        ++r;
    }
    return g;
}

// The pieces differ from the targets on purpose, since a board already solved is dropped by the
// load. Moves and record keep their defaults, and callers that set one have to set the other to
// match.
SavedPuzzle puzzleOf(int32_t mode, int32_t stage) {
    SavedPuzzle p;
    p.mode = mode;
    p.stage = stage;
    p.borders = grid({{1, 0, 2}, {0, 0, 0}});
    p.pieces = grid({{0, 1, 2}, {0, 0, 0}});
    return p;
}

class SavedPuzzleTest : public ::testing::Test {
protected:
    // The log is not emptied within a test, so this is a running total.
    size_t dropLines() const { return platform_.app.countLogged("the saved puzzle is dropped"); }
    coretest::TestPlatform platform_;
};

// Each case goes through save, load, a second load and clear, in one store, so anything left over
// from an earlier case would show in a later one.
TEST_F(SavedPuzzleTest, EveryModesPuzzleComesBackAsSaved) {
    SavedPuzzle timeAttack = puzzleOf(GameMode::TimeAttack, 2);
    timeAttack.moveRecord = {{0, 2, Direction::Left}, {0, 1, Direction::Right}, {1, 2, Direction::Up}};
    // Must equal the length of the record, or the load drops the puzzle.
    timeAttack.moves = 3;
    SavedPuzzle endless = puzzleOf(GameMode::Endless, -1);
    endless.starWorth = 7;
    SavedPuzzle longRecord = puzzleOf(GameMode::TimeAttack, 0);
    // Fills the record to its limit, with i % 4 running through directions 0 to 3. The load does
    // not play the moves back, so they need not be possible on this board.
    for (int i = 0; i < move_record::kMaxMoves; ++i) longRecord.moveRecord.push_back({5, 5, i % 4});
    longRecord.moves = move_record::kMaxMoves;
    SavedPuzzle daily = puzzleOf(GameMode::Daily, 20818);  // 2026-12-31 as its day number
    daily.moveRecord = {{0, 2, Direction::Left}};
    daily.moves = 1;
    const struct {
        const char* name;
        SavedPuzzle puzzle;
    } cases[] = {
        {"stage 80", puzzleOf(GameMode::Stage, 80)},
        {"time attack with its record", timeAttack},
        {"the longest record", longRecord},
        {"endless with its stars", endless},
        {"blind", puzzleOf(GameMode::Blind, -1)},
        {"re-blind", puzzleOf(GameMode::ReBlind, -1)},
        {"a daily puzzle with its date and record", daily},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves another puzzle in the store first, so that a save which missed some values would
        // mix the two.
        saved_puzzle::save(puzzleOf(GameMode::TimeAttack, 1));  // replaced by the next save
        saved_puzzle::save(c.puzzle);
        // What is flushed equals what is set, so a puzzle survives even if the game is closed
        // right after the save.
        EXPECT_EQ(platform_.store.flushedValues, platform_.store.values);  // durable at once
        std::optional<SavedPuzzle> back = saved_puzzle::load();
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.puzzle);
        EXPECT_EQ(saved_puzzle::load(), back);  // loading keeps it

        saved_puzzle::clear();
        EXPECT_EQ(saved_puzzle::load(), std::nullopt);
    }
    // Clearing a puzzle on purpose is not reported as damage.
    EXPECT_EQ(dropLines(), 0u);
}

TEST_F(SavedPuzzleTest, NothingSavedReadsAsNoneAndClearingItWritesNothing) {
    EXPECT_EQ(saved_puzzle::load(), std::nullopt);
    saved_puzzle::clear();
    // Clearing looks first: with nothing saved it neither writes nor flushes.
    EXPECT_EQ(platform_.store.setCount, 0);
    EXPECT_EQ(platform_.store.flushCount, 0);
    EXPECT_EQ(dropLines(), 0u);
}

TEST_F(SavedPuzzleTest, ADamagedPuzzleIsDroppedWithOneLogLine) {
    using Store = enginetest::MemoryKeyValueStore;
    // The value at index i is "datp<i>", its check "datq<i>"; the borders start at 6, the
    // pieces at 42, the record at 78.
    const struct {
        const char* name;
        // Edits the store after the save. Each board takes 36 values, so "datp43" is the second
        // cell of the pieces, changed from 1 to 3. It is left empty where the puzzle itself is
        // wrong: save writes such a puzzle with fitting checks, and load has to refuse it by its
        // content.
        std::function<void(Store&)> damage;
        SavedPuzzle puzzle;
    } cases[] = {
        {"a value edited", [](Store& s) { s.values["datp43"] = 3; }, puzzleOf(GameMode::Stage, 4)},
        {"a check value gone", [](Store& s) { s.values.erase("datq10"); }, puzzleOf(GameMode::Stage, 4)},
        {"a record move gone", [](Store& s) { s.values.erase("datp79"); s.values.erase("datq79"); },
         [] {
             SavedPuzzle p = puzzleOf(GameMode::TimeAttack, 0);
             // Two moves lie at 78 and 79. The case erases the second with its check, while the
             // count still says 2.
             p.moveRecord = {{0, 2, 0}, {0, 1, 1}};
             p.moves = 2;
             return p;
         }()},
        {"an unknown mode", {}, puzzleOf(9, -1)},
        {"a stage that does not exist", {}, puzzleOf(GameMode::Stage, 81)},
        {"a difficulty that does not exist", {}, puzzleOf(GameMode::TimeAttack, 4)},
        {"a daily puzzle without a date", {}, puzzleOf(GameMode::Daily, -1)},
        {"a daily puzzle after the year 9999", {}, puzzleOf(GameMode::Daily, 2932897)},
        {"a daily move count that is not its record's", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::Daily, 20818);
             p.moves = 2;
             return p;
         }()},
        {"a move count that is not its record's", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::TimeAttack, 0);
             p.moves = 5;
             return p;
         }()},
        {"a piece where the targets have no cell", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::Endless, -1);
             // The targets have NoCell at this place, so a piece there could never be brought
             // home.
             p.pieces[5][5] = 3;
             return p;
         }()},
        {"a cell code out of range", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::Blind, -1);
             p.borders[1][1] = 12;
             return p;
         }()},
        {"a board already solved", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::ReBlind, -1);
             // Equal boards mean solved, and there would be nothing left to play.
             p.pieces = p.borders;
             return p;
         }()},
        {"a board with no cell", {},
         [] {
             SavedPuzzle p = puzzleOf(GameMode::Endless, -1);
             p.borders = p.pieces = filledGrid(CellCode::NoCell);
             return p;
         }()},
    };
    size_t lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saved_puzzle::save(c.puzzle);
        // An empty std::function tests as false; calling it would throw.
        if (c.damage) c.damage(platform_.store);
        EXPECT_EQ(saved_puzzle::load(), std::nullopt);
        // Exactly one more line for each case, however many values were wrong.
        EXPECT_EQ(dropLines(), ++lines);
        // Dropped for good: the next start finds nothing and says nothing more.
        EXPECT_EQ(saved_puzzle::load(), std::nullopt);
        EXPECT_EQ(dropLines(), lines);
    }
}

// Puzzle and progress share one store, so saving and clearing the first must not touch the keys or
// checks of the second.
TEST_F(SavedPuzzleTest, TheRestOfTheProgressIsUntouched) {
    DataManager writer;
    writer.coins = 41;
    writer.cleared[3] = 1;
    writer.saveData();
    saved_puzzle::save(puzzleOf(GameMode::Stage, 4));
    saved_puzzle::clear();
    DataManager reader;
    reader.loadData();
    EXPECT_EQ(reader.coins, 41);
    EXPECT_EQ(reader.cleared[3], 1);
    EXPECT_EQ(platform_.app.countLogged("store:"), 0u);
}

}  // namespace
