// The endless and memory-mode generators. Scripted draws pin down each step's use of
// its random source (which values it draws, in which order, and how many); seeded runs
// of the real source check the properties every board keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "ScriptedRandom.h"
#include "support/TestPlatform.h"
#include "core/GameLogicManager.h"
#include "core/Solver.h"
#include "data/DataManager.h"

using coretest::gridOf;

namespace {

constexpr int32_t M = CellCode::Placeholder;  // marked while the shape is built

// Scripted values are offset by 240, a multiple of every modulus the generators use
// (2, 3, 4, 6, 8): a step that used the raw value instead of the remainder would fail.
std::vector<long> draws(std::initializer_list<int> values) {
    std::vector<long> out;
    for (int v : values) out.push_back(240L + v);
    return out;
}

std::vector<long> operator+(std::vector<long> a, const std::vector<long>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        DataManager::getInstance()->mode = GameMode::Stage;
        board_ = std::make_unique<GameLogicManager>();
        board_->pieces = filledGrid(CellCode::NoCell);
        board_->borders = filledGrid(CellCode::NoCell);
        board_->starWorth = 0;
        board_->numHoles = 0;
    }
    void TearDown() override { random_.stop(); }

    // Runs `step` on the scripted draws and checks that it used all of them and no more.
    template <typename Step>
    void runScripted(const std::vector<long>& script, Step step) {
        random_.play(script);
        step(*board_, random_);
        EXPECT_FALSE(random_.overrun()) << "the step drew more often than scripted";
        EXPECT_EQ(random_.consumed(), script.size()) << "the step drew less often than scripted";
        random_.stop();
    }

    void mark(int r0, int r1, int c0, int c1) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) board_->pieces[r][c] = M;
    }
    void markArm(int arm) {
        switch (arm) {
            case 1: mark(0, 2, 2, 3); break;
            case 2: mark(3, 5, 2, 3); break;
            case 3: mark(2, 3, 0, 2); break;
            default: mark(2, 3, 3, 5); break;
        }
    }
    std::set<std::pair<int, int>> marked() const {
        std::set<std::pair<int, int>> out;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (board_->pieces[r][c] == M) out.insert({r, c});
        return out;
    }

    std::unique_ptr<GameLogicManager> board_;
    ScriptedRandom random_;
};

TEST_F(Generator, WholeRunWithTwoOppositeArms) {
    // Arms up and down (12 cells): no corner, no leaves, no cuts, no holes possible.
    const std::vector<long> script =
        draws({0, 0, 1, 2, 3})               // two arms; the order stays 1 2 3 4
        + draws({0, 0, 0, 0})                // no leaf on any of the four centre cells
        + draws({0})                         // pattern 0, rows of one colour: one star less
        + draws({0, 1, 2, 3, 4, 5})          // colours keep their numbers
        + draws({0, 0, 2, 2, 0, 2})          // first blank: off the board, centre, then (0,2)
        + draws({1})                         // no second blank
        // Scramble: (0,2) swaps with (5,3); (0,3) draws an off position, then itself;
        // every other visit draws its own position.
        + draws({5, 3, 0, 0, 0, 3, 1, 2, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 4, 2, 4, 3, 5, 2, 5, 3})
        + draws({0, 2, 0, 3, 1, 2, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 4, 2, 4, 3, 5, 2, 5, 3})
        + draws({0, 2, 0, 3, 1, 2, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 4, 2, 4, 3, 5, 2, 5, 3});
    runScripted(script, [](GameLogicManager& b, RandomSource& r) { b.generateRandom(r); });

    const Grid borders = gridOf({"..01..", "..22..", "..33..", "..44..", "..55..", "..66.."});
    const Grid pieces = gridOf({"..61..", "..22..", "..33..", "..44..", "..55..", "..60.."});
    EXPECT_EQ(board_->borders, borders);
    EXPECT_EQ(board_->pieces, pieces);
    EXPECT_EQ(board_->starWorth, 2);  // 12 / 4 - 0 - 1
    EXPECT_EQ(board_->numHoles, 0);
}

