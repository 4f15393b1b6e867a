// The board: construction from the stage grids, the move rule, the solved test and the
// shape queries.
#include <gtest/gtest.h>

#include <functional>

#include "support/TestPlatform.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"

using coretest::gridOf;

namespace {

// Builds boards the way the play scene does in stage mode: from DataManager's grids.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *DataManager::getInstance();
        DataManager::getInstance()->mode = GameMode::Stage;
    }
    void TearDown() override { *DataManager::getInstance() = saved_; }

    static GameLogicManager make(const Grid& borders, const Grid& pieces) {
        DataManager::getInstance()->borders = borders;
        DataManager::getInstance()->pieces = pieces;
        return GameLogicManager();
    }

    // A 3 x 3 board at rows 1-3, columns 1-3 with a NoCell hole at (2,3):
    //   targets 1 2 0 / 0 1 . / 2 0 0     pieces 0 1 2 / 1 2 . / 0 0 0
    const Grid targets_ = gridOf({"......", ".120..", ".01...", ".200..", "......", "......"});
    const Grid pieces_ = gridOf({"......", ".012..", ".12...", ".000..", "......", "......"});

private:
    DataManager saved_;
};

TEST_F(BoardTest, NewBoardCopiesTheStageAndHasNoSwipe) {
    GameLogicManager b = make(targets_, pieces_);
    EXPECT_EQ(b.borders, targets_);
    EXPECT_EQ(b.pieces, pieces_);
    EXPECT_EQ(b.numPieces, 4);
    EXPECT_EQ(b.numMatched, 0);
    EXPECT_EQ(b.starWorth, 0);
    EXPECT_EQ(b.numHoles, 0);
    EXPECT_EQ(b.startRow, -1);
    EXPECT_EQ(b.startCol, -1);
    EXPECT_EQ(b.endRow, -1);
    EXPECT_EQ(b.endCol, -1);
    EXPECT_FALSE(b.isStartSpotSet());
    EXPECT_EQ(b.movePiece(), Direction::None);
    EXPECT_EQ(b.pieces, pieces_);
}

TEST_F(BoardTest, StartSpotIsUnsetOnlyWhenBothHalvesAreUnset) {
    GameLogicManager b = make(targets_, pieces_);
    b.setStartSpot(-1, 3);
    EXPECT_TRUE(b.isStartSpotSet());
    b.setStartSpot(2, -1);
    EXPECT_TRUE(b.isStartSpotSet());
    b.setStartSpot(2, 2);
    b.setEndSpot(2, 1);
    b.resetSpotsTracking();
    EXPECT_FALSE(b.isStartSpotSet());
    EXPECT_EQ(b.endRow, -1);
    EXPECT_EQ(b.endCol, -1);
}

