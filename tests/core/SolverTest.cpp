// The solver against an exhaustive breadth-first search on small boards, its answers
// for unsolvable and malformed boards, and its behaviour when the budget runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <random>

#include "StageCheck.h"
#include "support/TestPlatform.h"
#include "core/Solver.h"

using coretest::gridOf;

namespace {

// Shortest solution length by plain breadth-first search, or -1 when there is none.
int breadthFirst(const Grid& borders, const Grid& start) {
    // Holds each arrangement reached with its distance from the start. One is entered when first
    // met, and as every move costs 1 and the queue is first in, first out, that distance is the
    // shortest. The map grows with the number of arrangements, so boards must stay small: "120",
    // "211" has 6! / (3! 2!) = 60.
    std::map<Grid, int> seen{{start, 0}};
    std::queue<Grid> open;
    open.push(start);
    // Read in pairs, the offsets are left, right, up and down.
    static const int dr[4] = {0, 0, -1, 1}, dc[4] = {-1, 1, 0, 0};
    while (!open.empty()) {
        const Grid g = open.front();
        open.pop();
        const int d = seen[g];
        if (g == borders) return d;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c) {
                if (g[r][c] <= 0) continue;
                for (int k = 0; k < 4; ++k) {
                    const int rr = r + dr[k], cc = c + dc[k];
                    // Only a 0 can be moved into: a positive code is another piece and a negative
                    // one is no cell.
                    if (rr < 0 || rr >= kBoardSize || cc < 0 || cc >= kBoardSize || g[rr][cc] != 0) continue;
                    Grid n = g;
                    n[rr][cc] = g[r][c];
                    n[r][c] = 0;
                    if (seen.emplace(n, d + 1).second) open.push(n);
                }
            }
    }
    return -1;
}

// A random arrangement of the target's codes over its cells (solvable or not).
Grid shuffled(const Grid& borders, std::mt19937& rng) {
    // The empties are shuffled along with the pieces while negative positions stay put, so the
    // result keeps the target's shape and counts and passes the solver's validation.
    std::vector<int32_t> codes;
    for (const auto& row : borders)
        for (int32_t v : row)
            if (v >= 0) codes.push_back(v);
    std::shuffle(codes.begin(), codes.end(), rng);
    Grid g = borders;
    // The second pass visits the cells in the same order as the first, so the index uses up the
    // codes exactly.
    size_t i = 0;
    for (auto& row : g)
        for (int32_t& v : row)
            if (v >= 0) v = codes[i++];
    return g;
}

TEST(Solver, MatchesBreadthFirstSearchOnSmallBoards) {
    const Grid shapes[] = {
        gridOf({"120", "211"}),                  // 2 x 3, one empty
        gridOf({"123", "301", "212"}),           // 3 x 3, three colours, one empty
        gridOf({"110", "2.2", "302"}),           // a ring with a hole
        gridOf({"1....", "12...", "0230.", "..33."}),  // a staircase
        gridOf({"1230"}),                        // a line: pieces cannot pass
        gridOf({"10", "0.", "2."}),              // an L
        gridOf({"1100", "2233"}),                // 2 x 4, two empties
    };
    // The fixed seed repeats the same boards from run to run, but the standard leaves the exact
    // result of std::shuffle to the library, so another one may give a different mix of solvable
    // and unsolvable starts.
    std::mt19937 rng(20240611);
    int solvable = 0, unsolvable = 0;
    for (const Grid& target : shapes) {
        for (int trial = 0; trial < 12; ++trial) {
            const Grid start = shuffled(target, rng);
            const int expected = breadthFirst(target, start);
            const solver::Result r = solver::solve(target, start);
            // The promise goes one way: true must mean that a solution exists, while false says
            // nothing, so only true is checked against the exhaustive search.
            if (solver::solvableByShape(target, start)) {
                EXPECT_GE(expected, 0) << "the shape promised a solution";
            }
            if (expected < 0) {
                ++unsolvable;
                EXPECT_EQ(r.status, solver::Status::Unsolvable);
                EXPECT_TRUE(r.moves.empty());
                continue;
            }
            ++solvable;
            ASSERT_EQ(r.status, solver::Status::Optimal);
            EXPECT_EQ(static_cast<int>(r.moves.size()), expected);
            // For a proven optimum the bound meets the solution length. The estimate may fall
            // short of the true length but must not exceed it, or it could not serve as a lower
            // bound.
            EXPECT_EQ(r.lowerBound, expected);
            EXPECT_LE(solver::estimate(target, start), expected);
            if (expected > 0) {
                EXPECT_EQ(stagecheck::replay(target, start, r.moves), "");
            }
        }
    }
    // The sample covers both answers.
    EXPECT_GT(solvable, 20);
    EXPECT_GT(unsolvable, 5);
}

