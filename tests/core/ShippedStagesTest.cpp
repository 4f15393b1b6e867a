// Every shipped stage file: its format, its board, a solution replayed through the
// game's own moves, and its row in STAGES.md; then the set as a whole (the difficulty
// curve, the variety of boards, the two hinted stages) and the generators' boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "StageCheck.h"
#include "support/TestPlatform.h"
#include "core/GameLogicManager.h"
#include "core/Solver.h"
#include "data/DataManager.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = CORVANTA_STAGES_DIR;

struct Stage {
    std::string name;
    Grid borders, pieces;
};

// A file that is missing or fails the strict parse marks the running test as failed without ending
// it, so callers go on with whatever the two grids hold.
Stage readStage(const std::string& name) {
    Stage s{name, {}, {}};
    const auto text = stagecheck::readText((fs::path(kDir) / (name + ".dat")).string());
    if (!text) {
        ADD_FAILURE() << name << ".dat cannot be read";
        return s;
    }
    const std::string fault = stagecheck::parseStrict(*text, s.borders, s.pieces);
    EXPECT_EQ(fault, "") << name;
    return s;
}

std::string tableText() { return stagecheck::readText((fs::path(kDir) / "STAGES.md").string()).value_or(""); }

// The row of `name` in STAGES.md, or the empty text.
std::string tableRowOf(const std::string& name) {
    // Searching from position 0 asks whether the row starts with the name; the closing bar in the
    // pattern keeps s1 from matching the row of s10.
    for (const std::string& row : stagecheck::tableRows(tableText()))
        if (row.rfind("| " + name + " |", 0) == 0) return row;
    return {};
}

// The columns of a table row.
std::vector<std::string> columns(const std::string& row) {
    std::vector<std::string> out;
    // Starting at 1 steps over the leading bar. Each cell runs up to the next bar and text after
    // the last bar is dropped, so "| s1 | 5 |" gives "s1" and "5".
    size_t start = 1;
    while (true) {
        const size_t bar = row.find('|', start);
        if (bar == std::string::npos) break;
        std::string cell = row.substr(start, bar - start);
        // In a blank cell nothing is found, so this erases it whole; on the next line npos + 1
        // wraps to 0, which is valid on the now empty text.
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        out.push_back(cell);
        start = bar + 1;
    }
    return out;
}

// The count is read from the sixth column of STAGES.md, not solved afresh; the per-file test is
// what ties that row to a solve. A missing or short row gives -1 and a cell without a number gives
// 0, so a usable count is one above 0.
int movesOf(const std::string& name) {
    const auto cols = columns(tableRowOf(name));
    return cols.size() > 5 ? std::atoi(cols[5].c_str()) : -1;
}

class ShippedStage : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedStage, IsWellFormedSolvableAndListed) {
    const std::string name = GetParam();
    const std::string text = stagecheck::readText((fs::path(kDir) / (name + ".dat")).string()).value_or("");
    Grid borders, pieces;
    // Both checks are fatal, because the reader comparison, the solve and the replay below all
    // work on these grids.
    ASSERT_EQ(stagecheck::parseStrict(text, borders, pieces), "");
    ASSERT_EQ(stagecheck::checkBoard(borders, pieces), "");

    // The game's own reader, given the packaged name, reads the same grids.
    {
        coretest::TestPlatform platform;
        platform.files.files[name + ".dat"] = text;
        DataManager data;
        const bool timeAttack = name.rfind("ta", 0) == 0;
        // The number follows a prefix of two letters or one: "ta3" gives 3 with "ta", and "s12"
        // gives 12 with "s".
        data.loadStageDataFromFile(std::atoi(name.c_str() + (timeAttack ? 2 : 1)), timeAttack ? "ta" : "s");
        EXPECT_EQ(data.borders, borders);
        EXPECT_EQ(data.pieces, pieces);
        EXPECT_EQ(platform.app.logs.size(), 2u);  // the two VORNIK lines, no complaint
    }

    const stagecheck::Analysis a = stagecheck::analyse(name, borders, pieces);
    // An empty move list ends the test here, so the replay has at least one move to play. The list
    // alone does not say why it is empty, hence the status in the message.
    ASSERT_FALSE(a.result.moves.empty()) << solver::statusName(a.result.status);
    EXPECT_EQ(stagecheck::replay(borders, pieces, a.result.moves), "");
    // The bound has to lie between the solver's estimate for the starting board and the number of
    // moves found.
    EXPECT_LE(a.row.lowerBound, a.row.moves);
    EXPECT_GE(a.row.lowerBound, solver::estimate(borders, pieces));
    EXPECT_EQ(tableRowOf(name), stagecheck::tableLine(a.row))
        << "STAGES.md is out of date: run corvanta-stages table " << kDir;
}

