// The shipped time-attack puzzles and the verification of a solve.
#include <gtest/gtest.h>

#include "Puzzles.h"
#include "Solutions.h"
#include "Verification.h"
#include "core/Solver.h"

namespace {

using corvanta::scores::findPuzzle;
using corvanta::scores::puzzle;
using corvanta::scores::Verdict;
using corvanta::scores::verifySolve;

TEST(Puzzles, OptimumTableMatchesTheSolver) {
    for (int d = 0; d < corvanta::scores::kPuzzleCount; ++d) {
        const auto& p = puzzle(d);
        ASSERT_EQ(solver::validate(p.borders, p.pieces), "") << p.board;
        const solver::Result r = solver::solve(p.borders, p.pieces);
        ASSERT_EQ(r.status, solver::Status::Optimal) << p.board;
        EXPECT_EQ(static_cast<int>(r.moves.size()), p.optimum) << p.board;
    }
}

TEST(Puzzles, BoardNames) {
    const char* names[] = {"taeasy", "tamedium", "tahard", "tavhard"};
    for (int d = 0; d < 4; ++d) {
        ASSERT_NE(findPuzzle(names[d]), nullptr) << names[d];
        EXPECT_EQ(findPuzzle(names[d])->difficulty, d);
    }
    for (const char* bad : {"", "ta", "TAEASY", "taeasy ", "s1"}) EXPECT_EQ(findPuzzle(bad), nullptr) << bad;
}

TEST(Verification, SolvesAreScoredByTheirLength) {
    for (int d = 0; d < 4; ++d) {
        const Verdict best = verifySolve(puzzle(d), scorestest::shortestSolve(d));
        EXPECT_EQ(best.kind, Verdict::Solved) << best.message;
        EXPECT_EQ(best.score, puzzle(d).optimum);
        const Verdict longer = verifySolve(puzzle(d), scorestest::longerSolve(d, 3));
        EXPECT_EQ(longer.kind, Verdict::Solved) << longer.message;
        EXPECT_EQ(longer.score, puzzle(d).optimum + 6);
    }
}

TEST(Verification, ForgeriesAreRefused) {
    const auto& p = puzzle(0);
    const std::string solve = scorestest::shortestSolve(0);
    // ta0's ring of positions around the board holds no cells: row 0 is outside it.
    const struct {
        std::string moves;
        Verdict::Kind kind;
        const char* what;
    } cases[] = {
        {"", Verdict::TooShort, "no moves"},
        {solve.substr(0, solve.size() - 3), Verdict::TooShort, "one move short of the optimum"},
        {"12", Verdict::Malformed, "not groups of three"},
        {"abc" + solve, Verdict::Malformed, "not digits"},
        {"704" + solve, Verdict::Malformed, "a row beyond the board's six"},
        {"000" + solve, Verdict::Refused, "from a position that is not a cell"},
        {"110" + solve, Verdict::Refused, "off the board (into the ring that holds no cells)"},
        {"111" + solve, Verdict::Refused, "into an occupied cell"},
        {solve.substr(3) + solve.substr(0, 3), Verdict::Refused, "the right moves in the wrong order"},
        {scorestest::longerSolve(0, 4).substr(0, 3 * 12), Verdict::NotSolved, "legal moves that stop short"},
        {std::string(3 * 1000, '1'), Verdict::Malformed, "more moves than a solve can have"},
    };
    for (const auto& c : cases) {
        const Verdict v = verifySolve(p, c.moves);
        EXPECT_EQ(v.kind, c.kind) << c.what << ": " << v.message;
        EXPECT_FALSE(v.message.empty()) << c.what;
    }
}

}  // namespace
