// The endless generator: a board shape from arms, corner blocks, cut corners and centre
// holes, coloured by one of eight patterns under a random renaming of the colours, with
// a few blanks, a star value, and a scramble. Every random draw is random.below(n), made
// in a fixed order, so that one seed always gives the same board.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/GameLogicManager.h"

namespace {

constexpr int32_t kMarked = CellCode::Placeholder;
constexpr int32_t kOff = CellCode::NoCell;

// The eight colour patterns, rows top to bottom.
constexpr int32_t kPatterns[8][kBoardSize][kBoardSize] = {
    {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3},
     {4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6}},
    {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6},
     {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {{6, 1, 2, 3, 4, 5}, {5, 6, 1, 2, 3, 4}, {4, 5, 6, 1, 2, 3},
     {3, 4, 5, 6, 1, 2}, {2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6}},
    {{1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 1}, {3, 4, 5, 6, 1, 2},
     {4, 5, 6, 1, 2, 3}, {5, 6, 1, 2, 3, 4}, {6, 1, 2, 3, 4, 5}},
    {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {5, 6, 1, 2, 3, 4},
     {5, 6, 1, 2, 3, 4}, {3, 4, 5, 6, 1, 2}, {3, 4, 5, 6, 1, 2}},
    {{1, 1, 3, 3, 5, 5}, {2, 2, 4, 4, 6, 6}, {5, 5, 1, 1, 3, 3},
     {6, 6, 2, 2, 4, 4}, {3, 3, 5, 5, 1, 1}, {4, 4, 6, 6, 2, 2}},
    {{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6},
     {4, 4, 5, 5, 6, 6}, {3, 3, 2, 2, 1, 1}, {3, 3, 2, 2, 1, 1}},
    {{4, 1, 2, 2, 1, 4}, {1, 2, 3, 3, 2, 1}, {2, 3, 5, 6, 3, 2},
     {2, 3, 6, 5, 3, 2}, {1, 2, 3, 3, 2, 1}, {4, 1, 2, 2, 1, 4}},
};

bool inCentreBlock(int r, int c) { return (r == 2 || r == 3) && (c == 2 || c == 3); }

}  // namespace

void GameLogicManager::generateRandom(RandomSource& random) {
    borders = filledGrid(CellCode::NoCell);
    pieces = filledGrid(CellCode::NoCell);
    // The constructor zeroes these too; resetting here keeps a second run on the same
    // board from adding to the first run's holes and stars.
    numHoles = 0;
    starWorth = 0;
    determineBranch(random);
    determineLeaf(random);
    determineLeafCut(random);
    determineCenterHole(random);
    determinePatternNeo(random);
    determineColorOrder(random);
    determineBlankSpots(random);
    determineStarWorth();
    shuffle(random);
}

void GameLogicManager::determineBranch(RandomSource& random) {
    const int numArms = random.below(3) + 2;
    int order[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) std::swap(order[i], order[random.below(4)]);
    for (int k = 0; k < numArms; ++k) {
        switch (order[k]) {
            case 1:  // up: rows 0-2, columns 2-3
                for (int r = 0; r <= 2; ++r) pieces[r][2] = pieces[r][3] = kMarked;
                break;
            case 2:  // down: rows 3-5, columns 2-3
                for (int r = 3; r <= 5; ++r) pieces[r][2] = pieces[r][3] = kMarked;
                break;
            case 3:  // left: rows 2-3, columns 0-2
                for (int c = 0; c <= 2; ++c) pieces[2][c] = pieces[3][c] = kMarked;
                break;
            default:  // right: rows 2-3, columns 3-5
                for (int c = 3; c <= 5; ++c) pieces[2][c] = pieces[3][c] = kMarked;
                break;
        }
    }
    if (numArms != 2) return;
    // Two arms at a right angle: fill the inside corner of the L.
    auto marked = [this](int r, int c) { return pieces[r][c] == kMarked; };
    auto off = [this](int r, int c) { return pieces[r][c] == kOff; };
    if (marked(2, 2) && off(3, 3)) {
        pieces[1][1] = kMarked;
    } else if (marked(3, 3) && off(2, 2)) {
        pieces[4][4] = kMarked;
    } else if (marked(2, 3) && off(3, 2)) {
        pieces[1][4] = kMarked;
    } else if (marked(3, 2) && off(2, 3)) {
        pieces[4][1] = kMarked;
    }
}

