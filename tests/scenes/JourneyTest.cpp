// A whole journey through the game, as a player makes it: the title, the first stages, the
// stage select, endless, time attack and blind, and what the store keeps of it.
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "core/GameLogicManager.h"
#include "core/RandomSource.h"
#include "core/Solver.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "scenes/play/StarBar.h"
#include "ui/GenericMessageBoxSmall.h"

namespace scenetest {
namespace {

class JourneyTest : public SceneTest {
protected:
    static constexpr long kSeed = 20240601;
    JourneyTest() { seedRunRandom(kSeed); }

    Vec2 cellPoint(Game* game, int row, int col) {
        return game->boardLayer->convertToWorldSpace(Game::cellCenter(row, col));
    }
    // One swipe from a cell's centre, then time for the piece to travel and settle.
    void swipe(Game* game, int row, int col, Vec2 delta) {
        const Vec2 from = cellPoint(game, row, col);
        env.press(from);
        env.move(from + delta * 0.5f);
        env.release(from + delta);
        env.step(0.35f);
    }
    static Vec2 deltaOf(int direction) {
        switch (direction) {
            case 0: return Vec2(-60, 0);
            case 1: return Vec2(60, 0);
            case 2: return Vec2(0, 60);  // up: towards row 0, which is higher on screen
            default: return Vec2(0, -60);
        }
    }
    // A solution of the board of the scene, if the searches find one within their budgets.
    static solver::Result solutionOf(Game* game) {
        const Grid borders = game->gameLogic->borders, pieces = game->gameLogic->pieces;
        solver::Result r = solver::solve(borders, pieces, solver::Options{200'000, 100'000});
        if (r.moves.empty()) r = solver::findAnySolution(borders, pieces, 2'000'000);
        return r;
    }
    // Plays the board of the scene to the end with the moves of a solution (found now,
    // or already).
    int solve(Game* game) { return solve(game, solutionOf(game)); }
    int solve(Game* game, const solver::Result& r) {
        EXPECT_FALSE(r.moves.empty()) << solver::statusName(r.status);
        for (const solver::Move& m : r.moves) swipe(game, m.row, m.col, deltaOf(m.direction));
        EXPECT_TRUE(game->gameLogic->isStageCleared());
        return static_cast<int>(r.moves.size());
    }
    // Waits until the screen shows a T (checking every tenth of a second), at most `seconds`.
    template <typename T>
    T* waitFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (T* layer = current<T>(); layer && !env.director()->isInTransition()) return layer;
            env.step(0.1f);
        }
        return current<T>();
    }
    GenericMessageBoxSmall* openBox(Game* game) {
        for (engine::Node* child : game->getChildren()) {
            if (auto* box = dynamic_cast<GenericMessageBoxSmall*>(child); box && !box->killed) return box;
        }
        return nullptr;
    }
    // The title after its intro: a mode from its modes panel.
    void pickMode(engine::MenuItemImage* Title::*button) {
        Title* title = waitFor<Title>(3);
        ASSERT_NE(title, nullptr);
        env.step(1.2f);
        tap(title->btnExtraModes);
        env.step(0.5f);
        tap(title->*button);
    }
};

