// Blind and re-blind: the hidden side of the board is grey until the right piece sits in
// the right place, and takes its colour within 0.25 s of a landing that reveals it.
#include "PlayTestSupport.h"

namespace playtest {
namespace {

// Tests compare sprites with this exact colour, so a tint still in progress fails.
const Color3B kGrey(175, 175, 175);
// Travel of 0.165 s, tint of 0.25 s and 0.01 s to spare: 0.425 s after a move starts, its colours
// have settled.
constexpr float kLandAndTint = 0.165f + 0.25f + 0.01f;

// Boards of the two shapes with fixed colours.
const char* kBlindTargets =
    "1 2 3 5 6 ."
    "7 0 1 2 3 ."
    "5 6 0 7 1 ."
    "2 3 5 0 6 ."
    "7 1 2 3 5 ."
    ". . . . . .";
// Unlike the full 5 x 5 blind board, this one has no cells at the four corners of the block.
const char* kReBlindTargets =
    ". 2 3 5 . ."
    "7 1 0 2 3 ."
    "5 6 1 7 1 ."
    "2 3 0 6 6 ."
    ". 1 2 3 . ."
    ". . . . . .";

using MemoryModes = PlayTest;

// The board is generated, so the expected colours are worked out from its own grids instead of a
// fixed layout.
TEST_F(MemoryModes, BlindPiecesAreGreyUnlessRightOrOnAnEmptyTarget) {
    Game* game = startGenerated(GameMode::Blind, SceneEntry::TitleToPlay, false);
    env.step(kLandAndTint);  // the initial placements land and tint while the board slides in
    const Grid& b = game->gameLogic->borders;
    const Grid& p = game->gameLogic->pieces;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            if (b[r][c] >= 0) {
                EXPECT_EQ(game->borderSprites[r][c]->getColor(), DataManager::getPieceColor(b[r][c]));
            }
            if (p[r][c] <= 0) continue;
            // A 3 on target 3 or on an empty target (0) shows its colour; a 3 on target 5 is grey.
            const bool shown = p[r][c] == b[r][c] || b[r][c] == 0;
            EXPECT_EQ(game->pieceSprites[r][c]->getColor(), shown ? DataManager::getPieceColor(p[r][c]) : kGrey)
                << r << "," << c;
        }
    }
}

TEST_F(MemoryModes, BlindPieceShowsItsColourOnAnEmptyTargetAndOnItsOwn) {
    Game* game = startGenerated(GameMode::Blind, SceneEntry::TitleToPlay, false);
    // The solution with the pieces of (0,2) and (1,2) swapped.
    const char* pieces =
        "1 2 1 5 6 ."
        "7 0 3 2 3 ."
        "5 6 0 7 1 ."
        "2 3 5 0 6 ."
        "7 1 2 3 5 ."
        ". . . . . .";
    arrangeBoth(game, grid(kBlindTargets), grid(pieces));
    env.step(kEntrance);
    // Held as pointers because the sprites travel with their pieces, while the cell that finds
    // them changes with each move.
    engine::Sprite* three = game->pieceSprites[1][2];
    engine::Sprite* one = game->pieceSprites[0][2];
    EXPECT_EQ(three->getColor(), kGrey);
    EXPECT_EQ(one->getColor(), kGrey);
    EXPECT_EQ(game->pieceSprites[0][0]->getColor(), DataManager::getPieceColor(1));  // right from the start
    // The swipe has already run one frame, so the first step ends just at the landing, before the
    // tint has changed anything. The second outlasts the 0.25 s tint. The pair holds both colours.
    auto colourAfterLanding = [&](engine::Sprite* sprite) {
        env.step(0.165f - kFrame);
        const Color3B atLanding = sprite->getColor();
        env.step(0.25f + 0.01f);
        return std::make_pair(atLanding, sprite->getColor());
    };

    swipe(game, 1, 2, Dir::Left);  // onto (1,1), which must end empty
    auto [before, after] = colourAfterLanding(three);
    EXPECT_EQ(before, kGrey);
    EXPECT_EQ(after, DataManager::getPieceColor(3));
    // The colour shows on an empty target, yet the landing buzzes: only a piece on its own target
    // chimes.
    EXPECT_EQ(buzzes(), 1);

    swipe(game, 0, 2, Dir::Down);  // onto its own target
    EXPECT_EQ(colourAfterLanding(one).second, DataManager::getPieceColor(1));
    EXPECT_EQ(chimes(), 1);

    // The 1 has to leave (1,2) first, since the 3 then slides from (1,1) into that cell. Both end
    // where they began, each on the other's target, and turn grey again.
    swipe(game, 1, 2, Dir::Up);  // off it again, onto another colour's target
    EXPECT_EQ(colourAfterLanding(one).second, kGrey);
    swipe(game, 1, 1, Dir::Right);
    EXPECT_EQ(colourAfterLanding(three).second, kGrey);
    // In blind mode the targets keep their colours whatever the pieces do; only pieces are hidden.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(game->borderSprites[r][c]->getColor(), DataManager::getPieceColor(grid(kBlindTargets)[r][c]));
        }
    }
}

