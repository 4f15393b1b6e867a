/*
 * Finds rows in the constant tables by value, name or position, and checks a number against a
 * mode's numbering. The pointers lead into the tables themselves, so they stay valid for the whole
 * run and are not to be freed; null means no such row.
 */
#include "data/GameTables.h"

namespace game_tables {

const Mode* findMode(int32_t mode) {
    for (const Mode& row : kModes) {
        if (row.mode == mode) return &row;
    }
    return nullptr;
}

const Mode* findModeNamed(std::string_view name) {
    for (const Mode& row : kModes) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

bool validNumber(const Mode& mode, int number) {
    switch (mode.numbering) {
        case Numbering::Stage: return number >= 1 && number <= kStageCount;
        case Numbering::Difficulty: return timeAttackBoard(number) != nullptr;
        case Numbering::Day: return number >= 0 && number <= kLastDayNumber;
        // The number is not looked at, so these modes accept more than the -1 they normally hold.
        case Numbering::None: return true;
    }
    return false;
}

const TimeAttackBoard* timeAttackBoard(int difficulty) {
    // A row's position is its difficulty, so the table must stay in that order.
    if (difficulty < 0 || difficulty >= static_cast<int>(kTimeAttackBoards.size())) return nullptr;
    return &kTimeAttackBoards[static_cast<size_t>(difficulty)];
}

const TimeAttackBoard* findTimeAttackBoard(std::string_view board) {
    for (const TimeAttackBoard& row : kTimeAttackBoards) {
        if (board == row.board) return &row;
    }
    return nullptr;
}

const Achievement* findAchievement(std::string_view id) {
    for (const Achievement& row : kAchievements) {
        if (id == row.id) return &row;
    }
    return nullptr;
}

}  // namespace game_tables
