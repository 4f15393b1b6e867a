#pragma once
// The board's grids and the codes they hold, shared by the puzzle core, the game data
// and the play scene.
#include <array>
#include <cstdint>

// Board size: at most 6 rows by 6 columns.
inline constexpr int kBoardSize = 6;

// A 6 x 6 grid of cell codes, addressed [row][col], row 0 at the top.
using Grid = std::array<std::array<int32_t, kBoardSize>, kBoardSize>;

// Cell codes, the same in the target grid (`borders`) and the piece grid (`pieces`).
// Colours are 1 to 7.
namespace CellCode {
enum Value : int32_t {
    NoCell = -1,       // the position is not part of the board
    Empty = 0,         // an empty cell, or a target that must end empty
    FirstColor = 1,
    LastColor = 7,
    Placeholder = 99,  // marks the shape while the endless generator builds it
};
}

// The result of a move.
namespace Direction {
enum Value : int32_t {
    None = -1,
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};
}

// A grid with every position set to `code`.
inline Grid filledGrid(int32_t code) {
    Grid g;
    for (auto& row : g) row.fill(code);
    return g;
}
