#pragma once
// The names of the game's leaderboards, achievements and counters in the services kit, as
// the game's table (data/GameTables.h) holds them: a leaderboard for each time-attack
// difficulty, an achievement for fifty cleared stages and one for each step of the endless
// star meter, and the count of endless stars earned. Every use names them through here.
#include <array>
#include <string>

#include "data/GameTables.h"

namespace service_ids {

// The leaderboards of the time-attack difficulties 0 (easy) to 3 (very hard).
inline constexpr std::array<const char*, game_tables::kTimeAttackBoards.size()> kTimeAttackBoards = [] {
    std::array<const char*, game_tables::kTimeAttackBoards.size()> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = game_tables::kTimeAttackBoards[i].board;
    return names;
}();

// The leaderboard of a time-attack difficulty, "" for any other number.
inline std::string timeAttackBoard(int difficulty) {
    const game_tables::TimeAttackBoard* board = game_tables::timeAttackBoard(difficulty);
    return board ? board->board : "";
}

inline constexpr const char* kStageModeClear = game_tables::kAchievements[0].id;  // 50 stages cleared
inline constexpr const char* kEndless20 = game_tables::kAchievements[1].id;       // stars on the endless meter
inline constexpr const char* kEndless50 = game_tables::kAchievements[2].id;
inline constexpr const char* kEndless100 = game_tables::kAchievements[3].id;
inline constexpr const char* kEndless200 = game_tables::kAchievements[4].id;

inline constexpr const char* kEndlessStars = game_tables::kEndlessStarsCounter;  // stars earned in endless, a counter

}  // namespace service_ids