TEST_F(Generator, BranchFillsTheInsideCornerOfTwoArmsAtARightAngle) {
    struct Case {
        const char* name;
        std::vector<long> script;
        std::vector<int> arms;
        std::vector<std::pair<int, int>> extra;
    };
    const Case cases[] = {
        {"up and left", draws({0, 0, 2, 2, 3}), {1, 3}, {{1, 1}}},
        {"down and right", draws({0, 1, 3, 2, 3}), {2, 4}, {{4, 4}}},
        {"up and right", draws({0, 0, 3, 2, 3}), {1, 4}, {{1, 4}}},
        {"down and left", draws({0, 1, 2, 2, 3}), {2, 3}, {{4, 1}}},
        {"left and right", draws({0, 2, 3, 2, 3}), {3, 4}, {}},
        {"three arms", draws({1, 0, 1, 2, 3}), {1, 2, 3}, {}},
        {"four arms", draws({2, 3, 2, 1, 0}), {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        runScripted(c.script, [](GameLogicManager& b, RandomSource& r) { b.determineBranch(r); });
        const auto got = marked();
        board_->pieces = filledGrid(CellCode::NoCell);
        for (int arm : c.arms) markArm(arm);
        for (auto [r, col] : c.extra) board_->pieces[r][col] = M;
        EXPECT_EQ(got, marked());
    }
}

TEST_F(Generator, LeavesDrawOnlyForMarkedCentreCells) {
    // Only (2,2) and (3,3) are marked: two draws; 1 and 2 grow a leaf, 0 does not.
    for (int first : {0, 1, 2}) {
        SCOPED_TRACE(first);
        SetUp();
        board_->pieces[2][2] = board_->pieces[3][3] = M;
        runScripted(draws({first, 2}), [](GameLogicManager& b, RandomSource& r) { b.determineLeaf(r); });
        EXPECT_EQ(board_->pieces[0][0] == M, first != 0);
        EXPECT_EQ(board_->pieces[1][1] == M, first != 0);
        EXPECT_EQ(board_->pieces[4][4], M);
        EXPECT_EQ(board_->pieces[5][5], M);
        EXPECT_EQ(board_->pieces[0][4], CellCode::NoCell);
        EXPECT_EQ(board_->pieces[4][0], CellCode::NoCell);
    }
}

TEST_F(Generator, ThreeCellCutsOnTheFullSquare) {
    mark(0, 5, 0, 5);
    // Corners in the order top-left, bottom-right, top-right, bottom-left, with d = 0..3.
    runScripted(draws({0, 1, 2, 3}), [](GameLogicManager& b, RandomSource& r) { b.determineLeafCut(r); });
    Grid want = filledGrid(M);
    for (auto [r, c] : std::vector<std::pair<int, int>>{
             {0, 0},                  // top-left: d 0, only the corner goes
             {5, 5}, {5, 4},          // bottom-right: d 1, the corner and the second
             {0, 5}, {0, 4},          // top-right: d 2, the corner and the third
             {5, 0}, {5, 1}, {4, 0},  // bottom-left: d 3, all three
         }) {
        want[r][c] = CellCode::NoCell;
    }
    EXPECT_EQ(board_->pieces, want);
}

TEST_F(Generator, TwoCellCutsOnLeavesAttachedToOneArm) {
    struct Case {
        const char* name;
        int arm;
        int leafRow, leafCol;
        int draw;
        std::vector<std::pair<int, int>> removed;
    };
    const Case cases[] = {
        {"top-left on the up arm", 1, 0, 0, 0, {{0, 0}, {1, 0}}},
        {"top-left on the up arm, kept", 1, 0, 0, 1, {}},
        {"top-left on the left arm", 3, 0, 0, 0, {{0, 0}, {0, 1}}},
        {"bottom-right on the down arm", 2, 4, 4, 0, {{5, 5}, {4, 5}}},
        {"bottom-right on the right arm", 4, 4, 4, 0, {{5, 5}, {5, 4}}},
        {"top-right on the up arm", 1, 0, 4, 0, {{0, 5}, {1, 5}}},
        {"top-right on the right arm", 4, 0, 4, 0, {{0, 5}, {0, 4}}},
        {"bottom-left on the left arm", 3, 4, 0, 0, {{5, 0}, {5, 1}}},
        {"bottom-left on the down arm", 2, 4, 0, 0, {{5, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        markArm(c.arm);
        mark(c.leafRow, c.leafRow + 1, c.leafCol, c.leafCol + 1);
        const auto before = marked();
        runScripted(draws({c.draw}), [](GameLogicManager& b, RandomSource& r) { b.determineLeafCut(r); });
        auto want = before;
        for (const auto& p : c.removed) want.erase(p);
        EXPECT_EQ(marked(), want);
    }
}

TEST_F(Generator, CentreHolesOnlyOnBoardsOfMoreThan21Cells) {
    mark(0, 5, 0, 5);
    // Tests in the order (2,2), (3,2), (3,3), (2,3); a draw of 0 removes the centre cell.
    runScripted(draws({0, 1, 0, 2}), [](GameLogicManager& b, RandomSource& r) { b.determineCenterHole(r); });
    EXPECT_EQ(board_->numHoles, 2);
    EXPECT_EQ(board_->pieces[2][2], CellCode::NoCell);
    EXPECT_EQ(board_->pieces[3][2], M);
    EXPECT_EQ(board_->pieces[3][3], CellCode::NoCell);
    EXPECT_EQ(board_->pieces[2][3], M);

    // 21 cells: the full cross (20) and one more cell: no draw at all.
    SetUp();
    for (int arm = 1; arm <= 4; ++arm) markArm(arm);
    board_->pieces[1][1] = M;
    runScripted({}, [](GameLogicManager& b, RandomSource& r) { b.determineCenterHole(r); });
    EXPECT_EQ(board_->numHoles, 0);
}

TEST_F(Generator, PatternsAndTheirStarAdjustment) {
    // Each pattern's code at (2,2) and (0,5), and whether it costs a star.
    struct Case {
        int pattern;
        int centre, topRight;
        int star;
    };
    const Case cases[] = {{0, 3, 1, -1}, {1, 3, 6, -1}, {2, 6, 5, 0}, {3, 5, 6, 0},
                          {4, 1, 6, 0},  {5, 1, 5, 0},  {6, 5, 3, -1}, {7, 5, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        SetUp();
        mark(0, 5, 0, 5);
        board_->pieces[5][5] = CellCode::NoCell;
        runScripted(draws({c.pattern}), [](GameLogicManager& b, RandomSource& r) { b.determinePatternNeo(r); });
        EXPECT_EQ(board_->pieces[2][2], c.centre);
        EXPECT_EQ(board_->pieces[0][5], c.topRight);
        EXPECT_EQ(board_->pieces[5][5], CellCode::NoCell);
        EXPECT_EQ(board_->starWorth, c.star);
    }
}

TEST_F(Generator, ColourRenamingSwapsInOrderAndFillsTheTargets) {
    board_->pieces = gridOf({"123456", "654321"});
    // perm 1 2 3 4 5 6 -> swap(0,5) 6 2 3 4 5 1 -> swap(1,1) -> swap(2,0) 3 2 6 4 5 1
    // -> swap(3,4) 3 2 6 5 4 1 -> swap(4,2) 3 2 4 5 6 1 -> swap(5,5).
    runScripted(draws({5, 1, 0, 4, 2, 5}), [](GameLogicManager& b, RandomSource& r) { b.determineColorOrder(r); });
    const Grid want = gridOf({"324561", "165423"});
    EXPECT_EQ(board_->pieces, want);
    EXPECT_EQ(board_->borders, want);
}

TEST_F(Generator, BlankSpots) {
    struct Case {
        const char* name;
        int rows;  // the board is rows 0 .. rows-1 of the full width (6 cells each)
        int holes;
        std::vector<long> script;
        std::vector<std::pair<int, int>> blanks;
    };
    const Case cases[] = {
        // 12 cells: the second-blank draw is made but has no effect.
        {"small board", 2, 0, draws({0, 0, 0}), {{0, 0}}},
        // 18 cells, t = 0: a second blank; a drawn blank or off position is drawn again.
        {"second blank", 3, 0, draws({0, 0, 0, 0, 0, 4, 4, 2, 2}), {{0, 0}, {2, 2}}},
        // 36 cells: a third blank when u is 0, and one per centre hole.
        {"third blank and a hole", 6, 1, draws({0, 0, 0, 1, 1, 0, 5, 5, 5, 5, 4, 4}),
         {{0, 0}, {1, 1}, {5, 5}, {4, 4}}},
        {"no third blank", 6, 0, draws({1, 1, 0, 2, 2, 1}), {{1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < kBoardSize; ++col) board_->pieces[r][col] = board_->borders[r][col] = 3;
        board_->numHoles = c.holes;
        // The "small board" and "second blank" cases start with a centre draw refused.
        std::vector<long> script = c.script;
        if (c.rows < 6) script = draws({2, 3}) + script;
        runScripted(script, [](GameLogicManager& b, RandomSource& r) { b.determineBlankSpots(r); });
        std::set<std::pair<int, int>> got;
        for (int r = 0; r < kBoardSize; ++r)
            for (int col = 0; col < kBoardSize; ++col)
                if (board_->pieces[r][col] == 0) {
                    got.insert({r, col});
                    EXPECT_EQ(board_->borders[r][col], 0);
                }
        const std::set<std::pair<int, int>> want(c.blanks.begin(), c.blanks.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(Generator, StarWorth) {
    struct Case {
        int cells, blanks, adjust, stars;
    };
    const Case cases[] = {
        {24, 1, 0, 6}, {24, 1, -1, 5},                  // pattern penalty
        {26, 1, 0, 7}, {26, 1, -1, 6}, {30, 2, 0, 7},   // halves round up
        {12, 1, -1, 2}, {12, 3, 0, 2},                  // clamped below
        {36, 1, 0, 9}, {34, 1, 0, 9}, {36, 1, -1, 8},   // clamped above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells, " << c.blanks << " blanks, " << c.adjust);
        SetUp();
        for (int i = 0; i < c.cells; ++i) board_->pieces[i / 6][i % 6] = i < c.blanks ? 0 : 1;
        board_->starWorth = c.adjust;
        runScripted({}, [](GameLogicManager& b, RandomSource&) { b.determineStarWorth(); });
        EXPECT_EQ(board_->starWorth, c.stars);
    }
}

TEST_F(Generator, ShuffleRedrawsOffBoardPositionsAndMovesBlanksToo) {
    board_->pieces = board_->borders = gridOf({"10"});
    // Pass 1: (0,0) draws (3,3), off, then (0,1) and swaps; (0,1) draws itself.
    // Passes 2 and 3: each cell draws itself.
    runScripted(draws({3, 3, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}), [](GameLogicManager& b, RandomSource& r) { b.shuffle(r); });
    EXPECT_EQ(board_->pieces, gridOf({"01"}));
    EXPECT_EQ(board_->borders, gridOf({"10"}));
}

// Scramble draws that make every visit of `shape`'s pieces draw its own position.
std::vector<long> selfDraws(const Grid& shape) {
    std::vector<long> out;
    for (int pass = 0; pass < 3; ++pass)
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (shape[r][c] > 0) out = out + draws({r, c});
    return out;
}

TEST_F(Generator, MemoryModeShapesAndColourDraws) {
    struct Case {
        const char* name;
        void (GameLogicManager::*generate)(RandomSource&);
        Grid shape;  // 1 where a colour is drawn
    };
    const Case cases[] = {
        {"blind", &GameLogicManager::generateForBlindMode,
         gridOf({"11111", "10111", "11011", "11101", "11111"})},
        {"re-blind", &GameLogicManager::generateForReBlindMode,
         gridOf({".111.", "11011", "11111", "11011", ".111."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Colour draws 0..5 in turn give colours 1 2 3 5 6 7.
        std::vector<long> colours;
        Grid want = c.shape;
        int k = 0;
        for (int r = 0; r < kBoardSize; ++r)
            for (int col = 0; col < kBoardSize; ++col)
                if (c.shape[r][col] > 0) {
                    colours.push_back(240 + k % 6);
                    want[r][col] = (k % 6) + 1 + ((k % 6) + 1 > 3 ? 1 : 0);
                    ++k;
                }
        runScripted(colours + selfDraws(c.shape), [&](GameLogicManager& b, RandomSource& r) { (b.*c.generate)(r); });
        EXPECT_EQ(board_->borders, want);
        EXPECT_EQ(board_->pieces, want);
    }
}

TEST_F(Generator, MemoryScrambleSkipsEmptyCells) {
    // Blind board, all colour draws 0 (colour 1) but the first (3, colour 5). The first
    // visit, (0,0), draws the empty (1,1), then (0,1), and swaps with it.
    std::vector<long> script = draws({3});
    for (int i = 1; i < 22; ++i) script = script + draws({0});
    const Grid shape = gridOf({"11111", "10111", "11011", "11101", "11111"});
    std::vector<long> scramble = selfDraws(shape);
    scramble.erase(scramble.begin(), scramble.begin() + 2);
    script = script + draws({1, 1, 0, 1}) + scramble;
    runScripted(script, [](GameLogicManager& b, RandomSource& r) { b.generateForBlindMode(r); });
    EXPECT_EQ(board_->pieces[0][0], 1);
    EXPECT_EQ(board_->pieces[0][1], 5);
    EXPECT_EQ(board_->pieces[1][1], 0);
    EXPECT_EQ(board_->borders[0][0], 5);
}

// --- seeded runs of the real generator ---------------------------------------------

struct Counts {
    std::map<int, int> pieces, targets;
};

Counts countCodes(const GameLogicManager& b) {
    Counts k;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            ++k.pieces[b.pieces[r][c]];
            ++k.targets[b.borders[r][c]];
        }
    return k;
}

bool inCentre(int r, int c) { return (r == 2 || r == 3) && (c == 2 || c == 3); }

TEST_F(Generator, EndlessBoardsKeepTheirRules) {
    std::set<int> stars;
    int holes = 0;
    for (long seed = 1; seed <= 3000; ++seed) {
        random_.reseed(seed);
        board_->generateRandom(random_);
        const GameLogicManager& b = *board_;
        SCOPED_TRACE(seed);
        ASSERT_GE(b.starWorth, 2);
        ASSERT_LE(b.starWorth, 9);
        stars.insert(b.starWorth);
        holes += b.numHoles;
        ASSERT_EQ(countCodes(b).pieces, countCodes(b).targets);
        int blanks = 0, blankRow = -1, blankCol = -1;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c) {
                ASSERT_EQ(b.pieces[r][c] == -1, b.borders[r][c] == -1);
                ASSERT_GE(b.borders[r][c], -1);
                ASSERT_LE(b.borders[r][c], 6);
                if (b.borders[r][c] == 0) {
                    ++blanks;
                    blankRow = r;
                    blankCol = c;
                }
            }
        ASSERT_GE(blanks, 1);
        // With a single blank, it is the first one: never in the centre block.
        if (blanks == 1) {
            ASSERT_FALSE(inCentre(blankRow, blankCol));
        }
    }
    EXPECT_GE(stars.size(), 5u);
    EXPECT_EQ(*stars.begin(), 2);
    EXPECT_GT(holes, 0);
}

TEST_F(Generator, SameSeedSameBoard) {
    using Generate = void (GameLogicManager::*)(RandomSource&);
    for (Generate generate : {&GameLogicManager::generateRandom, &GameLogicManager::generateForBlindMode,
                              &GameLogicManager::generateForReBlindMode}) {
        random_.reseed(424242);
        random_.resetCount();
        ((*board_).*generate)(random_);
        const size_t used = random_.consumed();
        const GameLogicManager first = *board_;
        random_.reseed(424242);
        ((*board_).*generate)(random_);
        EXPECT_EQ(board_->pieces, first.pieces);
        EXPECT_EQ(board_->borders, first.borders);
        EXPECT_EQ(board_->starWorth, first.starWorth);
        EXPECT_GT(used, 0u);
    }
}

TEST_F(Generator, MemoryBoardsKeepTheirRules) {
    std::set<int> colours;
    for (long seed = 1; seed <= 500; ++seed) {
        for (bool blind : {true, false}) {
            random_.reseed(seed);
            blind ? board_->generateForBlindMode(random_) : board_->generateForReBlindMode(random_);
            const GameLogicManager& b = *board_;
            SCOPED_TRACE(testing::Message() << seed << (blind ? " blind" : " re-blind"));
            ASSERT_EQ(countCodes(b).pieces, countCodes(b).targets);
            ASSERT_EQ(b.starWorth, 0);
            for (int r = 0; r < kBoardSize; ++r)
                for (int c = 0; c < kBoardSize; ++c) {
                    const bool outside = r > 4 || c > 4 ||
                                         (!blind && (r == 0 || r == 4) && (c == 0 || c == 4));
                    const bool empty = blind ? (r == c && r >= 1 && r <= 3) : (c == 2 && (r == 1 || r == 3));
                    ASSERT_EQ(b.borders[r][c] == -1, outside);
                    ASSERT_EQ(b.pieces[r][c] == -1, outside);
                    ASSERT_EQ(b.pieces[r][c] == 0, empty);
                    ASSERT_EQ(b.borders[r][c] == 0, empty);
                    ASSERT_NE(b.pieces[r][c], 4);
                    if (b.pieces[r][c] > 0) colours.insert(b.pieces[r][c]);
                }
        }
    }
    EXPECT_EQ(colours, (std::set<int>{1, 2, 3, 5, 6, 7}));
}

TEST_F(Generator, ConstructorsContinueTheRunsSequenceAndResetTheSpots) {
    // A seeded run: each new board continues the run's sequence instead of starting it
    // again, so the second board is the second draw of the seed, not the first again.
    for (GameMode::Value mode : {GameMode::Endless, GameMode::Blind, GameMode::ReBlind}) {
        SCOPED_TRACE(int(mode));
        DataManager::getInstance()->mode = mode;
        seedRunRandom(4711);
        GameLogicManager a;
        GameLogicManager b;
        seedRunRandom(4711);
        GameLogicManager again, againSecond;
        RandomSource expected(4711);
        GameLogicManager first(expected), second(expected);
        EXPECT_EQ(a.pieces, first.pieces);
        EXPECT_EQ(a.borders, first.borders);
        EXPECT_EQ(b.pieces, second.pieces);
        EXPECT_EQ(b.borders, second.borders);
        EXPECT_NE(a.pieces, b.pieces);
        EXPECT_EQ(again.pieces, a.pieces);
        EXPECT_EQ(againSecond.pieces, b.pieces);
        EXPECT_EQ(runRandom().state(), expected.state());
        EXPECT_FALSE(a.isStartSpotSet());
        EXPECT_EQ(a.numPieces, 0);
    }
    DataManager::getInstance()->mode = GameMode::Stage;
}

}  // namespace
