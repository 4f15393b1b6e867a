// The play scene on screens of both shapes, and its relayout when the device turns.
#include "PlayTestSupport.h"

namespace playtest {
namespace {

class Landscape : public PlayTest {
protected:
    Landscape() : PlayTest(1920, 1080) {}
    // The cover is up, the window turns, the scene lays itself out again.
    void turn(Game* game, float width, float height) {
        game->onScreenWillRotate();
        env.setFrameSize(width, height);
        game->onScreenRotate(int(width), int(height));
    }
    void expectLaidOutFor(Game* game) {
        const engine::Size size = env.visibleSize();
        const Vec2 centre(size.width / 2, size.height / 2);
        EXPECT_EQ(game->background->getPosition(), centre);
        EXPECT_EQ(game->background->getScaleX(), size.width);
        EXPECT_EQ(game->background->getScaleY(), size.height);
        EXPECT_EQ(game->gradient->getPosition(), centre);
        EXPECT_FLOAT_EQ(game->gradient->getScaleY(), size.height / 2048);
        EXPECT_EQ(game->mainLayer->getPosition(), centre);
        EXPECT_EQ(worldOf(game->btnBack), centre + Vec2(0.425f * size.width, 0.45f * size.height));
        EXPECT_EQ(worldOf(game->btnRetry), centre + Vec2(-0.425f * size.width, 0.45f * size.height));
        // The board stays centred.
        EXPECT_EQ(worldOf(game->boardLayer), centre + game->boardOffset);
    }
};

TEST_F(Landscape, BuildsForTheWideScreenAndRelaysOutWhenTurned) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    EXPECT_EQ(env.visibleSize(), engine::Size(3414, 1920));
    expectLaidOutFor(game);

    const size_t children = game->getChildrenCount();
    turn(game, 1080, 1920);
    EXPECT_EQ(game->getChildrenCount(), children + 2);  // the "Please Wait" cover
    expectLaidOutFor(game);
    env.step(1.0f);
    EXPECT_EQ(game->getChildrenCount(), children);  // the cover is gone
    swipe(game, 2, 2, Dir::Right);                  // and the board still plays
    env.step(0.2f);
    EXPECT_EQ(game->gameLogic->pieces[2][3], 1);
}

TEST_F(Landscape, TurnedWhileTheButtonsSlideInTheyStillEndInPlace) {
    Game* game = startGenerated(GameMode::Endless, SceneEntry::TitleToPlay, false);
    env.step(0.3f);  // Back and skip are half way down from above the screen
    turn(game, 1080, 1920);
    env.step(1.0f);
    expectLaidOutFor(game);
}

}  // namespace
}  // namespace playtest
