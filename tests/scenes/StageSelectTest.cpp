// Stage select: the columns of ten, the unlock rule and its ping, the stage-mode
// achievement, the two ways out and the guard against a second press.
#include <cmath>
#include <vector>

#include "SceneTestSupport.h"
#include "core/GameLogicManager.h"
#include "scenes/StageSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace scenetest {
namespace {

// Progress has to be in the shared DataManager before startSelect builds the scene, so each test
// first calls clearStages or edits the fields and then looks at the tiles, labels and pings that
// follow from them. Indices into the stage arrays count from 0: stage 11 is index 10.
class StageSelectTest : public SceneTest {
protected:
    // Mode and entry are set before createScene, so the scene is built with both in place. The
    // layer is fetched before the settling step. With settle false a test sees the entry motions
    // just begun; the 1.5 s otherwise bring the tiles to their resting places.
    StageSelect* startSelect(int entry = SceneEntry::TitleToSelect, bool settle = true) {
        data()->mode = GameMode::Stage;
        data()->sceneEntry = entry;
        env.runScene(StageSelect::createScene());
        StageSelect* select = current<StageSelect>();
        if (settle) env.step(1.5f);
        return select;
    }
    // Pings grown out of the unlock button (children of mainLayer drawn from the tile image).
    static int unlockPings(StageSelect* s) {
        // Each direct Sprite child adds one, whatever its image, so a plain sprite put into
        // mainLayer for another purpose would be counted as a ping too.
        int n = 0;
        for (engine::Node* child : s->mainLayer->getChildren()) n += dynamic_cast<engine::Sprite*>(child) != nullptr;
        return n;
    }
    // A tile pulses when it has a child at z-order 99 with an action running. The order alone is
    // not enough, because a child standing still there does not count.
    static bool pulses(StageSelect* s, int index) {
        for (engine::Node* child : s->stageButtons[index]->getChildren()) {
            if (child->getLocalZOrder() == 99 && child->getNumberOfRunningActions() > 0) return true;
        }
        return false;
    }
    // Tile positions are measured from the middle of the screen, so an x above half the width lies
    // past the right edge.
    float halfWidth() const { return env.visibleSize().width / 2; }
};

TEST_F(StageSelectTest, AFreshStoreShowsOneColumnWithStageOnePulsing) {
    StageSelect* s = startSelect();
    ASSERT_EQ(s->stageButtons.size(), 80u);
    ASSERT_EQ(s->stageLabels.size(), 80u);
    for (int r = 0; r < 10; ++r) {
        // Rows are 138 apart and centred on 0: row 0 is at 621 and row 9 at 621 - 1242 = -621. A
        // single open column stands at x = 0.
        EXPECT_EQ(s->stageButtons[r]->getPosition(), Vec2(0, 621 - 138 * r)) << "row " << r;
        // Within the column only the tenth tile shows its label.
        EXPECT_EQ(s->stageLabels[r]->isVisible(), r == 9) << "label " << r + 1;
    }
    EXPECT_EQ(s->stageLabels[9]->getString(), "10");
    EXPECT_EQ(s->stageLabels[9]->getPosition(), Vec2(-35, 621 - 138 * 9 - 35));
    // Tiles of groups not yet open wait beyond the right edge instead of being left out, which is
    // why all 80 exist from the start.
    for (int k = 10; k < 80; ++k) EXPECT_GT(s->stageButtons[k]->getPositionX(), halfWidth()) << k;
    EXPECT_EQ(s->earliestUncleared, 0);
    EXPECT_TRUE(pulses(s, 0));
    EXPECT_FALSE(pulses(s, 1));
    EXPECT_FALSE(s->btnUnlock->isVisible());
    EXPECT_EQ(unlockPings(s), 0);
    EXPECT_EQ(s->stageButtons[0]->getColor(), engine::Color3B::WHITE);
}

TEST_F(StageSelectTest, ClearedTilesWearTheirGroupsColour) {
    clearStages(60, 6);
    // Changed in memory after the save, this leaves one uncleared tile inside the open sixth group
    // to compare with the coloured ones.
    data()->cleared[59] = 0;
    StageSelect* s = startSelect();
    // The piece colours go up by group but skip 4. The loop samples the fourth tile of each group:
    // indices 3, 13, up to 53.
    const int colours[] = {1, 2, 3, 5, 6, 7};
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(s->stageButtons[10 * g + 3]->getColor(), DataManager::getPieceColor(colours[g])) << "group " << g;
    }
    EXPECT_EQ(s->stageButtons[59]->getColor(), engine::Color3B::WHITE);
}