void GameLogicManager::determineLeaf(RandomSource& random) {
    // Centre cell, then the top-left corner of the 2 x 2 leaf on its side.
    static constexpr int kLeaves[4][4] = {{2, 2, 0, 0}, {2, 3, 0, 4}, {3, 2, 4, 0}, {3, 3, 4, 4}};
    for (const auto& leaf : kLeaves) {
        if (pieces[leaf[0]][leaf[1]] != kMarked) continue;
        if (random.below(3) == 0) continue;
        for (int r = leaf[2]; r < leaf[2] + 2; ++r)
            for (int c = leaf[3]; c < leaf[3] + 2; ++c) pieces[r][c] = kMarked;
    }
}

void GameLogicManager::cutLeaf(RandomSource& random, int row1, int col1, int row2, int col2, int row3, int col3) {
    const int d = random.below(4);
    pieces[row1][col1] = kOff;
    pieces[row2][col2] = (d == 0 || d == 2) ? kMarked : kOff;
    pieces[row3][col3] = (d == 0 || d == 1) ? kMarked : kOff;
}

void GameLogicManager::cutLeafSmall(RandomSource& random, int row1, int col1, int row2, int col2) {
    if (random.below(2) == 0) {
        pieces[row1][col1] = kOff;
        pieces[row2][col2] = kOff;
    }
}

void GameLogicManager::determineLeafCut(RandomSource& random) {
    auto marked = [this](int r, int c) { return pieces[r][c] == kMarked; };
    auto off = [this](int r, int c) { return pieces[r][c] == kOff; };

    // One corner each: the arm cell on the top or bottom edge, the arm cell on the left
    // or right edge, the corner itself, and the corner's two neighbours (the one on the
    // corner's row first for the two-cell cuts' first test).
    struct Corner {
        int edgeA[2], edgeB[2], corner[2], cutFirst[2], cutSecond[2];  // three-cell cut
        int smallFirst[2], smallSecond[2];                             // two-cell cuts
    };
    static constexpr Corner kCorners[4] = {
        // top-left
        {{0, 2}, {2, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}},
        // bottom-right
        {{5, 3}, {3, 5}, {5, 5}, {5, 4}, {4, 5}, {4, 5}, {5, 4}},
        // top-right
        {{0, 3}, {2, 5}, {0, 5}, {1, 5}, {0, 4}, {1, 5}, {0, 4}},
        // bottom-left
        {{3, 0}, {5, 2}, {5, 0}, {5, 1}, {4, 0}, {5, 1}, {4, 0}},
    };

    for (const Corner& k : kCorners) {
        if (marked(k.edgeA[0], k.edgeA[1]) && marked(k.edgeB[0], k.edgeB[1]) &&
            marked(k.corner[0], k.corner[1])) {
            cutLeaf(random, k.corner[0], k.corner[1], k.cutFirst[0], k.cutFirst[1], k.cutSecond[0],
                    k.cutSecond[1]);
        }
    }
    for (const Corner& k : kCorners) {
        const bool a = marked(k.edgeA[0], k.edgeA[1]);
        const bool b = marked(k.edgeB[0], k.edgeB[1]);
        const bool cornerMarked = marked(k.corner[0], k.corner[1]);
        if (a && off(k.edgeB[0], k.edgeB[1]) && cornerMarked) {
            cutLeafSmall(random, k.corner[0], k.corner[1], k.smallFirst[0], k.smallFirst[1]);
        } else if (off(k.edgeA[0], k.edgeA[1]) && b && cornerMarked) {
            cutLeafSmall(random, k.corner[0], k.corner[1], k.smallSecond[0], k.smallSecond[1]);
        }
    }
}

