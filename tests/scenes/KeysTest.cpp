// Every screen by keys: where the focus starts, the title's fans, and Back.
#include "SceneTestSupport.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace scenetest {
namespace {

using engine::Key;

class KeysTest : public SceneTest {
protected:
    void key(Key k) {
        env.director()->getEventDispatcher()->injectKey(k);
        env.frame();
    }
    engine::MenuItem* focused() const { return env.director()->getKeyFocus()->focused(); }
};

TEST_F(KeysTest, TheTitleStartsOnPlayAndAFanTakesTheFocusWhileOpen) {
    env.runScene(Title::createScene());
    Title* title = current<Title>();
    env.step(1.2f);
    EXPECT_EQ(focused(), title->btnPlay);
    key(Key::Down);
    EXPECT_EQ(focused(), title->btnExtraModes) << "the row below, left first";
    key(Key::Right);
    EXPECT_EQ(focused(), title->btnSettings);
    key(Key::Left);
    key(Key::Confirm);  // opens the modes fan
    env.step(0.5f);
    ASSERT_TRUE(title->modesOpen);
    EXPECT_EQ(focused(), title->btnEndless);
    key(Key::Down);
    EXPECT_NE(focused(), title->btnEndless);
    key(Key::Up);
    key(Key::Confirm);  // endless
    env.step(1.0f);
    EXPECT_EQ(data()->mode, GameMode::Endless);
    EXPECT_NE(current<Game>(), nullptr);
}

TEST_F(KeysTest, TheSettingsFanClosesWithItsButtonAndTheFocusReturnsToIt) {
    env.runScene(Title::createScene());
    Title* title = current<Title>();
    env.step(1.2f);
    env.director()->getKeyFocus()->focus(title->btnSettings);
    key(Key::Confirm);
    env.step(0.5f);
    ASSERT_TRUE(title->settingsOpen);
    EXPECT_EQ(focused(), title->btnSymbols) << "the fan's top button";
    env.director()->getKeyFocus()->focus(title->btnSettings);
    key(Key::Confirm);
    env.step(0.5f);
    EXPECT_FALSE(title->settingsOpen);
    EXPECT_EQ(focused(), title->btnSettings);
}

TEST_F(KeysTest, TheSelectsStartOnTheStageToPlayNextAndBackLeavesThem) {
    clearStages(3, 1);
    resetProgress();
    data()->sceneEntry = SceneEntry::TitleToSelect;
    env.runScene(StageSelect::createScene());
    env.step(1.5f);
    StageSelect* select = current<StageSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(focused(), select->stageButtons[3]) << "the first uncleared stage, the one that pulses";
    key(Key::Back);
    env.step(1.5f);
    EXPECT_NE(current<Title>(), nullptr);

    data()->mode = GameMode::TimeAttack;  // as the title's button sets it
    data()->sceneEntry = SceneEntry::TitleToSelect;
    env.director()->replaceScene(TimeAttackSelect::createScene());
    env.step(1.5f);
    TimeAttackSelect* ta = current<TimeAttackSelect>();
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(focused(), ta->btnDifficulty[0]);
    key(Key::Confirm);
    env.step(1.5f);
    EXPECT_EQ(data()->curStage, 0) << "the easiest puzzle";
    EXPECT_NE(current<Game>(), nullptr);
}

}  // namespace
}  // namespace scenetest