TEST_F(JourneyTest, FromTheTitleThroughEveryModeAndBackAfterARestart) {
    env.runScene(Title::createScene());
    env.step(1.2f);
    tap(current<Title>()->btnPlay);

    // Stage 1, solved by following its hint: the arrow shows where to swipe, and which way.
    Game* game = waitFor<Game>(2);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(data()->curStage, 1);
    env.step(0.7f);
    for (int step : {11, 12}) {
        ASSERT_EQ(game->tutorialStep, step);
        ASSERT_NE(game->tutArrow, nullptr);
        const int col = step == 11 ? 1 : 2;
        // The hint's arrow travels right from the piece's cell.
        EXPECT_NEAR(game->tutArrow->getPositionX(), Game::cellCenter(3, col).x + 73, 80);
        swipe(game, 3, col, Vec2(146, 0));
    }
    EXPECT_TRUE(game->gameLogic->isStageCleared());

    // Stage 2 follows; its Back button leads to stage select, which shows stage 1 cleared.
    game = nullptr;
    for (int i = 0; i < 60 && !(game && data()->curStage == 2); ++i) {
        env.step(0.1f);
        game = current<Game>();
        if (game && game->gameLogic->borders[2][1] != 1) game = nullptr;  // still stage 1
    }
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(data()->curStage, 2);
    env.step(1.0f);
    ASSERT_TRUE(game->btnBack->isVisible());
    tap(game->btnBack);
    StageSelect* select = waitFor<StageSelect>(2);
    ASSERT_NE(select, nullptr);
    env.step(1.5f);
    EXPECT_EQ(select->stageButtons[0]->getColor(), DataManager::getPieceColor(1));
    EXPECT_EQ(select->stageButtons[1]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(select->earliestUncleared, 1);

    // Back to the title; endless: the stars of the solved puzzle go into the meter.
    tap(select->btnBack);
    // The run's seed is fixed, so its endless boards replay; should one be beyond the
    // test's searches (about one board in a thousand), the next seed gives another.
    solver::Result plan;
    for (int attempt = 0; attempt < 3; ++attempt) {
        seedRunRandom(kSeed + attempt);
        if (attempt > 0) tap(game->btnBack);
        pickMode(&Title::btnEndless);
        game = waitFor<Game>(2);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(data()->mode, GameMode::Endless);
        env.step(1.2f);
        plan = solutionOf(game);
        if (!plan.moves.empty()) break;
    }
    const int stars = game->gameLogic->starWorth;
    ASSERT_GE(stars, 2);
    {
        engine::RefPtr<Game> endless(game);  // kept alive to read its meter as it goes
        solve(game, plan);
        EXPECT_EQ(data()->coins, stars);
        bool metered = false;
        for (int i = 0; i < 80 && !metered && current<Game>() == game; ++i) {
            metered = game->starBar->lblCount->getString().find(std::to_string(stars)) != std::string::npos;
            env.step(0.05f);
        }
        EXPECT_TRUE(metered) << game->starBar->lblCount->getString();
    }
    game = nullptr;
    for (int i = 0; i < 60 && !game; ++i) {  // the next endless puzzle
        env.step(0.1f);
        if (Game* next = current<Game>(); next && !next->gameLogic->isStageCleared()) game = next;
    }
    ASSERT_NE(game, nullptr);
    env.step(1.2f);
    tap(game->btnBack);

    // Time attack, easy: solved in the fewest moves, a new best.
    pickMode(&Title::btnTimeAttack);
    TimeAttackSelect* ta = waitFor<TimeAttackSelect>(2);
    ASSERT_NE(ta, nullptr);
    env.step(1.0f);
    EXPECT_EQ(ta->lblBest[0]->getString(), "EASY   Best: 999");
    tap(ta->btnDifficulty[0]);
    game = waitFor<Game>(2);
    ASSERT_NE(game, nullptr);
    env.step(1.2f);
    const int moves = solve(game);
    EXPECT_EQ(data()->taBest[0], moves);
    EXPECT_TRUE(env.kit.called("submitScore taeasy " + std::to_string(moves)));
    env.step(0.5f);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Congratulations!\nNew Minimum Move!");
    tap(box->btnYes);
    ta = waitFor<TimeAttackSelect>(2);
    ASSERT_NE(ta, nullptr);
    env.step(1.0f);
    char best[32];
    std::snprintf(best, sizeof best, "EASY   Best: %02d", moves);
    EXPECT_EQ(ta->lblBest[0]->getString(), best);

    // Blind: solved from memory.
    tap(ta->btnBack);
    pickMode(&Title::btnBlind);
    game = waitFor<Game>(2);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(data()->mode, GameMode::Blind);
    env.step(1.2f);
    solve(game);
    env.step(0.5f);
    box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Well Done!\nTry Another?");

    // A restart: the store holds all of it.
    env.director()->reset();
    env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    env.setFrameSize(1280, 1920);
    resetProgress();
    EXPECT_EQ(data()->cleared[0], 1);
    EXPECT_EQ(data()->getTotalClearedCount(), 1);
    EXPECT_EQ(data()->coins, stars);
    EXPECT_EQ(data()->taBest[0], moves);
    EXPECT_EQ(data()->taBest[1], 999);
    data()->mode = GameMode::Stage;
    data()->sceneEntry = SceneEntry::TitleToSelect;
    env.runScene(StageSelect::createScene());
    EXPECT_EQ(current<StageSelect>()->stageButtons[0]->getColor(), DataManager::getPieceColor(1));
    EXPECT_EQ(current<StageSelect>()->earliestUncleared, 1);
}

}  // namespace
}  // namespace scenetest
