// The time-attack puzzles, parsed once from the stage texts embedded at build time.
#include "Puzzles.h"

#include <array>

#include "data/StageText.h"

namespace corvanta::scores {
namespace {

constexpr const char* kStageTexts[kPuzzleCount] = {
#include "TimeAttackTexts.inc"
};

constexpr const char* kBoardNames[kPuzzleCount] = {"taeasy", "tamedium", "tahard", "tavhard"};

// The shortest solves, proven by the solver (the puzzle tests check this table).
constexpr int kOptimum[kPuzzleCount] = {8, 16, 28, 44};

const std::array<Puzzle, kPuzzleCount>& puzzles() {
    static const std::array<Puzzle, kPuzzleCount> all = [] {
        std::array<Puzzle, kPuzzleCount> out{};
        for (int i = 0; i < kPuzzleCount; ++i) {
            out[i].board = kBoardNames[i];
            out[i].difficulty = i;
            out[i].optimum = kOptimum[i];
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
