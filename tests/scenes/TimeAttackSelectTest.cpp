// Time-attack select: the rows with their records, the leaderboards, the two ways out and
// the guard against a second press.
#include <vector>

#include "SceneTestSupport.h"
#include "core/GameLogicManager.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace scenetest {
namespace {

// Works like the stage-select fixture: records go into the shared DataManager first, then
// startSelect builds the scene from them. Difficulties are indexed 0 to 3, and the same index
// picks the row's button, label, rank button and record.
class TimeAttackSelectTest : public SceneTest {
protected:
    // Mode and entry are set before the scene is created. With settle false the rows and the back
    // button are caught at the start of their entry; after 1 s they are at rest.
    TimeAttackSelect* startSelect(int entry = SceneEntry::TitleToSelect, bool settle = true) {
        data()->mode = GameMode::TimeAttack;
        data()->sceneEntry = entry;
        env.runScene(TimeAttackSelect::createScene());
        TimeAttackSelect* select = current<TimeAttackSelect>();
        if (settle) env.step(1.0f);
        return select;
    }
    void setBest(int difficulty, int best) {
        data()->taBest[difficulty] = best;
        data()->saveData();
    }
};

TEST_F(TimeAttackSelectTest, RowsShowTheRecords) {
    struct Case {
        int best;
        const char* shown;
    };
    // Records are padded to at least two digits, so 7 reads 07 and 0 reads 00, while three digits
    // stay as they are.
    for (const Case& c : std::vector<Case>{{999, "999"}, {7, "07"}, {123, "123"}, {0, "00"}}) {
        resetProgress();
        setBest(2, c.best);
        TimeAttackSelect* s = startSelect();
        EXPECT_EQ(s->lblBest[2]->getString(), std::string("HARD   Best: ") + c.shown);
        EXPECT_EQ(s->bestValues[2], c.best);
    }
    // A fresh store: no record anywhere.
    env.store.values.clear();
    // The store has to be emptied before this reload, or the HARD row would keep the 0 saved by
    // the last case. With nothing saved, each record reads 999.
    resetProgress();
    TimeAttackSelect* s = startSelect();
    const char* labels[] = {"EASY", "MEDIUM", "HARD", "V.HARD"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->lblBest[i]->getString(), std::string(labels[i]) + "   Best: 999");
}

TEST_F(TimeAttackSelectTest, RowsSlideInToTheirPlaces) {
    TimeAttackSelect* s = startSelect();
    const float H = env.visibleSize().height;
    const int colours[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        // The button's width also serves as the row spacing, so the rows lie at h, 0, -h and -2h.
        const float h = s->btnDifficulty[i]->getContentSize().width;
        EXPECT_EQ(s->btnDifficulty[i]->getPosition(), Vec2(-225, (1 - i) * h)) << i;
        // The label is anchored at the middle of its left edge, so its text starts half a button
        // width right of the button's position and grows away from it, however long the record is.
        EXPECT_EQ(s->lblBest[i]->getPosition(), Vec2(-225 + h / 2, (1 - i) * h)) << i;
        EXPECT_EQ(s->btnRank[i]->getPosition(), Vec2(225, (1 - i) * h)) << i;
        EXPECT_EQ(s->btnDifficulty[i]->getColor(), DataManager::getPieceColor(colours[i]));
        EXPECT_EQ(s->lblBest[i]->getAnchorPoint(), Vec2(0, 0.5f));
    }
    EXPECT_EQ(s->lblInfo->getPosition(), Vec2(0, 0.25f * H));
    EXPECT_EQ(s->btnBack->getPosition(), Vec2(0.425f * env.visibleSize().width, 0.45f * H));
}

TEST_F(TimeAttackSelectTest, RankButtonsOpenTheirLeaderboards) {
    TimeAttackSelect* s = startSelect();
    // Drops calls made while the scene started, so the list compared below holds just the four
    // presses.
    env.kit.calls.clear();
    for (int i = 0; i < 4; ++i) tap(s->btnRank[i]);
    EXPECT_EQ(env.kit.calls, (std::vector<std::string>{"showLeaderboard taeasy", "showLeaderboard tamedium",
                                                        "showLeaderboard tahard", "showLeaderboard tavhard"}));
    // No button has index 7, so the method is called directly. An index outside the four
    // difficulties still makes the call, with no board named, and the scene stays.
    s->showLBFor(7);
    EXPECT_EQ(env.kit.calls.back(), "showLeaderboard ");
    EXPECT_EQ(current<TimeAttackSelect>(), s);
}

TEST_F(TimeAttackSelectTest, ADifficultyLoadsItsPuzzleAndPressesWhileLeavingAreIgnored) {
    TimeAttackSelect* s = startSelect();
    env.kit.calls.clear();
    tap(s->btnDifficulty[1]);
    tap(s->btnDifficulty[3]);
    tap(s->btnBack);
    tap(s->btnRank[0]);
    EXPECT_EQ(clicks(), 1);
    // The rank button is behind the same guard as the buttons that leave the scene.
    EXPECT_TRUE(env.kit.calls.empty());  // no leaderboard either
    // Here the difficulty index is used as it is: button 1, MEDIUM, gives curStage 1, where stage
    // select would add one.
    EXPECT_EQ(data()->curStage, 1);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::TimeAttackSelectToPlay);
    env.step(0.6f);
    EXPECT_EQ(current<TimeAttackSelect>(), s);  // 0.75 s after the press
    env.step(0.1f);
    Game* game = current<Game>();
    ASSERT_NE(game, nullptr);
    // The puzzle of ta1.dat.
    DataManager copy = *data();
    // Loading into a copy gives the expected borders without changing the shared DataManager that
    // the scenes use.
    copy.loadStageDataFromFile(1, "ta");
    EXPECT_EQ(game->gameLogic->borders, copy.borders);
    env.step(1.0f);
    // A second later the Game is still the same one, so neither the other difficulty nor the back
    // button took effect late.
    EXPECT_EQ(current<Game>(), game);
}

TEST_F(TimeAttackSelectTest, BackReturnsToTheTitle) {
    TimeAttackSelect* s = startSelect();
    tap(s->btnBack);
    // The difficulty press comes while the scene is already leaving. It must neither change the
    // destination nor make a second click.
    tap(s->btnDifficulty[0]);
    env.step(0.8f);
    EXPECT_NE(current<Title>(), nullptr);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(TimeAttackSelectTest, FromPlayTheBackButtonStaysAndTheMusicComesBack) {
    env.audio.volume = 0.2f;
    TimeAttackSelect* s = startSelect(SceneEntry::PlayToSelect, false);
    const Vec2 rest(0.425f * env.visibleSize().width, 0.45f * env.visibleSize().height);
    EXPECT_EQ(s->btnBack->getPosition(), rest);
    env.step(0.6f);
    // Entry from play raises the lowered volume to full within 0.6 s, while the back button is at
    // rest from the first frame.
    EXPECT_EQ(env.audio.volume, 1.0f);

    s = startSelect(SceneEntry::TitleToSelect, false);
    // From the title the button starts far above its resting place. The bound of 400 leaves room
    // for the part of the drop already done in the first frame.
    EXPECT_GT(s->btnBack->getPositionY(), rest.y + 400);
    env.step(0.7f);
    EXPECT_EQ(s->btnBack->getPosition(), rest);
}

}  // namespace
}  // namespace scenetest
