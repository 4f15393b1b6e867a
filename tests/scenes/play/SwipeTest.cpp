// Swipes into moves: the threshold, the axis rule, where a swipe may start, refused
// moves, and the piece's travel and landing feedback.
#include "PlayTestSupport.h"

namespace playtest {
namespace {

using engine::Sprite;

struct SwipeCase {
    const char* name;
    Vec2 d;
    int row, col;  // where the piece of (2,2) ends
};

class SwipeThreshold : public PlayTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeThreshold, MovesOnlyBeyondFifteenUnitsAlongTheMainAxis) {
    const SwipeCase& c = GetParam();
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    swipe(game, 2, 2, c.d);
    env.step(0.5f);
    EXPECT_EQ(game->gameLogic->pieces[c.row][c.col], 1);
    const bool moved = c.row != 2 || c.col != 2;
    EXPECT_EQ(buzzes(), moved ? 1 : 0);
    EXPECT_EQ(game->pieceSprites[c.row][c.col]->getPosition(), Game::cellCenter(c.row, c.col));
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeThreshold,
    ::testing::Values(SwipeCase{"right15", {15, 0}, 2, 2}, SwipeCase{"right15_9", {15.9f, 0}, 2, 2},
                      SwipeCase{"right16", {16, 0}, 2, 3}, SwipeCase{"left16", {-16, 0}, 2, 1},
                      SwipeCase{"left15_9", {-15.9f, 0}, 2, 2}, SwipeCase{"up16", {0, 16}, 1, 2},
                      SwipeCase{"down16", {0, -16}, 3, 2}, SwipeCase{"down15_9", {0, -15.9f}, 2, 2},
                      SwipeCase{"tieUpRight", {40, 40}, 1, 2}, SwipeCase{"tieUpLeft", {-40, 40}, 1, 2},
                      SwipeCase{"tieDown", {40, -40}, 3, 2}, SwipeCase{"mostlyRight", {16, 15}, 2, 3},
                      SwipeCase{"mostlyUp", {15, 16}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class Swipe : public PlayTest {};

TEST_F(Swipe, StartingOutsideEveryCellMovesNothing) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    const Vec2 noCell = cellPoint(game, 2, 0);                                  // a position without a cell
    const Vec2 gap = (cellPoint(game, 2, 1) + cellPoint(game, 2, 2)) * 0.5f;   // between two targets
    for (Vec2 from : {noCell, gap}) {
        env.press(from);
        env.release(from + Vec2(200, 0));
        env.step(0.5f);
        EXPECT_EQ(game->gameLogic->pieces[2][2], 1);
        EXPECT_TRUE(env.audio.effects.empty());
    }
}

TEST_F(Swipe, RefusedMovesGiveNoSoundAndNoAnimation) {
    // (0,0) at the top-left corner of the grid, (1,0) below it next to another piece.
    const char* targets =
        "3 0 . . . ."
        "0 0 . . . ."
        ". . . . . ."
        ". . . . . ."
        ". . . . . ."
        ". . . . . .";
    const char* pieces =
        "1 0 . . . ."
        "2 3 . . . ."
        ". . . . . ."
        ". . . . . ."
        ". . . . . .";
    addStage(5, targets, pieces);
    Game* game = startStage(5);
    const Grid before = game->gameLogic->pieces;
    struct Refused {
        int row, col;
        Dir dir;
    };
    for (Refused r : {Refused{0, 0, Dir::Up}, Refused{0, 0, Dir::Left}, Refused{0, 0, Dir::Down},
                      Refused{1, 0, Dir::Right}, Refused{1, 1, Dir::Right}, Refused{1, 1, Dir::Down}}) {
        Sprite* sprite = game->pieceSprites[r.row][r.col];
        const Vec2 place = sprite->getPosition();
        const float scale = sprite->getScale();
        swipe(game, r.row, r.col, r.dir);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << r.row << "," << r.col;
        EXPECT_EQ(sprite->getPosition(), place);
        EXPECT_EQ(sprite->getScale(), scale);
        EXPECT_EQ(game->touchStart, Vec2(-1, -1));
        EXPECT_FALSE(game->swipeCell().valid());
    }
    EXPECT_EQ(game->gameLogic->pieces, before);
    EXPECT_TRUE(env.audio.effects.empty());
}

TEST_F(Swipe, WrongSpotTravelsInTimeAndShrinksWithABuzz) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    Sprite* piece = game->pieceSprites[2][2];
    EXPECT_FLOAT_EQ(piece->getScale(), 0.7f);  // settled off its target
    swipe(game, 2, 2, Dir::Right);             // the release frame runs 1/60 s of the travel
    EXPECT_EQ(game->pieceSprites[2][3], piece);
    EXPECT_EQ(game->pieceSprites[2][2], nullptr);
    env.step(0.15f - kFrame);
    EXPECT_LT(piece->getPositionX(), Game::cellCenter(2, 3).x);
    env.step(0.016f);  // 0.166 s since the move began
    EXPECT_EQ(piece->getPosition(), Game::cellCenter(2, 3));
    EXPECT_FLOAT_EQ(piece->getScale(), 0.875f);
    EXPECT_EQ(buzzes(), 1);
    EXPECT_EQ(chimes(), 0);
    env.step(0.22f);
    EXPECT_FLOAT_EQ(piece->getScale(), 0.7f);
}

TEST_F(Swipe, RightSpotBouncesWithAChimeAndAFireworkOfItsColour) {
    addStage(5, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startStage(5);
    Sprite* piece = game->pieceSprites[2][1];
    swipe(game, 2, 1, Dir::Right);
    env.step(0.166f - kFrame);
    EXPECT_EQ(piece->getPosition(), Game::cellCenter(2, 2));
    EXPECT_EQ(chimes(), 1);
    EXPECT_EQ(buzzes(), 0);
    int particles = 0;
    for (engine::Node* child : game->boardLayer->getChildren()) {
        if (child->getLocalZOrder() == 99) {
            ++particles;
            EXPECT_EQ(child->getColor(), DataManager::getPieceColor(2));
        }
    }
    EXPECT_EQ(particles, 24);
    env.step(0.05f);
    EXPECT_NEAR(piece->getScale(), 0.65f, 0.01f);
    env.step(0.22f);
    EXPECT_FLOAT_EQ(piece->getScale(), 0.875f);
    EXPECT_FALSE(game->busy);
}

TEST_F(Swipe, PieceSwipedOnBeforeItArrivesEndsOnItsLastCellWithOneFeedback) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    Sprite* piece = game->pieceSprites[2][2];
    swipe(game, 2, 2, Dir::Right);  // to (2,3) ...
    swipe(game, 2, 3, Dir::Down);   // ... and on to (3,3) before it got there
    EXPECT_EQ(game->pieceSprites[2][3], nullptr);
    EXPECT_EQ(game->pieceSprites[3][3], piece);
    env.step(0.5f);
    EXPECT_EQ(piece->getPosition(), Game::cellCenter(3, 3));
    EXPECT_FLOAT_EQ(piece->getScale(), 0.7f);
    EXPECT_EQ(buzzes(), 1);
}

TEST_F(Swipe, ASwipeHeldThroughAQuestionIsForgottenWhenPlayResumes) {
    Game* game = startGenerated(GameMode::Endless, SceneEntry::Direct, false);
    const OneMove m = arrangeOneMoveFromSolved(game);
    env.step(kEntrance);
    const Grid before = game->gameLogic->pieces;
    auto* touches = env.director()->getEventDispatcher();
    touches->dispatchTouchBegan(1, cellPoint(game, m.row, m.col));  // one finger on a piece
    env.frame();
    ASSERT_TRUE(game->swipeCell().valid());
    tapNode(game->btnRetry);  // another finger asks to skip
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    touches->dispatchTouchEnded(1, cellPoint(game, m.row, m.col));  // ignored while the question is open
    env.frame();
    answer(box, false);
    EXPECT_FALSE(game->busy);
    // A swipe from outside the board, ending where the held swipe would have solved it.
    env.press(Vec2(5, 5));
    env.release(cellPoint(game, m.row, m.col) + delta(m.dir));
    env.step(0.5f);
    EXPECT_EQ(game->gameLogic->pieces, before);
    EXPECT_FALSE(game->busy);
}

}  // namespace
}  // namespace playtest