TEST_F(StageSelectTest, TenClearedShowTheUnlockButtonWhichOpensTheNextGroup) {
    clearStages(10, 1);
    StageSelect* s = startSelect();
    ASSERT_TRUE(s->btnUnlock->isVisible());
    const float W = env.visibleSize().width, H = env.visibleSize().height;
    EXPECT_EQ(s->btnUnlock->getPosition(), Vec2(0.425f * W, -0.45f * H));
    // The ping repeats every 2.35 s while the button shows.
    EXPECT_EQ(unlockPings(s), 1);
    env.step(2.35f);
    // One full period later the count is 1 again, not 2, so a ping is removed before or as the
    // next one appears.
    EXPECT_EQ(unlockPings(s), 1);
    // Index 10 is stage 11, which is still in a closed group at this point.
    EXPECT_EQ(s->earliestUncleared, 10);

    tap(s->btnUnlock);
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(s->btnUnlock->isVisible());
    EXPECT_EQ(s->shownGroups, 2);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::Direct);
    EXPECT_EQ(env.store.flushedValues.at("dat2007"), 2);  // saved with its check
    env.step(1.5f);
    for (int r = 0; r < 10; ++r) {
        // Two columns 138 apart, centred on 0, stand at -69 and 69, so opening a group also moves
        // the first column left.
        EXPECT_EQ(s->stageButtons[r]->getPosition(), Vec2(-69, 621 - 138 * r));
        EXPECT_EQ(s->stageButtons[10 + r]->getPosition(), Vec2(69, 621 - 138 * r));
    }
    EXPECT_EQ(s->stageLabels[19]->getPosition(), Vec2(69 - 35, 621 - 138 * 9 - 35));
    EXPECT_TRUE(pulses(s, 10));  // stage 11, now on screen
    env.step(2.5f);
    // With the 1.5 s above, 4 s have passed since the press. That is more than one 2.35 s period,
    // so a ping that still repeated would be seen.
    EXPECT_EQ(unlockPings(s), 0);  // the ping ended with the button

    // The DataManager is rebuilt from the store, so the 2 below can only come from what the press
    // saved.
    resetProgress();
    EXPECT_EQ(data()->unlockedGroups, 2);
}

TEST_F(StageSelectTest, UnlockButtonShowsExactlyWhenEveryShownStageIsCleared) {
    struct Case {
        int cleared, groups;
        bool shown;
    };
    // The button needs every stage of the open groups cleared: 10 with one group shows it, 10 with
    // two does not. At 60 with six groups it stays hidden although all are cleared, so the button
    // opens no group past the sixth.
    const std::vector<Case> cases = {
        {0, 1, false},  {9, 1, false},  {10, 1, true},  {10, 2, false}, {20, 2, true},
        {30, 3, true},  {40, 4, true},  {50, 5, true},  {60, 6, false}, {49, 5, false},
    };
    for (const Case& c : cases) {
        resetProgress();
        // resetProgress loads what the previous case saved, and clearStages only sets flags.
        // Without this loop the case of 49 would still have the 60 clears of the case before it.
        for (int i = 0; i < 80; ++i) data()->cleared[i] = 0;
        clearStages(c.cleared, c.groups);
        StageSelect* s = startSelect(SceneEntry::TitleToSelect, false);
        EXPECT_EQ(s->btnUnlock->isVisible(), c.shown) << c.cleared << " cleared, " << c.groups << " groups";
    }
}

// A stage beyond the open groups cleared from the command line does not hide the button
// for good.
TEST_F(StageSelectTest, AStageClearedBeyondTheOpenGroupsKeepsTheUnlockReachable) {
    clearStages(10, 1);
    // Index 14 is stage 15, in the closed second group. Eleven stages are now cleared with one
    // group open, so a rule asking for a total of exactly ten would fail here.
    data()->clearStage(14);
    data()->saveData();
    EXPECT_TRUE(startSelect()->btnUnlock->isVisible());
}

TEST_F(StageSelectTest, FiftyClearedSendTheStageModeAchievementOnce) {
    clearStages(50, 5);
    startSelect(SceneEntry::TitleToSelect, false);
    EXPECT_EQ(env.kit.achievements, std::vector<std::string>{"stagemodeclear"});
    EXPECT_EQ(data()->achievementFlags[0], 1);
    EXPECT_EQ(env.store.flushedValues.at("data600"), 1);

    // The reload brings back the saved flag, and that flag must keep the second visit from sending
    // the achievement again.
    resetProgress();
    startSelect(SceneEntry::TitleToSelect, false);
    EXPECT_EQ(env.kit.achievements.size(), 1u);

    // Forty-nine do not.
    env.store.values.clear();
    // The list still holds the entry from the first part. The store was emptied as well, so the
    // saved flag cannot be the reason nothing is sent for 49.
    env.kit.achievements.clear();
    resetProgress();
    clearStages(49, 5);
    startSelect(SceneEntry::TitleToSelect, false);
    EXPECT_TRUE(env.kit.achievements.empty());
}

