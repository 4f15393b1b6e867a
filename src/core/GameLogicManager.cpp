// The board in play: where it comes from (the stage in DataManager or a generator), the
// swipe being tracked, the move rule and the solved test.
#include "core/GameLogicManager.h"

#include <cstdio>
#include <cstdlib>

GameLogicManager::GameLogicManager(const Grid& targetGrid, const Grid& pieceGrid)
    : borders(targetGrid), pieces(pieceGrid) {}

void GameLogicManager::setStartSpot(int row, int col) {
    startRow = row;
    startCol = col;
}

void GameLogicManager::setEndSpot(int row, int col) {
    endRow = row;
    endCol = col;
}

bool GameLogicManager::isStartSpotSet() { return !(startRow == -1 && startCol == -1); }

void GameLogicManager::resetSpotsTracking() {
    startRow = -1;
    startCol = -1;
    endRow = -1;
    endCol = -1;
}

int GameLogicManager::moveLeft() {
    endRow = startRow;
    endCol = startCol - 1;
    return movePiece();
}

int GameLogicManager::moveRight() {
    endRow = startRow;
    endCol = startCol + 1;
    return movePiece();
}

int GameLogicManager::moveUp() {
    endCol = startCol;
    endRow = startRow - 1;
    return movePiece();
}

int GameLogicManager::moveDown() {
    endCol = startCol;
    endRow = startRow + 1;
    return movePiece();
}

int GameLogicManager::moveFrom(int row, int col, int direction) {
    setStartSpot(row, col);
    int moved = Direction::None;
    switch (direction) {
        case Direction::Left: moved = moveLeft(); break;
        case Direction::Right: moved = moveRight(); break;
        case Direction::Up: moved = moveUp(); break;
        case Direction::Down: moved = moveDown(); break;
        default: break;
    }
    resetSpotsTracking();
    return moved;
}

namespace {
bool onBoard(int row, int col) { return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize; }
}  // namespace

int GameLogicManager::movePiece() {
    if (startRow == -1 || startCol == -1) return Direction::None;
    if (!onBoard(endRow, endCol)) return Direction::None;
    // A start spot set by hand to a position off the grid would be read out of bounds.
    if (!onBoard(startRow, startCol)) return Direction::None;
    if (pieces[endRow][endCol] != CellCode::Empty) return Direction::None;
    const int dr = endRow - startRow;
    const int dc = endCol - startCol;
    const bool sameRow = dr == 0;
    const bool sameCol = dc == 0;
    if (!((sameCol && (dr == 1 || dr == -1)) || (sameRow && (dc == 1 || dc == -1)))) {
        return Direction::None;
    }
    pieces[endRow][endCol] = pieces[startRow][startCol];
    pieces[startRow][startCol] = CellCode::Empty;
    if (sameRow) return dc < 0 ? Direction::Left : Direction::Right;
    return dr < 0 ? Direction::Up : Direction::Down;
}

bool GameLogicManager::isThisSpotRight(int row, int col) {
    if (!onBoard(row, col)) return false;
    return borders[row][col] > 0 && pieces[row][col] == borders[row][col];
}

bool GameLogicManager::isStageCleared() {
    numMatched = 0;
    bool cleared = true;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (borders[r][c] != pieces[r][c]) {
                cleared = false;
            } else if (pieces[r][c] > 0) {
                ++numMatched;
            }
        }
    }
    return cleared;
}

int GameLogicManager::getNumUnusedCols(int half) {
    if (half != 0 && half != 1) return 0;
    int count = 0;
    for (int c = half * 3; c < half * 3 + 3; ++c) {
        bool unused = true;
        for (int r = 0; r < kBoardSize; ++r) unused = unused && borders[r][c] < 0;
        if (unused) ++count;
    }
    return count;
}

int GameLogicManager::getNumUnusedRows(int half) {
    if (half != 0 && half != 1) return 0;
    int count = 0;
    for (int r = half * 3; r < half * 3 + 3; ++r) {
        bool unused = true;
        for (int c = 0; c < kBoardSize; ++c) unused = unused && borders[r][c] < 0;
        if (unused) ++count;
    }
    return count;
}

int GameLogicManager::getNumEmptySpots() {
    int count = 0;
    for (const auto& row : pieces)
        for (int32_t code : row)
            if (code == CellCode::Empty) ++count;
    return count;
}

int GameLogicManager::getStageSize() {
    int count = 0;
    for (const auto& row : pieces)
        for (int32_t code : row)
            if (code >= 0) ++count;
    return count;
}

void GameLogicManager::outputBoard() {
    std::printf("=====start=====\n");
    for (const auto& row : pieces) {
        for (int32_t code : row) std::printf("%d, ", code);
        std::printf("\n");
    }
    std::printf("=====end=====\n");
}