void GameLogicManager::determineCenterHole(RandomSource& random) {
    if (getStageSize() <= 21) return;
    // Three cells that must all be marked, then the centre cell that may go.
    static constexpr int kTests[4][8] = {
        {1, 1, 2, 1, 1, 2, 2, 2},
        {3, 1, 4, 1, 4, 2, 3, 2},
        {3, 4, 4, 4, 4, 3, 3, 3},
        {2, 4, 1, 4, 1, 3, 2, 3},
    };
    for (const auto& t : kTests) {
        if (pieces[t[0]][t[1]] != kMarked || pieces[t[2]][t[3]] != kMarked ||
            pieces[t[4]][t[5]] != kMarked) {
            continue;
        }
        if (random.below(3) == 0) {
            pieces[t[6]][t[7]] = kOff;
            ++numHoles;
        }
    }
}

void GameLogicManager::determinePatternNeo(RandomSource& random) {
    const int p = random.below(8);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (pieces[r][c] != kOff) pieces[r][c] = kPatterns[p][r][c];
    // Stripes and big blocks are easier to restore.
    if (p == 0 || p == 1 || p == 6) starWorth -= 1;
}

void GameLogicManager::determineColorOrder(RandomSource& random) {
    int perm[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) std::swap(perm[i], perm[random.below(6)]);
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (pieces[r][c] == kOff) continue;
            const int32_t code = pieces[r][c];
            // After the pattern step every cell holds 1 to 6.
            if (code >= 1 && code <= 6) pieces[r][c] = perm[code - 1];
            borders[r][c] = pieces[r][c];
        }
    }
}

void GameLogicManager::addBlankSpot(RandomSource& random) {
    bool any = false;
    for (const auto& row : pieces)
        for (int32_t code : row) any = any || (code != kOff && code != CellCode::Empty);
    if (!any) return;  // nothing left to blank: never loop for ever
    int r, c;
    do {
        r = random.below(kBoardSize);
        c = random.below(kBoardSize);
    } while (pieces[r][c] == kOff || pieces[r][c] == CellCode::Empty);
    pieces[r][c] = CellCode::Empty;
    borders[r][c] = CellCode::Empty;
}

void GameLogicManager::determineBlankSpots(RandomSource& random) {
    bool any = false;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) any = any || (pieces[r][c] != kOff && !inCentreBlock(r, c));
    if (any) {
        int r, c;
        do {
            r = random.below(kBoardSize);
            c = random.below(kBoardSize);
        } while (pieces[r][c] == kOff || inCentreBlock(r, c));
        pieces[r][c] = CellCode::Empty;
        borders[r][c] = CellCode::Empty;
    }

    const int t = random.below(3);
    const int size = getStageSize();
    if (t == 0 && size > 15) {
        addBlankSpot(random);
        if (size >= 25 && random.below(4) == 0) addBlankSpot(random);
    }
    for (int i = 0; i < numHoles; ++i) addBlankSpot(random);
}

void GameLogicManager::determineStarWorth() {
    const float size = static_cast<float>(getStageSize());
    const float blanks = static_cast<float>(getNumEmptySpots());
    float x = size / 4.0f - (blanks - 1.0f) + static_cast<float>(starWorth);
    x = std::clamp(x, 2.0f, 9.0f);
    starWorth = static_cast<int32_t>(std::lround(x));
}

void GameLogicManager::scramble(RandomSource& random, bool piecesOnly) {
    auto takesPart = [&](int32_t code) { return piecesOnly ? code > 0 : code != kOff; };
    for (int pass = 0; pass < 3; ++pass) {
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                if (!takesPart(pieces[r][c])) continue;
                // The visited position itself qualifies, so the loop ends.
                int rr, cc;
                do {
                    rr = random.below(kBoardSize);
                    cc = random.below(kBoardSize);
                } while (!takesPart(pieces[rr][cc]));
                std::swap(pieces[r][c], pieces[rr][cc]);
            }
        }
    }
}

void GameLogicManager::shuffle(RandomSource& random) { scramble(random, false); }
