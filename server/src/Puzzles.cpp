// The time-attack puzzles, parsed once from the stage texts embedded at build time.
#include "Puzzles.h"

#include <array>

#include "data/GameTables.h"
#include "data/StageText.h"

namespace corvanta::scores {
namespace {

constexpr const char* kStageTexts[kPuzzleCount] = {
#include "TimeAttackTexts.inc"
};

// The board names and the shortest solves come from the game's table (the puzzle tests
// check the shortest solves with the solver).
static_assert(game_tables::kTimeAttackBoards.size() == kPuzzleCount);

const std::array<Puzzle, kPuzzleCount>& puzzles() {
    static const std::array<Puzzle, kPuzzleCount> all = [] {
        std::array<Puzzle, kPuzzleCount> out{};
        for (int i = 0; i < kPuzzleCount; ++i) {
            const game_tables::TimeAttackBoard& row = game_tables::kTimeAttackBoards[static_cast<size_t>(i)];
            out[i].board = row.board;
            out[i].difficulty = row.difficulty;
            out[i].optimum = row.fewestMoves;
            stage_text::parse(kStageTexts[i], out[i].borders, out[i].pieces);
        }
        return out;
    }();
    return all;
}

}  // namespace

const Puzzle* findPuzzle(std::string_view board) {
    for (const Puzzle& p : puzzles())
        if (board == p.board) return &p;
    return nullptr;
}

const Puzzle& puzzle(int difficulty) { return puzzles().at(static_cast<size_t>(difficulty)); }

}  // namespace corvanta::scores
