#pragma once
// The four time-attack puzzles the service verifies solves on, by board name.
#include <optional>
#include <string>
#include <string_view>

#include "core/Board.h"

namespace corvanta::scores {

struct Puzzle {
    const char* board;  // "taeasy", "tamedium", "tahard", "tavhard"
    int difficulty;     // 0 to 3
    int optimum;        // the fewest moves that solve it
    Grid borders;       // the target grid
    Grid pieces;        // the pieces at the start
};

inline constexpr int kPuzzleCount = 4;

// The puzzle of a board name, or nullptr for an unknown name.
const Puzzle* findPuzzle(std::string_view board);
const Puzzle& puzzle(int difficulty);  // 0 to 3

}  // namespace corvanta::scores