TEST(Solver, SolvableByShape) {
    struct Case {
        const char* name;
        Grid targets;
        bool solvable;
    };
    // A repeated colour matters because exchanging two alike pieces changes the parity of the
    // arrangement without changing how the board looks.
    const Case cases[] = {
        {"2 x 3 with a repeated colour", gridOf({"120", "211"}), true},
        {"plus with a filled centre", gridOf({".1.", "102", ".2."}), false},  // centre is a cut cell
        {"3 x 3 block", gridOf({"123", "301", "212"}), true},
        {"ring around a hole", gridOf({"110", "2.2", "302"}), false},      // a plain cycle
        {"line", gridOf({"1120"}), false},
        {"no repeated colour", gridOf({"120", "345"}), false},
        {"no empty cell", gridOf({"112", "233"}), false},
        {"two regions", gridOf({"110.", "22..", "...0", "..11"}), false},
        {"2 x 2 leaf on a 2 x 4 strip", gridOf({"1100", "2233", "..33"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shape and counts are all that matter; the arrangement is the solved one turned.
        Grid pieces = c.targets;
        // The pieces equal the targets here, so even the false cases are solved boards: false
        // means that the shape gives no promise, not that there is no solution.
        EXPECT_EQ(solver::solvableByShape(c.targets, pieces), c.solvable);
    }
}

TEST(Solver, SolvedBoardNeedsNoMove) {
    const Grid g = gridOf({"120", "211"});
    // An empty move list also comes back for unsolvable boards, so the status is what tells the
    // two apart.
    const solver::Result r = solver::solve(g, g);
    EXPECT_EQ(r.status, solver::Status::Optimal);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_EQ(solver::estimate(g, g), 0);
}

TEST(Solver, ProvesSomeBoardsUnsolvable) {
    struct Case {
        const char* name;
        Grid targets, pieces;
    };
    // All four boards are well formed, so the answer must be Unsolvable and not Invalid. On the
    // ring, the target reads 1, 2, 3 clockwise and the start 2, 1, 3; sliding pieces round keeps
    // that cyclic order, so no turn leads from one to the other.
    const Case cases[] = {
        {"pieces in a line cannot pass", gridOf({"120"}), gridOf({"210"})},
        {"a 2 x 2 ring only turns", gridOf({"12", "30"}), gridOf({"21", "30"})},
        {"no empty cell", gridOf({"12"}), gridOf({"21"})},
        {"piece cut off from its colour", gridOf({"10.2"}), gridOf({"20.1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(solver::solve(c.targets, c.pieces).status, solver::Status::Unsolvable);
        // A limit of 1000 leaves room to exhaust these boards. The ring has 12 reachable
        // arrangements: 4 places for the empty cell times 3 turns of the pieces.
        EXPECT_EQ(solver::findAnySolution(c.targets, c.pieces, 1000).status, solver::Status::Unsolvable);
    }
}

TEST(Solver, RefusesMalformedBoards) {
    struct Case {
        const char* name;
        Grid targets, pieces;
        const char* error;
    };
    // Some boards have several faults, and the expected texts fix which is reported. "100" against
    // "110" differs in colour 1 as well, but the empties are named first; "90" also upsets the
    // counts, but the unknown code is named.
    const Case cases[] = {
        {"no-cell positions differ", gridOf({"10."}), gridOf({"1.0"}), "no-cell positions differ at row 0, column 1"},
        {"colour counts differ", gridOf({"110"}), gridOf({"120"}), "colour 1: 1 among the pieces, 2 among the targets"},
        {"empty counts differ", gridOf({"100"}), gridOf({"110"}), "empty cells: 1 among the pieces, 2 among the targets"},
        {"unknown code", gridOf({"10"}), gridOf({"90"}), "piece code 9 at row 0, column 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const solver::Result r = solver::solve(c.targets, c.pieces);
        EXPECT_EQ(r.status, solver::Status::Invalid);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(Solver, SmallBudgetGivesABestKnownSolutionAndABound) {
    // A 24-cell board needing 28 moves.
    const Grid targets = gridOf({"......", "112233", "110233", "445066", "445566"});
    const Grid pieces = gridOf({"......", "122136", "141303", "404266", "455563"});
    ASSERT_EQ(solver::validate(targets, pieces), "");
    // The first limit stops the exact search before it can prove an optimum, and the second leaves
    // the weighted searches room to find some solution.
    solver::Options tight;
    tight.maxExpansions = 500;
    tight.maxWeightedExpansions = 100000;
    const solver::Result r = solver::solve(targets, pieces, tight);
    ASSERT_EQ(r.status, solver::Status::BestKnown);
    EXPECT_GE(r.lowerBound, solver::estimate(targets, pieces));
    // Strictly less, since a bound equal to the solution length would prove the solution optimal
    // and the status would not be BestKnown.
    EXPECT_LT(r.lowerBound, static_cast<int>(r.moves.size()));
    EXPECT_EQ(stagecheck::replay(targets, pieces, r.moves), "");

    // The same board with a budget large enough: the bound and the best known enclose it.
    const solver::Result full = solver::solve(targets, pieces);
    ASSERT_EQ(full.status, solver::Status::Optimal);
    EXPECT_LE(r.lowerBound, static_cast<int>(full.moves.size()));
    EXPECT_GE(r.moves.size(), full.moves.size());
}

// The search in slices of any size ends with what solve() gives, after as many expanded
// states: proven optima, an exact search cut short by its budget and finished by the
// weighted searches, a weighted search that itself runs out, boards proven unsolvable and
// a malformed one.
TEST(Solver, SearchInSlicesGivesWhatSolveGives) {
    solver::Options tight;
    tight.maxExpansions = 500;
    tight.maxWeightedExpansions = 3000;
    // Both limits are far too low for this board, so the weighted search runs out as well.
    solver::Options starved;
    starved.maxExpansions = 40;
    starved.maxWeightedExpansions = 20;
    const Grid big = gridOf({"......", "112233", "110233", "445066", "445566"});
    const Grid bigStart = gridOf({"......", "122136", "141303", "404266", "455563"});
    const struct {
        const char* name;
        Grid targets, pieces;
        solver::Options options;
    } cases[] = {
        {"3 x 3 optimum", gridOf({"123", "301", "212"}), gridOf({"213", "102", "312"}), {}},
        {"24 cells optimum", big, bigStart, {}},
        {"24 cells, exact search cut short", big, bigStart, tight},
        {"24 cells, every search cut short", big, bigStart, starved},
        {"already solved", gridOf({"120", "211"}), gridOf({"120", "211"}), {}},
        {"unsolvable ring", gridOf({"12", "30"}), gridOf({"21", "30"}), {}},
        {"unsolvable with no empty cell", gridOf({"12"}), gridOf({"21"}), {}},
        {"malformed", gridOf({"110"}), gridOf({"120"}), {}},
    };
    for (const auto& c : cases) {
        const solver::Result whole = solver::solve(c.targets, c.pieces, c.options);
        // Slices of 1 pause after each expanded state, 7 makes the pauses fall at uneven places,
        // and 1000 lets a small search end within a single call.
        for (size_t slice : {size_t{1}, size_t{7}, size_t{1000}}) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            solver::Search search(c.targets, c.pieces, c.options);
            size_t calls = 0;
            // done() is asked before the first advance(), so a search that is over as soon as it
            // is constructed makes no calls at all.
            for (bool done = search.done(); !done; ++calls) {
                const size_t before = search.expanded();
                done = search.advance(slice);
                EXPECT_LE(search.expanded() - before, slice);
                EXPECT_EQ(done, search.done());
                // Stops the test if the search makes no progress; without it the loop might not
                // end.
                ASSERT_LT(calls, 10'000'000u);
            }
            // One more call after the end. The comparisons below come after it, so they also show
            // that it expanded nothing and left the result unchanged.
            EXPECT_TRUE(search.advance(slice)) << "an ended search stays ended";
            const solver::Result& sliced = search.result();
            EXPECT_EQ(sliced.status, whole.status);
            EXPECT_EQ(sliced.moves, whole.moves);
            EXPECT_EQ(sliced.lowerBound, whole.lowerBound);
            EXPECT_EQ(sliced.expanded, whole.expanded);
            EXPECT_EQ(search.expanded(), whole.expanded);
            EXPECT_EQ(sliced.error, whole.error);
            // A call expands at most one slice, so 20 states in slices of 7 take at least three
            // calls. The division rounds down and asks for 2, a lower limit that also holds when
            // no state was expanded.
            EXPECT_GE(calls, whole.expanded / slice);
        }
    }
}

TEST(Solver, AnySolutionIsValidButNotNecessarilyShortest) {
    const Grid targets = gridOf({"112233", "112233", "440553", "446655", "660077"});
    const Grid pieces = gridOf({"102323", "121435", "414673", "656023", "045765"});
    const solver::Result r = solver::findAnySolution(targets, pieces, 200000);
    // Even a solution that happens to be shortest is reported as BestKnown, because nothing here
    // proves it. The replay is the real check, and the length is left open.
    ASSERT_EQ(r.status, solver::Status::BestKnown);
    EXPECT_EQ(stagecheck::replay(targets, pieces, r.moves), "");
}

}  // namespace
