#pragma once
// Whether a submitted move list is a real solve of a puzzle (time attack or a date's).
#include <string>

#include "Puzzles.h"

namespace corvanta::scores {

struct Verdict {
    enum Kind {
        Solved,     // every move legal and the puzzle solved: `score` is the move count
        Malformed,  // the text is not a move list
        Refused,    // a move the board does not accept (`refusedAt` says which)
        TooShort,   // fewer moves than the puzzle's optimum: it cannot solve it
        NotSolved,  // all moves legal, the puzzle not solved after the last
    };
    Kind kind = Malformed;
    int score = 0;
    int refusedAt = -1;
    std::string message;  // for people, when not Solved
};

// `optimum`: the proven fewest moves, so that a shorter list is refused without a replay.
Verdict verifySolve(const Grid& borders, const Grid& pieces, int optimum, const std::string& moves);
inline Verdict verifySolve(const Puzzle& puzzle, const std::string& moves) {
    return verifySolve(puzzle.borders, puzzle.pieces, puzzle.optimum, moves);
}

}  // namespace corvanta::scores
