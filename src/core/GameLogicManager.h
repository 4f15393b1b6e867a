#pragma once
// The puzzle: the target grid and the piece grid, the swipe in progress, the move rule
// and the solved test, plus the generators of the endless and memory modes.
#include <cstdint>

#include "core/Board.h"
#include "core/RandomSource.h"

class GameLogicManager {
public:
    // Builds the board for DataManager's current mode: a generated board in the endless,
    // blind and re-blind modes, a copy of DataManager's stage grids otherwise. A generated
    // board draws from `random`, by default the run's generator (core/RandomSource.h), so
    // that each new puzzle of a run continues the run's sequence.
    GameLogicManager();
    explicit GameLogicManager(RandomSource& random);
    // A board with the given grids and nothing else: no draw from the random generator,
    // no swipe in progress (replaying a recorded solve).
    GameLogicManager(const Grid& borders, const Grid& pieces);

    // --- construction ---
    void loadPieces();   // copies DataManager::pieces and counts the pieces
    void loadBorders();  // copies DataManager::borders

    // Endless generator: steps 0 to 9. Every step that draws takes the source it draws from.
    void generateRandom(RandomSource& random);
    void determineBranch(RandomSource& random);
    void determineLeaf(RandomSource& random);
    void determineLeafCut(RandomSource& random);
    void cutLeaf(RandomSource& random, int row1, int col1, int row2, int col2, int row3, int col3);
    void cutLeafSmall(RandomSource& random, int row1, int col1, int row2, int col2);
    void determineCenterHole(RandomSource& random);
    void determinePatternNeo(RandomSource& random);
    void determineColorOrder(RandomSource& random);
    void determineBlankSpots(RandomSource& random);
    void determineStarWorth();
    void shuffle(RandomSource& random);

    // Memory-mode generators.
    void generateForBlindMode(RandomSource& random);
    void generateForReBlindMode(RandomSource& random);

    // --- swipe tracking ---
    void setStartSpot(int row, int col);
    void setEndSpot(int row, int col);
    bool isStartSpotSet();
    void resetSpotsTracking();

    // --- moves: each returns the Direction of the move, or Direction::None ---
    int moveLeft();
    int moveRight();
    int moveUp();
    int moveDown();
    int movePiece();
    // One whole swipe: the start spot (row, col), the move of `direction`, the spots reset.
    // Returns what the move returned (Direction::None for an unknown direction).
    int moveFrom(int row, int col, int direction);

    // --- queries ---
    bool isThisSpotRight(int row, int col);
    bool isStageCleared();
    int getNumUnusedCols(int half);
    int getNumUnusedRows(int half);
    int getNumEmptySpots();
    int getStageSize();
    void outputBoard();

    int32_t startRow = -1;
    int32_t startCol = -1;
    int32_t endRow = -1;
    int32_t endCol = -1;
    int32_t numMatched = 0;  // pieces on their own colour, as of the last isStageCleared
    int32_t numPieces = 0;   // pieces counted by loadPieces
    Grid borders{};          // what each position must finally hold
    Grid pieces{};           // what each position holds now
    int32_t starWorth = 0;   // stars an endless puzzle is worth, 2 to 9
    int32_t numHoles = 0;    // centre cells removed by the endless generator

private:
    // Makes one more blank: draws positions until one is a cell that is not yet empty.
    void addBlankSpot(RandomSource& random);
    // Three passes of swaps with randomly drawn positions: among the colour pieces only
    // (memory modes), or among every board cell, blanks included (endless).
    void scramble(RandomSource& random, bool piecesOnly);
};
