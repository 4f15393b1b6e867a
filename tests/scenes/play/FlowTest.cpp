// The life of a puzzle: where a solved stage leads, what is saved and when, Back and
// retry, the skip question, the single handling of a solve, and the fireworks.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <set>

#include "PlayTestSupport.h"
#include "core/RandomSource.h"
#include "scenes/StageSelect.h"
#include "scenes/Title.h"

namespace playtest {
namespace {

using engine::Sprite;

constexpr float kSolvedToNextScene = 1.3f;  // landing 0.165 + board out 0.825 + cross-fade 0.15

class Flow : public PlayTest {
protected:
    template <typename Layer>
    bool sceneIs() const {
        engine::Scene* scene = currentScene();
        return scene && dynamic_cast<Layer*>(scene->getChildByName("sceneLayer")) != nullptr;
    }
    std::string clearedKey(int index) const { return format(progress::kKeyClearedFormat, index); }
    std::string clearedCheckKey(int index) const { return format(progress::kKeyClearedCheckFormat, index); }
    // The stored record of stage `index + 1` as of the last flush, with a valid check.
    bool savedCleared(int index) const {
        const auto& v = env.store.flushedValues;
        auto value = v.find(clearedKey(index));
        auto check = v.find(clearedCheckKey(index));
        return value != v.end() && check != v.end() && value->second == 1 &&
               DataManager::checkHash(1, check->second, progress::clearedSalt(index));
    }
    void solveOneMoveStage(Game* game) { swipe(game, 2, 1, Dir::Right); }
};

TEST_F(Flow, StageNineLeadsStraightToStageTen) {
    addStage(9, kOneMoveTargets, kOneMovePieces);
    addStage(10, kCrossTargets, kCrossPieces);
    solveOneMoveStage(startStage(9));
    env.step(kSolvedToNextScene);
    Game* next = current();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(data()->curStage, 10);
    EXPECT_EQ(data()->cleared[8], 1);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::Direct);
    EXPECT_EQ(next->lblStage->getString(), "Stage 10");
    EXPECT_EQ(next->gameLogic->pieces, grid(kCrossPieces));
    EXPECT_EQ(next->background->getColor(), data()->bgColor);
}

TEST_F(Flow, EveryTenthStageAndTheLastLeadToStageSelect) {
    struct Case {
        int stage, next;
    };
    for (Case c : {Case{10, 11}, Case{60, 1}}) {  // no stage file after 60
        addStage(c.stage, kOneMoveTargets, kOneMovePieces);
        addStage(c.next, kCrossTargets, kCrossPieces);
        solveOneMoveStage(startStage(c.stage));
        env.step(kSolvedToNextScene);
        EXPECT_TRUE(sceneIs<StageSelect>()) << c.stage;
        EXPECT_EQ(data()->curStage, c.next);
        EXPECT_EQ(data()->cleared[c.stage - 1], 1);
        EXPECT_EQ(data()->borders, grid(kCrossTargets));  // the next stage is loaded
    }
}

TEST_F(Flow, ProgressIsSavedBeforeTheFireworks) {
    addStage(9, kOneMoveTargets, kOneMovePieces);
    addStage(10, kCrossTargets, kCrossPieces);
    Game* game = startStage(9);
    solveOneMoveStage(game);
    bool sawFireworks = false;
    for (int i = 0; i < 60 && !sawFireworks; ++i) {
        env.frame();
        if (largeParticles(game) > 0) {
            sawFireworks = true;
            EXPECT_TRUE(savedCleared(8));
            EXPECT_EQ(env.store.flushedValues[clearedKey(9)], 0);
        }
    }
    EXPECT_TRUE(sawFireworks);
}

TEST_F(Flow, BackIsIgnoredDuringTheEntranceAndRunsOnceWhenPressedTwice) {
    addStage(2, kCrossTargets, kCrossPieces);
    Game* game = startStage(2, SceneEntry::StageSelectToPlay, false);
    env.step(0.2f);
    tapNode(game->btnBack);
    EXPECT_EQ(buttonSounds(), 0);
    env.step(0.6f);
    EXPECT_FALSE(game->busy);
    EXPECT_EQ(game->boardLayer->getPosition(), game->boardOffset);  // still at rest
    tapNode(game->btnBack);
    tapNode(game->btnBack);
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::PlayToSelect);
    env.step(0.7f);
    EXPECT_TRUE(sceneIs<StageSelect>());
    EXPECT_EQ(data()->curStage, 2);
    EXPECT_EQ(data()->cleared[1], 0);
}

