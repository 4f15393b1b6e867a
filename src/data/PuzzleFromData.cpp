// Where a new puzzle's board comes from: GameLogicManager's constructor takes the board
// source of DataManager's mode from the game's table: its stage grids, a generator, or
// the puzzle of its daily date. It lives with the data so that the puzzle core (src/core)
// builds on nothing above it.
#include "core/GameLogicManager.h"
#include "data/DailyBoard.h"
#include "data/DataManager.h"

GameLogicManager::GameLogicManager() : GameLogicManager(runRandom()) {}

GameLogicManager::GameLogicManager(RandomSource& random) {
    numHoles = 0;
    numMatched = 0;
    numPieces = 0;
    starWorth = 0;
    const game_tables::Mode* mode = game_tables::findMode(DataManager::getInstance()->mode);
    switch (mode ? mode->board : game_tables::BoardSource::StageFile) {
        case game_tables::BoardSource::EndlessGenerator: generateRandom(random); break;
        case game_tables::BoardSource::BlindGenerator: generateForBlindMode(random); break;
        case game_tables::BoardSource::ReBlindGenerator: generateForReBlindMode(random); break;
        case game_tables::BoardSource::DailyPuzzle: {
            const DailyPuzzle& daily = dailyBoard(DataManager::getInstance()->dailyDate);
            borders = daily.borders;
            pieces = daily.pieces;
            for (const auto& row : pieces) {
                for (int32_t code : row) numPieces += code > 0;
            }
            break;
        }
        case game_tables::BoardSource::StageFile:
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
