// The blind and re-blind generators: a fixed shape inside the 5 x 5 block at the top
// left, random colours 1, 2, 3, 5, 6 and 7, and a scramble of the colour pieces among
// themselves (empty cells stay where they are).
#include "core/GameLogicManager.h"

namespace {

int drawColor(RandomSource& random) {
    int c = random.below(6) + 1;
    if (c > 3) ++c;  // colour 4 is not used in these modes
    return c;
}

enum class Shape { Blind, ReBlind };

int32_t shapeCode(RandomSource& random, Shape shape, int r, int c) {
    if (r > 4 || c > 4) return CellCode::NoCell;
    const bool diagonal = (r == 1 && c == 1) || (r == 2 && c == 2) || (r == 3 && c == 3);
    const bool middle = c == 2 && (r == 1 || r == 3);
    const bool corner = (r == 0 || r == 4) && (c == 0 || c == 4);
    if (shape == Shape::Blind) return diagonal ? CellCode::Empty : drawColor(random);
    if (corner) return CellCode::NoCell;
    return middle ? CellCode::Empty : drawColor(random);
}

}  // namespace

void GameLogicManager::generateForBlindMode(RandomSource& random) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            pieces[r][c] = borders[r][c] = shapeCode(random, Shape::Blind, r, c);
        }
    }
    scramble(random, true);
}

void GameLogicManager::generateForReBlindMode(RandomSource& random) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            pieces[r][c] = borders[r][c] = shapeCode(random, Shape::ReBlind, r, c);
        }
    }
    scramble(random, true);
}