TEST_F(Flow, BackFromTheMemoryModesAndEndlessLeadsToTheTitle) {
    for (int mode : {GameMode::Endless, GameMode::Blind, GameMode::ReBlind}) {
        Game* game = startGenerated(mode);
        env.step(0.5f);  // the Back button has slid in from above
        tapNode(game->btnBack);
        EXPECT_EQ(data()->sceneEntry, SceneEntry::PlayToTitle) << mode;
        EXPECT_TRUE(game->starSprites.empty());
        env.step(0.7f);
        EXPECT_TRUE(sceneIs<Title>()) << mode;
    }
}

TEST_F(Flow, RetryRestartsTheSamePuzzleWithoutAQuestion) {
    addStage(4, kTwoMoveTargets, kTwoMovePieces);
    Game* game = startStage(4);
    swipe(game, 2, 1, Dir::Right);
    env.step(0.3f);
    tapNode(game->btnRetry);
    EXPECT_EQ(openBox(game), nullptr);
    EXPECT_EQ(buttonSounds(), 1);
    env.step(0.7f);
    Game* again = current();
    ASSERT_NE(again, game);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::Direct);
    EXPECT_EQ(again->gameLogic->pieces, grid(kTwoMovePieces));
    EXPECT_EQ(data()->curStage, 4);
}

TEST_F(Flow, SkipQuestionCancelReturnsToThePuzzleAndOkBringsANewOne) {
    Game* game = startGenerated(GameMode::Endless, SceneEntry::Direct);
    const size_t stars = game->starSprites.size();
    tapNode(game->btnRetry);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Skip this puzzle and\ngenerate a new one?");
    EXPECT_TRUE(box->btnYes->isVisible());
    EXPECT_TRUE(box->btnNo->isVisible());
    EXPECT_TRUE(game->busy);
    answer(box, false);
    EXPECT_FALSE(game->busy);
    EXPECT_EQ(game->starSprites.size(), stars);
    for (Sprite* star : game->starSprites) EXPECT_NE(star->getParent(), nullptr);
    env.step(0.5f);
    EXPECT_EQ(current(), game);

    tapNode(game->btnRetry);
    box = openBox(game);
    ASSERT_NE(box, nullptr);
    answer(box, true);
    EXPECT_TRUE(game->starSprites.empty());
    EXPECT_EQ(data()->sceneEntry, SceneEntry::Direct);
    env.step(0.7f);
    Game* next = current();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_EQ(data()->mode, GameMode::Endless);
}

// Two quick moves that finish a stage: the first piece lands after the second move has
// already solved the board, so both landings find it solved.
TEST_F(Flow, TwoQuickMovesThatFinishAStageClearItOnce) {
    addStage(5, kTwoMoveTargets, kTwoMovePieces);
    addStage(6, kCrossTargets, kCrossPieces);
    addStage(7, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    swipe(game, 2, 1, Dir::Right);
    swipe(game, 3, 3, Dir::Up);
    env.step(0.4f);
    EXPECT_EQ(data()->curStage, 6);
    EXPECT_EQ(data()->cleared[4], 1);
    EXPECT_EQ(data()->cleared[5], 0);
    EXPECT_EQ(env.store.flushedValues[clearedKey(5)], 0);
    env.step(kSolvedToNextScene);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->lblStage->getString(), "Stage 06");
}

