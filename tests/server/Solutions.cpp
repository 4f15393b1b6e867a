#include "Solutions.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Puzzles.h"
#include "core/GameLogicManager.h"
#include "core/MoveRecord.h"
#include "core/Solver.h"

namespace scorestest {
namespace {

std::vector<move_record::Move> solve(int difficulty) {
    const corvanta::scores::Puzzle& p = corvanta::scores::puzzle(difficulty);
    const solver::Result r = solver::solve(p.borders, p.pieces);
    if (r.status != solver::Status::Optimal) throw std::runtime_error("the solver found no proven optimum");
    return r.moves;
}

const std::vector<move_record::Move>& solution(int difficulty) {
    static std::array<std::vector<move_record::Move>, 4> cache;
    static std::array<std::once_flag, 4> once;
    std::call_once(once.at(difficulty), [&] { cache[difficulty] = solve(difficulty); });
    return cache[difficulty];
}

}  // namespace

const std::string& shortestSolve(int difficulty) {
    static std::array<std::string, 4> text;
    static std::array<std::once_flag, 4> once;
    std::call_once(once.at(difficulty), [&] { text[difficulty] = move_record::encode(solution(difficulty)); });
    return text[difficulty];
}

std::string longerSolve(int difficulty, int pairs) {
    // The first move of the shortest solve, undone and made again: the board is where it
    // was after each pair.
    const std::vector<move_record::Move>& best = solution(difficulty);
    const move_record::Move first = best.front();
    const move_record::Move undo = move_record::undo(first);
    std::vector<move_record::Move> moves;
    for (int i = 0; i < pairs; ++i) {
        moves.push_back(first);
        moves.push_back(undo);
    }
    moves.insert(moves.end(), best.begin(), best.end());
    return move_record::encode(moves);
}

}  // namespace scorestest
