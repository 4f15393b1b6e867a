#include "Solutions.h"

#include <stdexcept>

#include "StageCheck.h"
#include "core/Solver.h"

namespace loadrun {
namespace {

const char* const kBoards[] = {"taeasy", "tamedium", "tahard", "tavhard"};

// The move that undoes `m`: from the cell the piece moved to, back the other way.
move_record::Move undo(const move_record::Move& m) {
    switch (m.direction) {
        case Direction::Left: return {m.row, m.col - 1, Direction::Right};
        case Direction::Right: return {m.row, m.col + 1, Direction::Left};
        case Direction::Up: return {m.row - 1, m.col, Direction::Down};
        default: return {m.row + 1, m.col, Direction::Up};
    }
}

}  // namespace

std::vector<Puzzle> loadPuzzles(const std::string& stagesDir) {
    std::vector<Puzzle> puzzles;
    for (int i = 0; i < 4; ++i) {
        Puzzle p;
        p.board = kBoards[i];
        const std::string path = stagesDir + "/ta" + std::to_string(i) + ".dat";
        const auto text = stagecheck::readText(path);
        if (!text) throw std::runtime_error("cannot read " + path);
        const std::string fault = stagecheck::parseStrict(*text, p.borders, p.pieces);
        if (!fault.empty()) throw std::runtime_error(path + ": " + fault);
        const solver::Result r = solver::solve(p.borders, p.pieces, stagecheck::tableOptions());
        if (r.moves.empty()) throw std::runtime_error(path + ": no solution found");
        for (const solver::Move& m : r.moves) p.solution.push_back({m.row, m.col, m.direction});
        if (!move_record::replay(p.borders, p.pieces, p.solution).solved) {
            throw std::runtime_error(path + ": the solution does not replay");
        }
        puzzles.push_back(std::move(p));
    }
    return puzzles;
}

int maxPairs(const Puzzle& puzzle) {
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
        const int here = pairs / n + (i < pairs % n ? 1 : 0);
        for (int k = 0; k < here; ++k) {
            moves.push_back(undo(m));
            moves.push_back(m);
        }
    }
    return moves;
}

}  // namespace loadrun