// Back or retry pressed while the solving piece travels: the scene is already leaving when
// the piece lands, and the stage is still recorded as cleared (and saved).
TEST_F(Flow, AStageSolvedWhileTheSceneLeavesIsStillCleared) {
    struct Case {
        const char* name;
        engine::MenuItemImage* Game::*button;
        bool toSelect;
    };
    for (Case c : {Case{"back", &Game::btnBack, true}, Case{"retry", &Game::btnRetry, false}}) {
        addStage(4, kOneMoveTargets, kOneMovePieces);
        addStage(5, kCrossTargets, kCrossPieces);
        Game* game = startStage(4);
        solveOneMoveStage(game);
        tapNode(game->*c.button);  // two frames: the piece is still on its way
        ASSERT_TRUE(game->busy) << c.name;
        env.step(0.3f);
        EXPECT_EQ(data()->cleared[3], 1) << c.name;
        EXPECT_TRUE(savedCleared(3)) << c.name;
        EXPECT_EQ(data()->curStage, 4) << c.name;  // left as the button leaves it
        env.step(1.0f);
        if (c.toSelect) {
            EXPECT_TRUE(sceneIs<StageSelect>()) << c.name;
        } else {
            ASSERT_NE(current(), nullptr) << c.name;
            EXPECT_NE(current(), game) << c.name;
            EXPECT_EQ(current()->gameLogic->pieces, grid(kOneMovePieces)) << c.name;  // the retry
        }
        data()->cleared[3] = 0;
        data()->saveData();
    }
}

// The skip question opened while the solving piece travels: Cancel leads on to what the
// solve earns, once, as if the question had not been asked.
TEST_F(Flow, ASolveLandingUnderTheSkipQuestionIsHandledOnCancel) {
    data()->coins = 3;
    data()->saveCoin();
    Game* game = startGenerated(GameMode::Endless, SceneEntry::TitleToPlay, false);
    const int worth = game->gameLogic->starWorth;
    const OneMove m = arrangeOneMoveFromSolved(game);
    env.step(2.0f);  // the entrance, the stars in their row
    swipe(game, m.row, m.col, m.dir);
    tapNode(game->btnRetry);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    answer(box, false);  // the piece has landed meanwhile
    EXPECT_TRUE(game->busy);
    EXPECT_EQ(data()->coins, 3 + worth);
    EXPECT_EQ(env.store.flushedValues[progress::kKeyCoins], 3 + worth);
    EXPECT_TRUE(game->starSprites.empty());  // on their way to the meter
    EXPECT_GT(largeParticles(game), 0);
    env.step(0.15f * float(worth - 1) + 0.815f + 0.05f);  // the last star arrives
    EXPECT_EQ(game->starBar->count, 3 + worth);
    env.step(1.1f);  // fireworks again, the board out, the cross-fade
    Game* next = current();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_EQ(data()->mode, GameMode::Endless);
    EXPECT_EQ(data()->coins, 3 + worth);  // earned once
    EXPECT_EQ(env.kit.events, (std::vector<std::pair<std::string, int>>{{"endlessstars", worth}}));
}

// An endless solve landing as the scene leaves: Back pressed while the solving piece
// travels keeps the stars the solve earns (added and saved at once, once), though none
// fly. Skip then OK is the player's choice to drop the puzzle, solved or not.
TEST_F(Flow, AnEndlessSolveLandingAsTheSceneLeavesKeepsItsStarsUnlessSkipped) {
    struct Case {
        const char* name;
        std::function<void(Game*)> leave;
        bool earns;
    };
    const Case cases[] = {
        {"back", [this](Game* g) { tapNode(g->btnBack); }, true},
        {"skip then OK",
         [this](Game* g) {
             tapNode(g->btnRetry);
             GenericMessageBoxSmall* box = openBox(g);
             ASSERT_NE(box, nullptr);
             answer(box, true);  // the piece has landed meanwhile
         },
         false},
    };
    for (const Case& c : cases) {
        data()->coins = 3;
        data()->saveCoin();
        env.kit.events.clear();
        Game* game = startGenerated(GameMode::Endless, SceneEntry::TitleToPlay, false);
        const int worth = game->gameLogic->starWorth;
        const OneMove m = arrangeOneMoveFromSolved(game);
        env.step(2.0f);  // the entrance, the stars in their row
        swipe(game, m.row, m.col, m.dir);
        c.leave(game);
        ASSERT_TRUE(game->busy) << c.name;
        env.step(0.3f);
        const int coins = c.earns ? 3 + worth : 3;
        EXPECT_EQ(data()->coins, coins) << c.name;
        EXPECT_EQ(env.store.flushedValues[progress::kKeyCoins], coins) << c.name;
        env.step(1.0f);
        if (c.earns) {
            EXPECT_TRUE(sceneIs<Title>()) << c.name;
        } else {
            ASSERT_NE(current(), nullptr) << c.name;
            EXPECT_NE(current(), game) << c.name;  // a new puzzle
        }
        EXPECT_EQ(data()->coins, coins) << c.name;  // earned once
        using Events = std::vector<std::pair<std::string, int>>;
        const Events told = c.earns ? Events{{"endlessstars", worth}} : Events{};
        EXPECT_EQ(env.kit.events, told) << c.name;  // told once
    }
}

