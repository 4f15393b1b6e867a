#pragma once
// Verified solves of the four time-attack puzzles for the load run: the solver's solution
// of each, made longer by back-and-forth pairs of moves so that scores vary.
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/MoveRecord.h"

namespace loadrun {

struct Puzzle {
    std::string board;  // "taeasy" ... "tavhard"
    Grid borders{};
    Grid pieces{};
    std::vector<move_record::Move> solution;
};

// Reads ta0.dat to ta3.dat from `stagesDir` and solves each. Throws std::runtime_error
// when a file is missing or has no solution.
std::vector<Puzzle> loadPuzzles(const std::string& stagesDir);

// The solution with `pairs` extra pairs of moves (each move undone and made again),
// spread over its moves: 2 * pairs moves longer, never beyond move_record::kMaxMoves.
std::vector<move_record::Move> padded(const Puzzle& puzzle, int pairs);

// The most pairs `padded` accepts for the puzzle.
int maxPairs(const Puzzle& puzzle);

}  // namespace loadrun
