// The hints: stage 1's swipe arrow and its two steps, stage 2's goal, and none elsewhere.
#include <set>

#include "PlayTestSupport.h"

namespace playtest {
namespace {

// The real first stage: a piece of colour 3 at (3,1), its target at (3,3).
const char* kStage1Targets =
    ". . . . . ."
    ". . . . . ."
    ". 0 0 0 . ."
    ". 0 0 3 . ."
    ". 0 0 0 . ."
    ". . . . . .";
const char* kStage1Pieces =
    ". . . . . ."
    ". . . . . ."
    ". 0 0 0 . ."
    ". 3 0 0 . ."
    ". 0 0 0 . ."
    ". . . . . .";

class Hints : public PlayTest {
protected:
    // The labels of mainLayer other than the moves and stage labels.
    static std::vector<engine::Label*> hintLabels(Game* game) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : game->mainLayer->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label != game->lblMoves && label != game->lblStage) out.push_back(label);
        }
        return out;
    }
    static bool inBoard(Game* game, engine::Node* node) {
        for (engine::Node* child : game->boardLayer->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }
};

TEST_F(Hints, StageOneArrowStepsAndTickAreRemovedOnSolve) {
    addStage(1, kStage1Targets, kStage1Pieces);
    Game* game = startStage(1, SceneEntry::StageSelectToPlay, false);  // one frame has run
    const auto labels = hintLabels(game);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "Swipe to move the large colored piece");
    EXPECT_EQ(labels[0]->getPosition(), Vec2(0, 0.15f * 1920));
    EXPECT_EQ(game->tutorialStep, 11);
    engine::Sprite* arrow = game->tutArrow;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), 99);
    EXPECT_TRUE(inBoard(game, arrow));

    // Up and in, along, down and out, back to the start.
    const Vec2 s(-243, -81);
    auto expectArrowAt = [&](Vec2 p, float tolerance) {
        EXPECT_NEAR(arrow->getPositionX(), p.x, tolerance);
        EXPECT_NEAR(arrow->getPositionY(), p.y, tolerance);
    };
    env.step(0.35f - kFrame);
    expectArrowAt(s + Vec2(0, 15), 1e-3f);
    EXPECT_EQ(arrow->getOpacity(), 255);
    env.step(0.725f);
    expectArrowAt(s + Vec2(146, 15), 1e-3f);
    env.step(0.34f);
    expectArrowAt(s + Vec2(146, 0), 0.5f);
    EXPECT_LT(arrow->getOpacity(), 10);
    env.step(0.02f);  // the next pass has begun at the start
    expectArrowAt(s, 0.5f);

    swipe(game, 3, 1, Dir::Left);  // refused: no cell there
    EXPECT_EQ(game->tutorialStep, 11);
    EXPECT_EQ(game->tutTick, nullptr);

    swipe(game, 3, 1, Dir::Right);
    EXPECT_EQ(game->tutorialStep, 12);
    EXPECT_EQ(game->tutArrow, arrow);
    EXPECT_EQ(arrow->getPosition().x, -81);  // restarted from (3,2)
    engine::Sprite* tick = game->tutTick;
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(inBoard(game, tick));
    EXPECT_EQ(tick->getLocalZOrder(), 99);
    EXPECT_NEAR(tick->getPositionX(), 162, 1e-3f);
    EXPECT_NEAR(tick->getPositionY(), 162, 0.1f);  // one frame of its bobbing has run
    EXPECT_LT(tick->getOpacity(), 10);
    env.step(0.85f - kFrame);
    EXPECT_NEAR(tick->getPositionY(), 182, 1e-3f);
    EXPECT_EQ(tick->getOpacity(), 255);
    EXPECT_EQ(labels[0]->getOpacity(), 255);  // faded in over 1.65 s

    swipe(game, 3, 2, Dir::Right);
    EXPECT_EQ(game->tutorialStep, 12);  // further moves leave the second step in place
    env.step(0.2f);                     // lands: solved
    EXPECT_EQ(game->tutArrow, nullptr);
    EXPECT_EQ(game->tutTick, nullptr);
    EXPECT_FALSE(inBoard(game, arrow));
    EXPECT_FALSE(inBoard(game, tick));
}

TEST_F(Hints, StageOneShowsItsHintAgainOnRetry) {
    addStage(1, kStage1Targets, kStage1Pieces);
    Game* game = startStage(1);
    swipe(game, 3, 1, Dir::Right);
    tapNode(game->btnRetry);
    env.step(0.7f);
    Game* again = current();
    ASSERT_NE(again, game);
    EXPECT_EQ(again->tutorialStep, 11);
    EXPECT_NE(again->tutArrow, nullptr);
    EXPECT_EQ(again->tutTick, nullptr);
    EXPECT_EQ(hintLabels(again).size(), 1u);
}

TEST_F(Hints, StageTwoShowsItsGoal) {
    addStage(2, kOneMoveTargets, kOneMovePieces);
    addStage(3, kCrossTargets, kCrossPieces);
    Game* game = startStage(2);
    const auto labels = hintLabels(game);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "Move all colored pieces to\ntheir respective colored dots");
    EXPECT_EQ(labels[0]->getPosition(), Vec2(0, 0.215f * 1920));
    EXPECT_EQ(game->tutorialStep, 21);
    EXPECT_EQ(game->tutArrow, nullptr);
    swipe(game, 2, 1, Dir::Right);
    env.step(0.2f);
    EXPECT_TRUE(game->busy);  // solved, with nothing to remove
    EXPECT_EQ(data()->curStage, 3);
}

TEST_F(Hints, NoHintOnStageThreeEndlessOrTimeAttack) {
    addStage(3, kCrossTargets, kCrossPieces);
    addTimeAttack(0, kCrossTargets, kCrossPieces);
    for (int mode : {GameMode::Stage, GameMode::Endless, GameMode::TimeAttack}) {
        Game* game = mode == GameMode::Stage        ? startStage(3)
                     : mode == GameMode::TimeAttack ? startTimeAttack(0)
                                                    : startGenerated(GameMode::Endless);
        EXPECT_EQ(game->tutorialStep, 0) << mode;
        EXPECT_EQ(game->tutArrow, nullptr);
        EXPECT_TRUE(hintLabels(game).empty()) << mode;
    }
}

}  // namespace
}  // namespace playtest
