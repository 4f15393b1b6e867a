// The endless star meter: its drawing at a given total, the achievements, and the stars of
// a solved endless puzzle flying into it.
#include "PlayTestSupport.h"

namespace playtest {
namespace {

class Meter : public PlayTest {
protected:
    StarBar* makeBar(int coins) {
        data()->coins = coins;
        StarBar* bar = StarBar::create();
        scene = engine::Scene::create();
        scene->addChild(bar);
        env.runScene(scene);
        return bar;
    }
    bool savedFlag(int index) const {
        const auto& v = env.store.flushedValues;
        auto value = v.find(format(progress::kKeyAchievementFormat, index));
        auto check = v.find(format(progress::kKeyAchievementCheckFormat, index));
        return value != v.end() && check != v.end() && value->second == 1 &&
               DataManager::checkHash(1, check->second, progress::achievementSalt(index));
    }
    engine::Scene* scene = nullptr;
};

TEST_F(Meter, FillAndLabelFollowTheTotal) {
    struct Case {
        int coins;
        float length;
        const char* text;
        int tinted;  // markers 1 .. tinted take their stage colours
    };
    const int markerColour[5] = {0, 1, 2, 3, 5};
    for (Case c : {Case{0, 0, "00/20", 0}, Case{35, 300, "35/50", 1}, Case{150, 700, "150/200", 3},
                   Case{200, 800, "200", 4}, Case{245, 800, "245", 4}}) {
        StarBar* bar = makeBar(c.coins);
        EXPECT_EQ(bar->count, c.coins);
        EXPECT_FLOAT_EQ(bar->fill->getScaleX(), c.length) << c.coins;
        EXPECT_EQ(bar->fill->getPosition(), Vec2(-400, 0));
        EXPECT_EQ(bar->lblCount->getString(), c.text);
        EXPECT_EQ(bar->lblCount->getPosition(), Vec2(c.length - 400, -25));
        for (int i = 0; i < 5; ++i) {
            const Color3B expected = i >= 1 && i <= c.tinted ? DataManager::getPieceColor(markerColour[i]) : Color3B::WHITE;
            EXPECT_EQ(bar->markers[i]->getColor(), expected) << c.coins << " marker " << i;
            EXPECT_EQ(bar->markers[i]->getPosition(), Vec2(-400.0f + 200 * i, 0));
        }
    }
}

TEST_F(Meter, TwentiethStarSendsItsAchievementOnceAndSavesOnce) {
    StarBar* bar = makeBar(19);
    const int flushes = env.store.flushCount;
    bar->increaseMeterByOne();
    EXPECT_EQ(env.kit.achievements, std::vector<std::string>{"endless20"});
    EXPECT_EQ(data()->achievementFlags[1], 1);
    EXPECT_TRUE(savedFlag(1));
    const int afterTwentieth = env.store.flushCount;
    EXPECT_GT(afterTwentieth, flushes);
    bar->increaseMeterByOne();
    bar->increaseMeterByOne();
    EXPECT_EQ(bar->count, 22);
    EXPECT_EQ(bar->lblCount->getString(), "22/50");
    EXPECT_EQ(env.kit.achievements.size(), 1u);
    EXPECT_EQ(env.store.flushCount, afterTwentieth);
}

TEST_F(Meter, AchievementSavedEarlierIsNeverSentAgain) {
    data()->achievementFlags[1] = 1;
    data()->achievementFlags[2] = 1;
    data()->saveData();
    data()->loadData();
    for (int puzzle = 0; puzzle < 2; ++puzzle) {
        StarBar* bar = makeBar(48);
        for (int i = 0; i < 4; ++i) bar->increaseMeterByOne();  // past 50 each time
        data()->coins = 48;
    }
    EXPECT_TRUE(env.kit.achievements.empty());
}

TEST_F(Meter, EachThresholdIsSentOnItsOwnStar) {
    StarBar* bar = makeBar(0);
    std::vector<int> sentAt;
    for (int i = 0; i < 205; ++i) {
        const size_t before = env.kit.achievements.size();
        bar->increaseMeterByOne();
        if (env.kit.achievements.size() != before) sentAt.push_back(bar->count);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{20, 50, 100, 200}));
    EXPECT_EQ(env.kit.achievements, (std::vector<std::string>{"endless20", "endless50", "endless100", "endless200"}));
    for (int j = 1; j <= 4; ++j) EXPECT_TRUE(savedFlag(j)) << j;
}

class EndlessStars : public PlayTest {};

TEST_F(EndlessStars, SolvedPuzzleSavesItsStarsThenFliesThemIntoTheMeter) {
    data()->coins = 19;
    data()->saveCoin();
    Game* game = startGenerated(GameMode::Endless, SceneEntry::TitleToPlay, false);
    const int worth = game->gameLogic->starWorth;
    const OneMove m = arrangeOneMoveFromSolved(game);
    env.step(2.0f);  // the entrance, the stars in their row
    swipe(game, m.row, m.col, m.dir);
    env.step(0.165f);
    // Saved at once, before any star arrives.
    EXPECT_EQ(data()->coins, 19 + worth);
    EXPECT_EQ(env.store.flushedValues[progress::kKeyCoins], 19 + worth);
    // The service is told of the stars once, when they are added to the total.
    const std::vector<std::pair<std::string, int>> told = {{"endlessstars", worth}};
    EXPECT_EQ(env.kit.events, told);
    EXPECT_EQ(game->starBar->count, 19);
    EXPECT_TRUE(game->starSprites.empty());
    EXPECT_GT(largeParticles(game), 0);

    // Star i arrives 0.15 i + 0.815 s after the solve.
    env.step(0.815f + 0.03f);
    EXPECT_EQ(game->starBar->count, 20);
    EXPECT_EQ(effects("bling1b"), 1);
    EXPECT_EQ(env.kit.achievements, std::vector<std::string>{"endless20"});
    for (int i = 1; i < worth; ++i) {
        env.step(0.15f);
        EXPECT_EQ(game->starBar->count, 20 + i);
        EXPECT_EQ(effects("bling1b"), 1 + i);
    }
    EXPECT_EQ(env.kit.achievements.size(), 1u);
    env.step(1.1f);  // fireworks again, the board out, the cross-fade
    Game* next = current();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, game);
    EXPECT_EQ(next->starBar->count, 19 + worth);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::Direct);
    EXPECT_EQ(env.kit.events, told);  // not again as they arrive
}

}  // namespace
}  // namespace playtest
