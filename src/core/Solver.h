#pragma once
// Shortest solutions of a board. A move slides one colour piece into an orthogonally
// adjacent empty cell, exactly as GameLogicManager::movePiece does; the board is solved
// when every cell holds what its target asks for.
//
// The search is A* over board states with an admissible, consistent lower bound: the
// larger of (a) the cheapest assignment of the pieces of each colour to the targets of
// that colour and (b) the cheapest assignment of the empty cells to the empty targets,
// with distances measured along the board's cells. Every move takes one piece and one
// empty cell one step, so neither sum can fall by more than one per move.
//
// Within a budget of expanded states the result is either the proven optimum or the
// best solution found by a weighted search together with a proven lower bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Board.h"

namespace solver {

// One move: the piece at (row, col) slides one cell in `direction` (a Direction value).
struct Move {
    int row = 0;
    int col = 0;
    int direction = 0;
    bool operator==(const Move&) const = default;
};

struct Options {
    // States the exact search may expand before it settles for a bound.
    size_t maxExpansions = 1'500'000;
    // States each weighted search (used for an upper bound) may expand.
    size_t maxWeightedExpansions = 400'000;
};

enum class Status {
    Optimal,      // `moves` is a shortest solution
    BestKnown,    // `moves` solves the board; the optimum lies in [lowerBound, moves.size()]
    Unsolvable,   // proven: no sequence of moves solves the board
    Unknown,      // the budget ran out before any solution was found
    Invalid,      // the board is malformed (see `error`)
};

struct Result {
    Status status = Status::Unknown;
    std::vector<Move> moves;
    int lowerBound = 0;
    size_t expanded = 0;  // states expanded by all searches together
    std::string error;
};

// Why a board cannot be searched (NoCell not matching in the two grids, codes outside
// 0 to 7 on a cell, colour or empty counts that differ between pieces and targets), or
// the empty text when it can.
std::string validate(const Grid& borders, const Grid& pieces);

// The lower bound of the search for the board as it stands (0 when solved); -1 when
// some piece can reach no target of its colour. The board must be valid.
int estimate(const Grid& borders, const Grid& pieces);

// The exact search of solve() in slices, for callers that must not wait for all of it
// (a frame of the game): each advance() goes on where the last one stopped, so any slicing
// expands the same states in the same order and ends with the same result as solve().
class Search {
public:
    Search(const Grid& borders, const Grid& pieces, const Options& options = {});
    ~Search();
    Search(Search&&) noexcept;
    Search& operator=(Search&&) noexcept;

    // Expands at most `expansions` more states; true when the search has ended (then
    // result() holds its answer). Ended at once for an invalid board.
    bool advance(size_t expansions);
    bool done() const;
    // States expanded so far, by all searches together.
    size_t expanded() const;
    // The answer, once done(); before that, whatever is known yet.
    const Result& result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Result invalid_;
};

// The whole search at once: Search advanced until it ends.
Result solve(const Grid& borders, const Grid& pieces, const Options& options = {});

// Finds some solution quickly (greedy best-first search), without any claim to
// optimality: for the question "can this board be solved at all?".
Result findAnySolution(const Grid& borders, const Grid& pieces, size_t maxExpansions);

// True when the board is solvable by its shape alone: its cells form one region with no
// cut cell (2-connected) that is not a plain ring, it has an empty cell, and some colour
// has two pieces or more. On such a region sliding reaches every arrangement of labelled
// pieces of one parity (Wilson's theorem, grids being bipartite); swapping the labels of
// two pieces of one colour covers the other parity. Valid boards only; false means
// "not proven", not "unsolvable".
bool solvableByShape(const Grid& borders, const Grid& pieces);

const char* statusName(Status status);

}  // namespace solver