TEST_F(Flow, ABlindSolveLandingUnderTheSkipQuestionSaysWellDoneOnCancel) {
    Game* game = startGenerated(GameMode::Blind, SceneEntry::TitleToPlay, false);
    const OneMove m = arrangeOneMoveFromSolved(game);
    env.step(kEntrance);
    swipe(game, m.row, m.col, m.dir);
    tapNode(game->btnRetry);
    GenericMessageBoxSmall* skip = openBox(game);
    ASSERT_NE(skip, nullptr);
    answer(skip, false);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Well Done!\nTry Another?");
    EXPECT_TRUE(game->busy);
    env.step(0.5f);
    EXPECT_GT(largeParticles(game), 0);
    answer(box, true);  // leads to the skip question, as after any blind solve
    skip = openBox(game);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->lblMessage->getString(), "Skip this puzzle and\ngenerate a new one?");
    answer(skip, false);
    env.step(1.0f);
    EXPECT_EQ(openBox(game), nullptr);  // handled once: no second "Well Done!"
    EXPECT_FALSE(game->busy);
}

TEST_F(Flow, MemoryPuzzleSolvedAgainAfterCancelIsCelebratedAgain) {
    Game* game = startGenerated(GameMode::Blind, SceneEntry::TitleToPlay, false);
    const OneMove m = arrangeOneMoveFromSolved(game);
    env.step(kEntrance);
    swipe(game, m.row, m.col, m.dir);
    env.step(0.2f);
    GenericMessageBoxSmall* box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Well Done!\nTry Another?");
    EXPECT_FALSE(box->btnNo->isVisible());
    EXPECT_GT(largeParticles(game), 0);
    answer(box, true);
    GenericMessageBoxSmall* skip = openBox(game);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->lblMessage->getString(), "Skip this puzzle and\ngenerate a new one?");
    answer(skip, false);
    env.step(1.5f);
    EXPECT_FALSE(game->busy);
    EXPECT_EQ(openBox(game), nullptr);

    // Break the solution and restore it.
    const Dir away = m.dir == Dir::Left ? Dir::Right : m.dir == Dir::Right ? Dir::Left : m.dir == Dir::Up ? Dir::Down : Dir::Up;
    int row = m.row + (m.dir == Dir::Up ? -1 : m.dir == Dir::Down ? 1 : 0);
    int col = m.col + (m.dir == Dir::Left ? -1 : m.dir == Dir::Right ? 1 : 0);
    swipe(game, row, col, away);
    env.step(0.3f);
    EXPECT_EQ(openBox(game), nullptr);
    swipe(game, m.row, m.col, m.dir);
    env.step(0.2f);
    box = openBox(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lblMessage->getString(), "Well Done!\nTry Another?");
}

// The draws of one burst, in the order the particles make them.
struct Particle {
    float r, s, t;
};
std::vector<Particle> expectedBurst(RandomSource& random, bool large) {
    std::vector<Particle> out;
    for (int i = 0; i < 24; ++i) {
        Particle p;
        if (large) {
            p.r = float(random.below(10)) * 15 + 150;
            p.s = float(random.below(9)) * 0.05f + 0.2f;
            p.t = float(random.below(6)) * 0.1f + 0.2f;
        } else {
            p.r = float(random.below(10)) * 10 + 125;
            p.s = float(random.below(9)) * 0.035f + 0.1f;
            p.t = float(random.below(6)) * 0.05f + 0.15f;
        }
        out.push_back(p);
    }
    return out;
}

