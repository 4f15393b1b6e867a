// Where a new puzzle's board comes from: GameLogicManager's constructor takes
// DataManager's mode, and in the stage and time-attack modes its grids. It lives with the
// data so that the puzzle core (src/core) builds on nothing above it.
#include "core/GameLogicManager.h"
#include "core/RandomSeed.h"
#include "data/DataManager.h"

GameLogicManager::GameLogicManager() {
    numHoles = 0;
    seedRandomGenerator();
    numMatched = 0;
    numPieces = 0;
    starWorth = 0;
    switch (DataManager::getInstance()->mode) {
        case GameMode::Endless: generateRandom(); break;
        case GameMode::Blind: generateForBlindMode(); break;
        case GameMode::ReBlind: generateForReBlindMode(); break;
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