TEST_F(BoardTest, AcceptedMovesSlideOnePieceAndReportTheDirection) {
    struct Case {
        const char* name;
        int row, col;
        int (GameLogicManager::*move)();
        int direction;
        int endRow, endCol;
    };
    const Case cases[] = {
        {"left", 1, 3, &GameLogicManager::moveLeft, Direction::Left, 1, 2},
        {"right", 1, 2, &GameLogicManager::moveRight, Direction::Right, 1, 3},
        {"up", 2, 1, &GameLogicManager::moveUp, Direction::Up, 1, 1},
        {"down", 2, 2, &GameLogicManager::moveDown, Direction::Down, 3, 2},
    };
    // Boards where the end cell of each case is empty.
    const Grid forLeft = gridOf({"......", ".102..", ".12...", ".000..", "......", "......"});
    const Grid forRight = gridOf({"......", ".010..", ".12...", ".002..", "......", "......"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid& start = c.direction == Direction::Left ? forLeft
                            : c.direction == Direction::Right ? forRight
                                                              : pieces_;
        GameLogicManager b = make(targets_, start);
        const int code = b.pieces[c.row][c.col];
        b.setStartSpot(c.row, c.col);
        EXPECT_EQ((b.*c.move)(), c.direction);
        EXPECT_EQ(b.pieces[c.endRow][c.endCol], code);
        EXPECT_EQ(b.pieces[c.row][c.col], CellCode::Empty);
        EXPECT_EQ(b.borders, targets_);
        // The spots stay for the caller to reset.
        EXPECT_EQ(b.startRow, c.row);
        EXPECT_EQ(b.endRow, c.endRow);
        EXPECT_EQ(b.endCol, c.endCol);
    }
}

TEST_F(BoardTest, RefusedMovesChangeNothing) {
    // A board filling the whole grid around one empty cell at (5,5), and the small board.
    const Grid full = gridOf({"111111", "111111", "111111", "111111", "111111", "111110"});
    struct Case {
        const char* name;
        const Grid* pieces;
        int row, col;
        std::function<int(GameLogicManager&)> act;
    };
    auto move = [](int (GameLogicManager::*m)()) { return [m](GameLogicManager& b) { return (b.*m)(); }; };
    auto endAt = [](int r, int c) {
        return [r, c](GameLogicManager& b) {
            b.setEndSpot(r, c);
            return b.movePiece();
        };
    };
    const Case cases[] = {
        {"off the top", &pieces_, 0, 2, move(&GameLogicManager::moveUp)},
        {"off the left edge", &pieces_, 2, 0, move(&GameLogicManager::moveLeft)},
        {"off the bottom", &full, 5, 4, move(&GameLogicManager::moveDown)},
        {"off the right edge", &full, 4, 5, move(&GameLogicManager::moveRight)},
        {"into a no-cell position", &pieces_, 2, 2, move(&GameLogicManager::moveRight)},
        {"into another piece", &pieces_, 1, 2, move(&GameLogicManager::moveRight)},
        {"start row unset", &pieces_, -1, 2, move(&GameLogicManager::moveDown)},
        {"start column unset", &pieces_, 3, -1, move(&GameLogicManager::moveRight)},
        {"two cells away", &pieces_, 1, 3, endAt(3, 3)},
        {"diagonal", &pieces_, 2, 2, endAt(3, 3)},
        {"onto itself", &pieces_, 3, 3, endAt(3, 3)},
        // A start spot below the grid whose end lies on it: never read off the grid.
        {"start below the grid", &full, 6, 5, move(&GameLogicManager::moveUp)},
        {"start right of the grid", &full, 5, 6, move(&GameLogicManager::moveLeft)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogicManager b = make(targets_, *c.pieces);
        const Grid before = b.pieces;
        b.setStartSpot(c.row, c.col);
        EXPECT_EQ(c.act(b), Direction::None);
        EXPECT_EQ(b.pieces, before);
        EXPECT_EQ(b.borders, targets_);
    }
}

TEST_F(BoardTest, AnEmptyStartMovesNothingButSucceeds) {
    GameLogicManager b = make(targets_, pieces_);
    b.setStartSpot(3, 2);
    EXPECT_EQ(b.moveRight(), Direction::Right);
    EXPECT_EQ(b.pieces, pieces_);
}

TEST_F(BoardTest, ClearedOnlyWhenEveryPositionMatches) {
    struct Case {
        const char* name;
        Grid targets, pieces;
        bool cleared;
        int matched;
    };
    const Case cases[] = {
        {"no cells at all", filledGrid(-1), filledGrid(-1), true, 0},
        {"solved", targets_, targets_, true, 4},
        {"empty cell on a colour target",
         gridOf({"10"}), gridOf({"01"}), false, 0},
        {"piece on an empty target",
         gridOf({"0", "1"}), gridOf({"1", "0"}), false, 0},
        // The visit never stops early: the first position is wrong, five later ones right.
        {"five right, one wrong",
         gridOf({"212340", "5"}), gridOf({"012342", "5"}), false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLogicManager b = make(c.targets, c.pieces);
        EXPECT_EQ(b.isStageCleared(), c.cleared);
        EXPECT_EQ(b.numMatched, c.matched);
    }
}

TEST_F(BoardTest, SpotIsRightOnlyForAColourOnItsOwnTarget) {
    GameLogicManager b = make(gridOf({"1203"}), gridOf({"1023"}));
    EXPECT_TRUE(b.isThisSpotRight(0, 0));   // colour on its colour
    EXPECT_FALSE(b.isThisSpotRight(0, 1));  // empty on a colour
    EXPECT_FALSE(b.isThisSpotRight(0, 2));  // colour on empty
    EXPECT_TRUE(b.isThisSpotRight(0, 3));
    EXPECT_FALSE(b.isThisSpotRight(0, 4));  // NoCell
    b.pieces[0][3] = 0;
    b.borders[0][3] = 0;
    EXPECT_FALSE(b.isThisSpotRight(0, 3));  // empty on empty
}

TEST_F(BoardTest, UnusedRowsAndColumnsPerHalf) {
    // Cells in rows 1-3 and columns 1-2: unused columns 0 | 3 4 5, rows 0 | 4 5.
    GameLogicManager b = make(gridOf({"......", ".12...", ".0....", ".21...", "......", "......"}),
                              gridOf({"......", ".21...", ".0....", ".12...", "......", "......"}));
    EXPECT_EQ(b.getNumUnusedCols(0), 1);
    EXPECT_EQ(b.getNumUnusedCols(1), 3);
    EXPECT_EQ(b.getNumUnusedRows(0), 1);
    EXPECT_EQ(b.getNumUnusedRows(1), 2);
    EXPECT_EQ(b.getNumUnusedCols(2), 0);
    EXPECT_EQ(b.getNumUnusedRows(-1), 0);
    EXPECT_EQ(b.getStageSize(), 5);
    EXPECT_EQ(b.getNumEmptySpots(), 1);
}

TEST_F(BoardTest, OutputBoardPrintsThePieceGrid) {
    GameLogicManager b = make(targets_, pieces_);
    testing::internal::CaptureStdout();
    b.outputBoard();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "=====start=====\n"
              "-1, -1, -1, -1, -1, -1, \n"
              "-1, 0, 1, 2, -1, -1, \n"
              "-1, 1, 2, -1, -1, -1, \n"
              "-1, 0, 0, 0, -1, -1, \n"
              "-1, -1, -1, -1, -1, -1, \n"
              "-1, -1, -1, -1, -1, -1, \n"
              "=====end=====\n");
}

TEST_F(BoardTest, ConstructorPicksTheBoardSourceByMode) {
    DataManager* data = DataManager::getInstance();
    data->borders = targets_;
    data->pieces = pieces_;
    for (int mode : {GameMode::Stage, GameMode::TimeAttack}) {
        data->mode = mode;
        GameLogicManager b;
        EXPECT_EQ(b.pieces, pieces_) << "mode " << mode;
    }
    data->mode = GameMode::Endless;
    GameLogicManager endless;
    EXPECT_GE(endless.starWorth, 2);
    EXPECT_EQ(endless.numPieces, 0);
    data->mode = GameMode::Blind;
    GameLogicManager blind;
    EXPECT_EQ(blind.getStageSize(), 25);
    data->mode = GameMode::ReBlind;
    GameLogicManager reblind;
    EXPECT_EQ(reblind.getStageSize(), 21);
    for (GameLogicManager* b : {&endless, &blind, &reblind}) EXPECT_FALSE(b->isStartSpotSet());
}

}  // namespace
