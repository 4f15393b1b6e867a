#pragma once
// Shortest solves of the four time-attack puzzles as move lists, found by the solver once
// per test program.
#include <string>

namespace scorestest {

// The solver's shortest solve of puzzle `difficulty` (0 to 3) as a move list.
const std::string& shortestSolve(int difficulty);

// A longer solve of the same puzzle: `pairs` back-and-forth detours before the shortest
// solve (each adds two moves).
std::string longerSolve(int difficulty, int pairs);

}  // namespace scorestest