TEST_F(MemoryModes, ReBlindTargetsAreGreyUntilTheirPieceArrivesAndEmptyTargetsNever) {
    Game* game = startGenerated(GameMode::ReBlind, SceneEntry::TitleToPlay, false);
    // The solution with the piece of (1,1) on the empty target (1,2) and the pieces of
    // (4,1) and (4,2) swapped.
    const char* pieces =
        ". 2 3 5 . ."
        "7 0 1 2 3 ."
        "5 6 1 7 1 ."
        "2 3 0 6 6 ."
        ". 2 1 3 . ."
        ". . . . . .";
    const Grid b = grid(kReBlindTargets);
    arrangeBoth(game, b, grid(pieces));
    const Color3B nearWhite = DataManager::getPieceColor(0);
    // Checks the whole board, with (1,1) as the one target whose state differs between calls.
    auto expectTargets = [&](bool oneOneShown) {
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (b[r][c] < 0) continue;
                Color3B expected = DataManager::getPieceColor(b[r][c]);
                if (b[r][c] == 0) expected = nearWhite;
                // Targets (4,1) and (4,2) want 1 and 2 but hold 2 and 1, so they stay grey
                // throughout. Target (1,1) wants the 1 that starts beside it on (1,2).
                if ((r == 4 && (c == 1 || c == 2)) || (r == 1 && c == 1 && !oneOneShown)) expected = kGrey;
                EXPECT_EQ(game->borderSprites[r][c]->getColor(), expected) << r << "," << c;
                // Pieces always show their colour here, the reverse of blind mode, even on a wrong
                // target.
                if (game->pieceSprites[r][c]) {
                    EXPECT_EQ(game->pieceSprites[r][c]->getColor(),
                              DataManager::getPieceColor(game->gameLogic->pieces[r][c]));
                }
            }
        }
    };
    env.step(kEntrance);
    expectTargets(false);

    swipe(game, 1, 2, Dir::Left);  // its piece arrives: the target shows
    // One frame less than the full time, as the swipe has run it already.
    env.step(0.165f + 0.25f + 0.01f - kFrame);
    expectTargets(true);
    EXPECT_EQ(chimes(), 1);
    swipe(game, 1, 1, Dir::Right);  // and leaves again
    env.step(0.165f + 0.25f + 0.01f - kFrame);
    expectTargets(false);
}

TEST_F(MemoryModes, ShowTheirHintsAndOfferAnotherBoardWhenSolved) {
    struct Case {
        int mode;
        const char* hint;
    };
    for (Case c : {Case{GameMode::Blind, "Can you solve this ?"}, Case{GameMode::ReBlind, "A test of memory, Corvanta style"}}) {
        Game* game = startGenerated(c.mode, SceneEntry::TitleToPlay, false);
        // Set up before the entrance runs; the returned move is the single swipe that solves the
        // board.
        const OneMove m = arrangeOneMoveFromSolved(game);
        env.step(kEntrance);
        EXPECT_EQ(game->tutorialStep, 91);
        // Without this flag the loop would pass silently if no label carried the hint.
        bool hinted = false;
        for (engine::Node* child : game->mainLayer->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString() == c.hint) {
                hinted = true;
                EXPECT_EQ(label->getPosition(), Vec2(0, 0.315f * 1920));
            }
        }
        EXPECT_TRUE(hinted) << c.mode;
        swipe(game, m.row, m.col, m.dir);
        env.step(0.2f);
        GenericMessageBoxSmall* box = openBox(game);
        ASSERT_NE(box, nullptr);
        // Accepting does not start a new board by itself: it opens the skip question, and only OK
        // there replaces the scene, in the same mode.
        answer(box, true);
        GenericMessageBoxSmall* skip = openBox(game);
        ASSERT_NE(skip, nullptr);
        answer(skip, true);
        env.step(0.7f);
        ASSERT_NE(current(), nullptr);
        EXPECT_NE(current(), game) << c.mode;
        EXPECT_EQ(data()->mode, c.mode);
    }
}

}  // namespace
}  // namespace playtest
