// A puzzle in progress when the app goes to the background comes back at the next start,
// straight into the play scene with the title behind it; a solved or left puzzle does not.
// Each move is kept as it is made, so a run that ends without a word (killed, crashed)
// comes back at its last move.
#include <optional>

#include "PlayTestSupport.h"
#include "data/SavedPuzzle.h"
#include "scenes/GameApp.h"
#include "scenes/SceneRoutes.h"
#include "scenes/Title.h"

namespace playtest {
namespace {

class Restore : public PlayTest {
protected:
    Restore() {
        addStage(3, kTwoMoveTargets, kTwoMovePieces);
        addTimeAttack(1, kTwoMoveTargets, kTwoMovePieces);
    }
    // The app sent to the background, as a phone's browser does before it discards the page.
    void toBackground() {
        GameApp app;
        app.applicationDidEnterBackground();
        env.director()->startAnimation();  // the next run's frame loop, or the test's own
    }
    // A new run on the same store: the splash hands over to what comes after it.
    Game* startAgain() {
        *data() = DataManager();
        data()->bgColor = DataManager::getBGColor(2);
        data()->loadData();
        env.runScene(engine::Scene::create());
        SceneRoutes::showAfterSplash();
        env.step(kEntrance + 0.5f);
        return current();
    }
    bool onTitle() const {
        engine::Scene* scene = currentScene();
        return scene && dynamic_cast<Title*>(scene->getChildByName("sceneLayer"));
    }
};

TEST_F(Restore, EveryModesPuzzleComesBackWithItsMovesAndTheTitleBehindIt) {
    const struct {
        const char* name;
        int mode;
        int number;
        bool move;  // one move first (the two-move board of stage 3 and time attack 1)
    } cases[] = {
        {"stage 3", GameMode::Stage, 3, true},
        {"time attack", GameMode::TimeAttack, 1, true},
        {"endless", GameMode::Endless, -1, false},
        {"blind", GameMode::Blind, -1, false},
        {"re-blind", GameMode::ReBlind, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game* game = c.mode == GameMode::Stage        ? startStage(c.number)
                     : c.mode == GameMode::TimeAttack ? startTimeAttack(c.number)
                                                      : startGenerated(c.mode);
        if (c.move) {
            swipe(game, 2, 1, Dir::Right);
            env.step(0.5f);
        }
        const Grid borders = game->gameLogic->borders;
        const Grid pieces = game->gameLogic->pieces;
        const int starWorth = game->gameLogic->starWorth;
        const float moves = game->moves;
        const auto record = game->moveRecord();
        toBackground();

        Game* back = startAgain();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isRestored());
        EXPECT_EQ(data()->mode, c.mode);
        EXPECT_EQ(data()->curStage, c.number);
        EXPECT_EQ(back->gameLogic->borders, borders);
        EXPECT_EQ(back->gameLogic->pieces, pieces);
        EXPECT_EQ(back->moves, moves);
        EXPECT_EQ(back->moveRecord(), record);
        if (c.mode == GameMode::TimeAttack) {
            EXPECT_EQ(record.size(), 1u);
        }
        if (c.mode == GameMode::Endless) {
            EXPECT_EQ(back->gameLogic->starWorth, starWorth);
            EXPECT_EQ(back->starSprites.size(), static_cast<size_t>(starWorth));
        }
        EXPECT_FALSE(back->busy);

        // Back leads to the title, and the puzzle is left for good.
        EXPECT_TRUE(engine::requestBack());
        env.step(1.0f);
        EXPECT_TRUE(onTitle());
        EXPECT_EQ(saved_puzzle::load(), std::nullopt);
    }
}

TEST_F(Restore, EachMoveIsKeptAtOnceAndASolveClearsIt) {
    const struct {
        const char* name;
        int mode;
        bool byKeys;  // the cursor's push instead of a swipe
    } cases[] = {
        {"stage 3 by swipes", GameMode::Stage, false},
        {"time attack by swipes", GameMode::TimeAttack, false},
        {"time attack by keys", GameMode::TimeAttack, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.store.values.clear();
        env.store.flushedValues.clear();
        Game* game = c.mode == GameMode::Stage ? startStage(3) : startTimeAttack(1);
        EXPECT_EQ(saved_puzzle::load(), std::nullopt) << "nothing is kept before the first move";

        // One move, and the run ends at once, before the piece has arrived: only what
        // was flushed survives.
        if (c.byKeys) {
            for (engine::Key k : {engine::Key::Confirm, engine::Key::Right}) {  // hold (2,1), push it right
                env.director()->getEventDispatcher()->injectKey(k);
                env.frame();
            }
        } else {
            swipe(game, 2, 1, Dir::Right);
        }
        ASSERT_EQ(game->gameLogic->pieces[2][2], 2) << "the move was made";
        const Grid pieces = game->gameLogic->pieces;
        const auto record = game->moveRecord();
        const float moves = game->moves;
        env.store.values = env.store.flushedValues;
        const std::optional<SavedPuzzle> kept = saved_puzzle::load();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->pieces, pieces);
        EXPECT_EQ(kept->moves, c.mode == GameMode::TimeAttack ? 1 : 0);
        EXPECT_EQ(kept->moveRecord, record);

        // The next run takes it up at that move.
        Game* back = startAgain();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isRestored());
        EXPECT_EQ(back->gameLogic->pieces, pieces);
        EXPECT_EQ(back->moves, moves);
        EXPECT_EQ(back->moveRecord(), record);

        // The solving move keeps nothing, and its landing clears what was kept.
        const int flushes = env.store.flushCount;
        swipe(back, 3, 3, Dir::Up);
        EXPECT_EQ(env.store.flushCount, flushes) << "a solved board is not kept";
        env.step(0.5f);
        EXPECT_EQ(env.store.flushedValues["datp0"], 0);
        EXPECT_EQ(saved_puzzle::load(), std::nullopt);
    }
}

TEST_F(Restore, ASolvedPuzzleDoesNotComeBackNorOneThatIsBeingLeft) {
    // Solved after it came back.
    startStage(3);
    toBackground();
    Game* game = startAgain();
    ASSERT_NE(game, nullptr);
    swipe(game, 2, 1, Dir::Right);
    env.step(0.5f);
    swipe(game, 3, 3, Dir::Up);
    env.step(0.5f);
    EXPECT_EQ(saved_puzzle::load(), std::nullopt);
    toBackground();  // during the celebration
    EXPECT_EQ(saved_puzzle::load(), std::nullopt);

    // Sent to the background while its board slides out after Back: nothing kept.
    game = startTimeAttack(1);
    tapNode(game->btnBack);
    env.step(0.1f);
    toBackground();
    EXPECT_EQ(saved_puzzle::load(), std::nullopt);

    // No puzzle at all: the splash hands over to the title.
    env.step(1.0f);
    startAgain();
    EXPECT_TRUE(onTitle());
}

TEST_F(Restore, ADamagedSavedPuzzleStartsOnTheTitle) {
    startStage(3);
    toBackground();
    env.store.values["datp50"] ^= 1;  // one of the pieces
    startAgain();
    EXPECT_TRUE(onTitle());
    EXPECT_EQ(env.app.countLogged("the saved puzzle is dropped"), 1u);
}

}  // namespace
}  // namespace playtest
