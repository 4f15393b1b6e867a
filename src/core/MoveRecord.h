#pragma once
// A played puzzle as text, and its replay. A time-attack solve is kept as the swipes the
// board accepted, in order, so that a score service can replay it on the same puzzle and
// know that the move count is real.
//
// The text holds one group of three digits per move: the row (0-5) and column (0-5) of the
// cell the swipe started on, then the Direction (0 left, 1 right, 2 up, 3 down). "123"
// is the piece at row 1, column 2 moved down. A swipe from an empty cell into a
// neighbouring empty cell is a move too, as the board accepts it.
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Solver.h"

namespace move_record {

// The most moves a solve can have: the play scene counts no further.
inline constexpr int kMaxMoves = 999;

// The cell a swipe started on and its Direction, as the solver's moves are.
using Move = solver::Move;

// The move that takes the piece of `move` back: from the cell it moved to, the other way.
// A move and its undo leave the board as it was (the detours that make a solve longer).
Move undo(const Move& move);

std::string encode(const std::vector<Move>& moves);

// The moves of a text, or false with the reason in `error` (and `moves` left empty):
// a length that is not a multiple of three, a character that is not a digit in range,
// more than kMaxMoves moves.
bool decode(const std::string& text, std::vector<Move>& moves, std::string& error);

struct ReplayResult {
    bool legal = false;    // every move was accepted by the board
    bool solved = false;   // legal, and the board is solved after the last move
    int refusedAt = -1;    // the index of the first refused move, when not legal
};

// Plays the moves on the board with the game's move rule (GameLogicManager::movePiece).
ReplayResult replay(const Grid& borders, const Grid& pieces, const std::vector<Move>& moves);

}  // namespace move_record