TEST_F(StageSelectTest, SixtyClearedWithSixGroupsOpen) {
    clearStages(60, 6);
    StageSelect* s = startSelect();
    EXPECT_FALSE(s->btnUnlock->isVisible());
    EXPECT_EQ(s->earliestUncleared, 60);
    EXPECT_TRUE(pulses(s, 60));
    EXPECT_GT(s->stageButtons[60]->getPositionX(), halfWidth());  // its ping stays off screen
    // Six columns have five gaps of 138, 690 in all, so the outer ones stand at -345 and 345.
    EXPECT_EQ(s->stageButtons[0]->getPositionX(), -345);
    EXPECT_EQ(s->stageButtons[50]->getPositionX(), 345);
}

TEST_F(StageSelectTest, AnOutOfRangeGroupCountIsShownAsFarAsThereAreGroups) {
    for (int groups : {0, 12}) {
        resetProgress();
        data()->unlockedGroups = groups;
        data()->saveData();
        StageSelect* s = startSelect();
        // The count is held between 1 and 8, the 80 tiles making eight groups: 0 is shown as 1 and
        // 12 as 8.
        EXPECT_EQ(s->shownGroups, groups < 1 ? 1 : 8);
        EXPECT_TRUE(env.app.logged("out of range"));
    }
}

TEST_F(StageSelectTest, BackButtonDropsInFromTheTitleAndStaysFromPlay) {
    const float W = env.visibleSize().width, H = env.visibleSize().height;
    const Vec2 rest(0.425f * W, 0.45f * H);
    StageSelect* s = startSelect(SceneEntry::TitleToSelect, false);
    EXPECT_GT(s->btnBack->getPositionY(), rest.y + 400);  // one frame into its drop from +500
    env.step(0.7f);
    EXPECT_EQ(s->btnBack->getPosition(), rest);
    // Coming from the title must not touch the volume at all; only the return from play below
    // raises it.
    EXPECT_TRUE(env.audio.volumes.empty());

    env.audio.volume = 0.2f;  // ducked by the play scene
    s = startSelect(SceneEntry::PlayToSelect, false);
    EXPECT_EQ(s->btnBack->getPosition(), rest);
    env.step(0.6f);
    EXPECT_EQ(env.audio.volume, 1.0f);
}

TEST_F(StageSelectTest, AStageButtonLoadsItsStageAndOpensThePlayScene) {
    StageSelect* s = startSelect();
    tap(s->stageButtons[1]);
    // curStage counts from 1 while the buttons count from 0, so button 1 gives stage 2.
    EXPECT_EQ(data()->curStage, 2);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::StageSelectToPlay);
    // (1 + 8) x 0.035 + 0.285 s after the press the play scene comes.
    env.step(0.56f);
    // The delay works out at 0.315 + 0.285 = 0.6 s. This check comes at 0.56 s, just before it,
    // and the next step passes it.
    EXPECT_EQ(current<StageSelect>(), s);
    env.step(0.05f);
    Game* game = current<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->gameLogic->borders[2][1], 1);  // stage 2 as packaged
}

TEST_F(StageSelectTest, PressesWhileLeavingAreIgnored) {
    StageSelect* s = startSelect();
    tap(s->stageButtons[2]);
    tap(s->stageButtons[4]);  // a second stage while the tiles leave
    tap(s->btnBack);
    EXPECT_TRUE(s->isLeaving());
    // Ignored presses make no sound either, so only the first of the three is heard.
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(data()->curStage, 3);
    env.step(1.0f);
    Game* game = current<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(data()->curStage, 3);
    env.step(1.0f);
    // The same Game a second later shows that no ignored press replaced the scene belatedly.
    EXPECT_EQ(current<Game>(), game);

    // Back first: the stages do not answer either.
    s = startSelect();
    tap(s->btnBack);
    tap(s->stageButtons[0]);
    env.step(1.0f);
    EXPECT_NE(current<Title>(), nullptr);
    // Button 0 would have set curStage to 1, so the 3 left from the first half proves the press
    // was dropped.
    EXPECT_EQ(data()->curStage, 3);
}

}  // namespace
}  // namespace scenetest
