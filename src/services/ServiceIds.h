#pragma once
// The names of the game's leaderboards, achievements and counters in the services kit: a
// leaderboard for each time-attack difficulty, an achievement for fifty cleared stages and
// one for each step of the endless star meter, and the count of endless stars earned. Every use names them through here.
#include <array>
#include <string>

namespace service_ids {

// The leaderboards of the time-attack difficulties 0 (easy) to 3 (very hard).
inline constexpr std::array<const char*, 4> kTimeAttackBoards{"taeasy", "tamedium", "tahard", "tavhard"};

// The leaderboard of a time-attack difficulty, "" for any other number.
inline std::string timeAttackBoard(int difficulty) {
    if (difficulty < 0 || difficulty >= static_cast<int>(kTimeAttackBoards.size())) return "";
    return kTimeAttackBoards[static_cast<size_t>(difficulty)];
}

inline constexpr const char* kStageModeClear = "stagemodeclear";  // 50 stages cleared
inline constexpr const char* kEndless20 = "endless20";            // stars on the endless meter
inline constexpr const char* kEndless50 = "endless50";
inline constexpr const char* kEndless100 = "endless100";
inline constexpr const char* kEndless200 = "endless200";

inline constexpr const char* kEndlessStars = "endlessstars";  // stars earned in endless, a counter

}  // namespace service_ids
