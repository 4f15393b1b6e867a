// The palette (piece, background and base colours) and the time-attack difficulty labels.
#include <string>

#include "data/DataManager.h"

engine::Color3B DataManager::getPieceColor(int code) {
    switch (code) {
        case 0: return {250, 250, 250};
        case 1: return {50, 206, 190};
        case 2: return {255, 81, 80};
        case 3: return {255, 197, 55};
        case 4: return {232, 223, 195};
        case 5: return {106, 120, 255};
        case 6: return {182, 112, 255};
        case 7: return {255, 150, 44};
        default: return {55, 55, 55};
    }
}

engine::Color3B DataManager::getBGColor(int index) {
    switch (index) {
        case 0: return {67, 40, 75};
        case 1: return {45, 57, 75};
        case 2: return {53, 74, 59};
        case 3: return {75, 39, 39};
        default: return {10, 10, 10};
    }
}

engine::Color3B DataManager::getBaseColor(int /*layer*/, int shade) {
    switch (shade) {
        case 1: return {233, 233, 233};
        case 2: return {211, 211, 211};
        default: return {255, 255, 255};
    }
}

std::string DataManager::getTALabel(int difficulty) {
    const game_tables::TimeAttackBoard* board = game_tables::timeAttackBoard(difficulty);
    return board ? board->label : "ERROR";
}
