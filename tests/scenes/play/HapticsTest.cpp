// The haptic ticks of play: one when a piece lands, a firmer one for the solve, none for a
// refused move, none at all with the sound switched off.
#include "PlayTestSupport.h"

namespace playtest {
namespace {

class Haptics : public PlayTest {};

TEST_F(Haptics, AMoveTicksOnLandingAndTheSolveTicksOnce) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    swipe(game, 2, 2, Dir::Right);
    env.step(0.3f);
    ASSERT_EQ(env.app.vibrations.size(), 1u);
    const int moveTick = env.app.vibrations[0];

    // The solving move's landing is the solve: one tick, the firmer one.
    addStage(9, kOneMoveTargets, kOneMovePieces);
    game = startStage(9);
    env.app.vibrations.clear();
    swipe(game, 2, 1, Dir::Right);
    env.step(0.6f);
    ASSERT_EQ(env.app.vibrations.size(), 1u);
    EXPECT_GT(env.app.vibrations[0], moveTick);
}

TEST_F(Haptics, NoneForARefusedMoveOrWithTheSoundOff) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    swipe(game, 2, 2, Dir::Up);  // a move with the sound on, then one with it off
    env.step(0.3f);
    env.app.vibrations.clear();
    DataManager::getInstance()->soundOn = 0;
    swipe(game, 1, 2, Dir::Down);
    env.step(0.3f);
    EXPECT_TRUE(env.app.vibrations.empty());

    DataManager::getInstance()->soundOn = 1;
    const Vec2 noCell = cellPoint(game, 2, 0);
    env.press(noCell);
    env.release(noCell + Vec2(200, 0));
    env.step(0.3f);
    EXPECT_TRUE(env.app.vibrations.empty());
}

}  // namespace
}  // namespace playtest