// After one frame of dt, particle i of a burst at `at` stands at its eased fraction of
// the way along 15 degrees x i, at its eased fraction of its final scale.
void expectBurst(const std::vector<Sprite*>& sprites, const std::vector<Particle>& draws, Vec2 at,
                 Color3B colour, float dt) {
    ASSERT_EQ(sprites.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        const float f = std::sin(dt / draws[i].t * float(std::numbers::pi) / 2);
        const double theta = 15.0 * i * std::numbers::pi / 180;
        const Vec2 expected = at + Vec2(float(std::cos(theta)), float(std::sin(theta))) * (draws[i].r * f);
        EXPECT_NEAR(sprites[i]->getPositionX(), expected.x, 0.05f) << i;
        EXPECT_NEAR(sprites[i]->getPositionY(), expected.y, 0.05f) << i;
        EXPECT_NEAR(sprites[i]->getScale(), draws[i].s * f, 1e-3f) << i;
        EXPECT_EQ(sprites[i]->getColor(), colour);
    }
}

// The particle sprites (z 99) of a container that are not in `before`, in drawing order.
std::vector<Sprite*> particlesIn(engine::Node* container, const std::set<engine::Node*>& before = {}) {
    std::vector<Sprite*> out;
    for (engine::Node* child : container->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getLocalZOrder() == 99 && !before.count(child)) out.push_back(sprite);
    }
    return out;
}

std::set<engine::Node*> childrenOf(engine::Node* container) {
    return {container->getChildren().begin(), container->getChildren().end()};
}

TEST_F(Flow, SingleFireworkShootsTwentyFourParticlesFifteenDegreesApart) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    const Vec2 at(-81, 81);
    const Color3B colour = DataManager::getPieceColor(5);
    RandomSource expected(1234);
    const auto draws = expectedBurst(expected, false);
    seedRunRandom(1234);
    game->animateSingleFirework(at, colour);
    const auto sprites = particlesIn(game->boardLayer);
    for (Sprite* p : sprites) EXPECT_EQ(p->getScale(), 0);
    env.frame(kFrame);
    expectBurst(sprites, draws, at, colour, kFrame);
    env.step(0.5f);  // the longest lasts 0.4 s
    EXPECT_TRUE(particlesIn(game->boardLayer).empty());
}

TEST_F(Flow, FireworksAreFivePairsOfLargeBurstsATenthOfASecondApart) {
    addStage(5, kCrossTargets, kCrossPieces);
    Game* game = startStage(5);
    const float W = env.visibleSize().width;
    const float H = env.visibleSize().height;
    RandomSource expected(99);
    struct Pair {
        Vec2 p, q;
        Color3B c1, c2;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 5; ++i) {
        Pair pair;
        pair.p.x = std::trunc(float(expected.below(int(0.8f * W))) - 0.4f * W);
        pair.p.y = std::trunc(float(expected.below(int(0.8f * H))) - 0.4f * H);
        pair.q = pair.p * -0.75f;
        pair.c1 = DataManager::getPieceColor(expected.below(4) + 1);
        pair.c2 = DataManager::getPieceColor(expected.below(4) + 1);
        pairs.push_back(pair);
    }
    seedRunRandom(99);
    game->animateFireworks();
    for (int i = 0; i < 5; ++i) {
        // The pair fires in the frame that crosses i x 0.1 s (the first in the next frame).
        RandomSource burst(7 + i);
        const auto first = expectedBurst(burst, true);
        const auto second = expectedBurst(burst, true);
        seedRunRandom(7 + i);
        const int chimesBefore = chimes();
        const auto before = childrenOf(game->mainLayer);
        env.frame(i == 0 ? kFrame : 0.1f);
        EXPECT_EQ(chimes(), chimesBefore + 1);
        auto sprites = particlesIn(game->mainLayer, before);
        ASSERT_EQ(sprites.size(), 48u) << i;
        // Fired this frame: each burst stands at its start, scale 0.
        EXPECT_EQ(sprites[0]->getPosition(), pairs[i].p);
        EXPECT_EQ(sprites[24]->getPosition(), pairs[i].q);
        env.frame(kFrame);
        expectBurst({sprites.begin(), sprites.begin() + 24}, first, pairs[i].p, pairs[i].c1, kFrame);
        expectBurst({sprites.begin() + 24, sprites.end()}, second, pairs[i].q, pairs[i].c2, kFrame);
    }
}

}  // namespace
}  // namespace playtest