// The lambda passes the stage name through, so a case is called
// Files/ShippedStage.IsWellFormedSolvableAndListed/s1. gtest accepts only letters, digits and
// underscores there, which limits how a stage file can be named.
INSTANTIATE_TEST_SUITE_P(Files, ShippedStage, ::testing::ValuesIn(stagecheck::stageNames(kDir)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The vectors are compared in order too: s9 comes before s10, as numbers and not as text, and the
// time attack puzzles follow s60.
TEST(StageSet, HasSixtyStagesAndFourTimeAttackPuzzles) {
    std::vector<std::string> want;
    for (int n = 1; n <= 60; ++n) want.push_back("s" + std::to_string(n));
    for (int k = 0; k < 4; ++k) want.push_back("ta" + std::to_string(k));
    EXPECT_EQ(stagecheck::stageNames(kDir), want);
    EXPECT_FALSE(fs::exists(fs::path(kDir) / "s61.dat"));
}

TEST(StageSet, TableListsExactlyTheShippedStages) {
    // The document is its fixed header followed by one row per stage, in play order;
    // each row's content is checked against a fresh solve by the per-file test.
    const std::string doc = tableText();
    const std::string header = stagecheck::tableDocument({});
    // This must be fatal: with a document shorter than the header, the substr at the end of the
    // test would start past the end and throw.
    ASSERT_EQ(doc.substr(0, header.size()), header) << "run corvanta-stages table " << kDir;
    std::string expectedRows;
    for (const std::string& name : stagecheck::stageNames(kDir)) {
        // Only the first row with the name is found, and rows are joined in play order, so an
        // extra, repeated or misplaced row makes the final comparison fail.
        const std::string row = tableRowOf(name);
        EXPECT_FALSE(row.empty()) << name << " is missing from STAGES.md";
        expectedRows += row + "\n";
    }
    EXPECT_EQ(doc.substr(header.size()), expectedRows);
}

TEST(StageSet, NoTwoStagesAlike) {
    std::map<std::string, std::string> seen;
    for (const std::string& name : stagecheck::stageNames(kDir)) {
        const Stage s = readStage(name);
        // emplace leaves an existing entry alone, so on a clash the iterator points at the earlier
        // stage and the message can name both.
        const auto [it, fresh] = seen.emplace(stagecheck::canonicalForm(s.borders, s.pieces), name);
        EXPECT_TRUE(fresh) << name << " is " << it->second << " turned, mirrored, moved or recoloured";
    }
}

TEST(StageSet, BoardsOfManyShapesUsingEveryColour) {
    std::set<int> colours, sizes;
    int nonRectangular = 0, offCentre = 0;
    for (const std::string& name : stagecheck::stageNames(kDir)) {
        const Stage s = readStage(name);
        // The limits start beyond the opposite edges, so the first cell met sets all four.
        int top = 6, bottom = -1, left = 6, right = -1, cells = 0;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c) {
                // A negative code is no cell at all. A 0 is a cell without a target: it counts
                // towards the shape but adds no colour.
                if (s.borders[r][c] < 0) continue;
                ++cells;
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
                if (s.borders[r][c] > 0) colours.insert(s.borders[r][c]);
            }
        sizes.insert(cells);
        // A board that fills its bounding box is a rectangle. Three cells in an L span 2 x 2, and
        // 3 differs from 4.
        if (cells != (bottom - top + 1) * (right - left + 1)) ++nonRectangular;
        // Centring shifts the board when the unused edge rows or columns differ per side.
        DataManager::getInstance()->mode = GameMode::Stage;
        DataManager::getInstance()->borders = s.borders;
        DataManager::getInstance()->pieces = s.pieces;
        GameLogicManager b;
        if (b.getNumUnusedCols(0) != b.getNumUnusedCols(1) || b.getNumUnusedRows(0) != b.getNumUnusedRows(1)) {
            ++offCentre;
        }
    }
    // Equality demands that all seven colours occur and no other code does, over the whole set and
    // not per stage. The two limits of 32 are half of the 64 boards.
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_GE(sizes.size(), 10u);
    EXPECT_GE(nonRectangular, 32);
    EXPECT_GE(offCentre, 32);
}

TEST(StageSet, EveryGroupOfTenIsHarderOnAverage) {
    double previous = 0;
    for (int group = 0; group < 6; ++group) {
        int total = 0;
        for (int n = group * 10 + 1; n <= group * 10 + 10; ++n) {
            const int moves = movesOf("s" + std::to_string(n));
            // Fatal, because the -1 or 0 that movesOf() gives for a bad row would pull the group's
            // average down unnoticed.
            ASSERT_GT(moves, 0) << "s" << n;
            total += moves;
        }
        const double average = total / 10.0;
        EXPECT_GT(average, previous) << "group " << group + 1;
        previous = average;
    }
}

TEST(StageSet, TimeAttackPuzzlesClearlyRiseInLength) {
    int previous = 0;
    for (int k = 0; k < 4; ++k) {
        const int moves = movesOf("ta" + std::to_string(k));
        // Each puzzle must be more than half as long again as the one before. After 11 moves, 33 /
        // 2 rounds down to 16, so at least 17 are needed; the first needs at least 1.
        EXPECT_GE(moves, previous * 3 / 2 + 1) << DataManager::getTALabel(k);
        previous = moves;
    }
}

TEST(StageSet, StageOneIsTheHintsTwoSwipes) {
    const Stage s = readStage("s1");
    int pieces = 0;
    for (const auto& row : s.pieces)
        for (int32_t v : row) pieces += v > 0;
    EXPECT_EQ(pieces, 1);
    EXPECT_GT(s.pieces[3][1], 0);
    const solver::Result r = solver::solve(s.borders, s.pieces);
    ASSERT_EQ(r.status, solver::Status::Optimal);
    // Rows and columns count from 0, so the piece goes from column 1 to column 3 of row 3. A
    // single piece moving straight has just one shortest path, so the exact comparison does not
    // depend on the search order.
    const std::vector<solver::Move> hint = {{3, 1, Direction::Right}, {3, 2, Direction::Right}};
    EXPECT_EQ(r.moves, hint);
    EXPECT_EQ(stagecheck::replay(s.borders, s.pieces, hint), "");
}

TEST(StageSet, StageTwoIsAFewPiecesAndShort) {
    const Stage s = readStage("s2");
    std::set<int> colours;
    int pieces = 0;
    for (const auto& row : s.pieces)
        for (int32_t v : row)
            if (v > 0) {
                ++pieces;
                colours.insert(v);
            }
    EXPECT_GE(pieces, 2);
    EXPECT_LE(pieces, 5);
    EXPECT_GE(colours.size(), 2u);  // "each to its own colour" needs more than one colour
    EXPECT_LE(movesOf("s2"), 4);
}

// How many generated boards can be solved at all. The generators make no promise; this
// reports the figures and checks that every board is at least well formed. A board is
// solvable when a search finds a solution (replayed here) or when its shape proves it.
TEST(GeneratedBoards, ReportHowManyAreSolvable) {
    struct Mode {
        const char* name;
        // A member pointer lets one loop run all three generators on the same board object.
        void (GameLogicManager::*generate)(RandomSource&);
        int seeds;
    };
    const Mode modes[] = {
        {"endless", &GameLogicManager::generateRandom, 300},
        {"blind", &GameLogicManager::generateForBlindMode, 100},
        {"re-blind", &GameLogicManager::generateForReBlindMode, 100},
    };
    DataManager::getInstance()->mode = GameMode::Stage;
    GameLogicManager board;
    for (const Mode& m : modes) {
        int solved = 0, byShape = 0, unsolvable = 0, unknown = 0, alreadySolved = 0;
        for (int seed = 1; seed <= m.seeds; ++seed) {
            RandomSource random(seed);
            (board.*m.generate)(random);
            ASSERT_EQ(solver::validate(board.borders, board.pieces), "") << m.name << " seed " << seed;
            // A board built already solved has nothing to search for; it is counted apart and left
            // out of the solvable total.
            if (board.borders == board.pieces) {
                ++alreadySolved;
                continue;
            }
            const solver::Result r = solver::findAnySolution(board.borders, board.pieces, 5000);
            // BestKnown means a solution was found without proof that it is the shortest, which is
            // enough here.
            if (r.status == solver::Status::BestKnown) {
                ++solved;
                EXPECT_EQ(stagecheck::replay(board.borders, board.pieces, r.moves), "");
            } else if (solver::solvableByShape(board.borders, board.pieces)) {
                // Reached only when the search found nothing within its limit of 5000, so no board
                // is counted twice.
                ++byShape;
            } else if (r.status == solver::Status::Unsolvable) {
                ++unsolvable;
            } else {
                ++unknown;
            }
        }
        std::printf("%-8s %d boards: %d solvable (%d solved by search, %d by their shape), "
                    "%d proven unsolvable, %d undecided, %d solved as built\n",
                    m.name, m.seeds, solved + byShape, solved, byShape, unsolvable, unknown, alreadySolved);
        ::testing::Test::RecordProperty(std::string(m.name) + "_solvable", solved + byShape);
        ::testing::Test::RecordProperty(std::string(m.name) + "_unsolvable", unsolvable);
        ::testing::Test::RecordProperty(std::string(m.name) + "_undecided", unknown);
    }
}

}  // namespace
