/*
 * Turns stage files into solved puzzles and stretches their solutions into longer move lists.
 * loadPuzzles parses, solves and replays each board and throws at the first fault, so a returned
 * list covers the whole table in its order. padded then lengthens one solution within the limit
 * maxPairs sets.
 */
#include "Solutions.h"

#include <stdexcept>

#include "StageCheck.h"
#include "core/Solver.h"
#include "data/GameTables.h"

namespace loadrun {

std::vector<Puzzle> loadPuzzles(const std::string& stagesDir) {
    std::vector<Puzzle> puzzles;
    for (const game_tables::TimeAttackBoard& board : game_tables::kTimeAttackBoards) {
        Puzzle p;
        p.board = board.board;
        const std::string path = stagesDir + "/ta" + std::to_string(board.difficulty) + ".dat";
        const auto text = stagecheck::readText(path);
        if (!text) throw std::runtime_error("cannot read " + path);
        const std::string fault = stagecheck::parseStrict(*text, p.borders, p.pieces);
        if (!fault.empty()) throw std::runtime_error(path + ": " + fault);
        const solver::Result r = solver::solve(p.borders, p.pieces, stagecheck::tableOptions());
        if (r.moves.empty()) throw std::runtime_error(path + ": no solution found");
        p.solution = r.moves;
        if (!move_record::replay(p.borders, p.pieces, p.solution).solved) {
            throw std::runtime_error(path + ": the solution does not replay");
        }
        puzzles.push_back(std::move(p));
    }
    return puzzles;
}

int maxPairs(const Puzzle& puzzle) {
    // Halved because each pair adds two moves.
    return (move_record::kMaxMoves - static_cast<int>(puzzle.solution.size())) / 2;
}

std::vector<move_record::Move> padded(const Puzzle& puzzle, int pairs) {
    if (pairs > maxPairs(puzzle)) pairs = maxPairs(puzzle);
    const int n = static_cast<int>(puzzle.solution.size());
    std::vector<move_record::Move> moves;
    moves.reserve(n + 2 * pairs);
    for (int i = 0; i < n; ++i) {
        const move_record::Move& m = puzzle.solution[i];
        moves.push_back(m);
        // Spreads the pairs evenly, earlier moves taking the remainder: 6 pairs over 4 moves give
        // 2, 2, 1 and 1.
        const int here = pairs / n + (i < pairs % n ? 1 : 0);
        for (int k = 0; k < here; ++k) {
            // Undoing and repeating m returns to the position just after m, so the next move still
            // fits.
            moves.push_back(move_record::undo(m));
            moves.push_back(m);
        }
    }
    return moves;
}

}  // namespace loadrun
