// Where a new puzzle's board comes from: GameLogicManager's constructor takes
// DataManager's mode, and in the stage and time-attack modes its grids. It lives with the
// data so that the puzzle core (src/core) builds on nothing above it.
#include "core/GameLogicManager.h"
#include "data/DataManager.h"

GameLogicManager::GameLogicManager() : GameLogicManager(runRandom()) {}

GameLogicManager::GameLogicManager(RandomSource& random) {
    numHoles = 0;
    numMatched = 0;
    numPieces = 0;
    starWorth = 0;
    switch (DataManager::getInstance()->mode) {
        case GameMode::Endless: generateRandom(random); break;
        case GameMode::Blind: generateForBlindMode(random); break;
        case GameMode::ReBlind: generateForReBlindMode(random); break;
        default:
            loadPieces();
            loadBorders();
            break;
    }
    resetSpotsTracking();
}

void GameLogicManager::loadPieces() {
    const Grid& source = DataManager::getInstance()->pieces;
    numPieces = 0;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            pieces[r][c] = source[r][c];
            if (pieces[r][c] > 0) ++numPieces;
        }
    }
}

void GameLogicManager::loadBorders() { borders = DataManager::getInstance()->borders; }
