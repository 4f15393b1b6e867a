// The title: the intro, the two fans, the mode launches, the settings panel's buttons.
#include <cmath>
#include <vector>

#include "SceneTestSupport.h"
#include "core/GameLogicManager.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "ui/GenericMessageBox.h"

namespace scenetest {
namespace {

class TitleTest : public SceneTest {
protected:
    Title* startTitle(bool finishIntro = true) {
        env.runScene(Title::createScene());
        Title* title = current<Title>();
        if (finishIntro) env.step(1.2f);
        return title;
    }
    // Opens a fan and lets it settle.
    void open(engine::Node* button) {
        tap(button);
        env.step(0.5f);
    }
    static bool shows(engine::MenuItemImage* item, const std::string& image) {
        auto* cache = engine::Director::getInstance()->getTextureCache();
        return item->getNormalImage()->getTexture() == cache->getTextureForKey(image) &&
               item->getSelectedImage()->getTexture() == cache->getTextureForKey(image);
    }
    void installDiskFiles() {
        disk.files = env.files.files;
        engine::PlatformServices services;
        services.renderer = &env.renderer;
        services.text = &env.text;
        services.audio = &env.audio;
        services.store = &env.store;
        services.files = &disk;
        services.images = &env.images;
        services.app = &env.app;
        services.kit = &env.kit;
        engine::Platform::install(services);
    }
    DiskFiles disk;
};

TEST_F(TitleTest, LaysOutTheCardAndButtonsAfterTheIntro) {
    Title* title = startTitle();
    const float H = env.visibleSize().height;
    EXPECT_NEAR(title->titleCard->getPositionY(), 0.15f * H, 26);  // bobbing by up to 25
    EXPECT_EQ(title->btnPlay->getPosition(), Vec2(-253, -0.225f * H));
    EXPECT_EQ(title->btnExtraModes->getPosition(), Vec2(-253, -0.225f * H - 182));
    EXPECT_EQ(title->btnSettings->getPosition(), Vec2(253, -0.225f * H - 182));
    EXPECT_EQ(title->mainLayer->getPosition(), Vec2(640, 960));
    EXPECT_FALSE(title->busy);
    // Every fan item waits hidden at scale 0.
    for (auto* item : {title->btnEndless, title->btnTimeAttack, title->btnBlind, title->btnReBlind, title->btnSound,
                       title->btnMusic, title->btnSymbols, title->btnCredit, title->btnPrivacy}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getScale(), 0);
    }
}

TEST_F(TitleTest, PressesDuringTheIntroDoNothing) {
    Title* title = startTitle(false);
    env.step(0.9f);  // the buttons are in place, the intro is not over
    for (engine::Node* button : {static_cast<engine::Node*>(title->btnPlay), static_cast<engine::Node*>(title->btnExtraModes),
                                 static_cast<engine::Node*>(title->btnSettings)}) {
        tap(button);
    }
    env.step(1.0f);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(current<Title>(), title);
    EXPECT_FALSE(title->modesOpen);
    EXPECT_FALSE(title->settingsOpen);

    tap(title->btnPlay);  // 1.15 s have passed now
    EXPECT_EQ(clicks(), 1);
}

TEST_F(TitleTest, TwoQuickPressesOfPlayLaunchOnce) {
    Title* title = startTitle();
    tap(title->btnPlay);
    tap(title->btnPlay);
    tap(title->btnExtraModes);  // after a mode was picked nothing answers
    tap(title->btnSettings);
    EXPECT_EQ(clicks(), 1);
    env.step(0.5f);
    ASSERT_EQ(current<Title>(), title);  // the exit lasts 0.75 s
    env.step(0.2f);
    Game* game = current<Game>();
    ASSERT_NE(game, nullptr);
    env.step(2.0f);
    EXPECT_EQ(current<Game>(), game);  // no second scene change
    EXPECT_EQ(clicks(), 1);
}

TEST_F(TitleTest, ANewPlayerGoesStraightIntoStageOneAfterwardsToStageSelect) {
    tap(startTitle()->btnPlay);
    env.step(1.0f);
    Game* game = current<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(data()->mode, GameMode::Stage);
    EXPECT_EQ(data()->curStage, 1);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::TitleToSelect);
    EXPECT_EQ(game->gameLogic->pieces[3][1], 2);  // stage 1 as packaged: its red piece

    clearStages(1, 1);
    tap(startTitle()->btnPlay);
    env.step(1.0f);
    EXPECT_NE(current<StageSelect>(), nullptr);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::TitleToSelect);
    EXPECT_EQ(data()->mode, GameMode::Stage);
}

TEST_F(TitleTest, EachModeButtonWritesItsModeAndOpensItsScene) {
    struct Case {
        engine::MenuItemImage* Title::*button;
        int mode, entry, stage;
        bool select;  // time-attack select rather than the play scene
    };
    const std::vector<Case> cases = {
        {&Title::btnEndless, GameMode::Endless, SceneEntry::TitleToPlay, -1, false},
        {&Title::btnTimeAttack, GameMode::TimeAttack, SceneEntry::TitleToSelect, 7, true},  // stage unchanged
        {&Title::btnBlind, GameMode::Blind, SceneEntry::TitleToPlay, -1, false},
        {&Title::btnReBlind, GameMode::ReBlind, SceneEntry::TitleToPlay, -1, false},
    };
    for (const Case& c : cases) {
        Title* title = startTitle();
        data()->curStage = 7;
        open(title->btnExtraModes);
        ASSERT_TRUE(title->modesOpen);
        tap(title->*c.button);
        EXPECT_FALSE(title->modesOpen);  // the panel closes (forced) ...
        env.step(0.3f);
        EXPECT_EQ(title->mainMenu->getPosition(), Vec2(200, 0));  // ... and the menu keeps its shift
        env.step(0.5f);
        EXPECT_EQ(data()->mode, c.mode);
        EXPECT_EQ(data()->sceneEntry, c.entry);
        EXPECT_EQ(data()->curStage, c.stage);
        if (c.select) {
            EXPECT_NE(current<TimeAttackSelect>(), nullptr);
        } else {
            EXPECT_NE(current<Game>(), nullptr);
        }
    }
}

TEST_F(TitleTest, ModesFanOpensLeftOfItsButtonAndFoldsBack) {
    Title* title = startTitle();
    open(title->btnExtraModes);
    EXPECT_EQ(title->mainMenu->getPosition(), Vec2(200, 0));
    EXPECT_EQ(title->btnEndless->getPosition(), Vec2(-170, 220));
    EXPECT_EQ(title->btnTimeAttack->getPosition(), Vec2(-340, 135));
    EXPECT_EQ(title->btnBlind->getPosition(), Vec2(-170, 50));
    EXPECT_EQ(title->btnReBlind->getPosition(), Vec2(-340, -35));
    for (auto* item : {title->btnEndless, title->btnTimeAttack, title->btnBlind, title->btnReBlind}) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_FLOAT_EQ(item->getScale(), 1);
    }
    open(title->btnExtraModes);
    EXPECT_EQ(title->mainMenu->getPosition(), Vec2(0, 0));
    const engine::Size s = title->btnExtraModes->getContentSize();
    for (auto* item : {title->btnEndless, title->btnTimeAttack, title->btnBlind, title->btnReBlind}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getPosition(), Vec2(s.width / 2, s.height / 2));
    }
    EXPECT_EQ(clicks(), 2);
}

// Opening one panel closes the other at once: the main menu goes straight across.
TEST_F(TitleTest, OpeningOnePanelClosesTheOther) {
    struct Case {
        engine::MenuItemImage* Title::*first;
        engine::MenuItemImage* Title::*second;
        float from, to;
    };
    for (const Case& c : {Case{&Title::btnSettings, &Title::btnExtraModes, -200, 200},
                          Case{&Title::btnExtraModes, &Title::btnSettings, 200, -200}}) {
        Title* title = startTitle();
        open(title->*c.first);
        ASSERT_EQ(title->mainMenu->getPositionX(), c.from);
        tap(title->*c.second);
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            env.frame();
            xs.push_back(title->mainMenu->getPositionX());
        }
        EXPECT_EQ(xs.back(), c.to);
        const float dir = c.to > c.from ? 1.f : -1.f;
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(dir * (xs[i] - xs[i - 1]), 0) << "frame " << i;
        // Never resting at 0 on the way: it crosses it within one frame's step.
        int atZero = 0;
        for (float x : xs) atZero += x == 0;
        EXPECT_LE(atZero, 1);
        EXPECT_NE(title->modesOpen, title->settingsOpen);
        env.step(0.5f);
        auto* closedItem = c.to > 0 ? title->btnSound : title->btnEndless;
        auto* openItem = c.to > 0 ? title->btnEndless : title->btnSound;
        EXPECT_FALSE(closedItem->isVisible());
        EXPECT_TRUE(openItem->isVisible());
    }
}

// A panel opened again before its close has finished keeps all its buttons.
TEST_F(TitleTest, QuickCloseAndReopenLeavesEveryButtonShown) {
    Title* title = startTitle();
    open(title->btnExtraModes);
    tap(title->btnExtraModes);  // close
    env.frame();
    tap(title->btnExtraModes);  // open again before the slowest item has folded
    env.step(0.6f);
    ASSERT_TRUE(title->modesOpen);
    for (auto* item : {title->btnEndless, title->btnTimeAttack, title->btnBlind, title->btnReBlind}) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_FLOAT_EQ(item->getScale(), 1);
    }
}

// A second press on a fan's button while its items fold into it (a double click) lands on
// the button, never on a folding item: the fan opens again and nothing else happens.
TEST_F(TitleTest, APressWhileAFanFoldsReopensItAndPicksNothing) {
    struct Fan {
        const char* name;
        engine::MenuItemImage* Title::*button;
        bool Title::*open;
        std::vector<engine::MenuItemImage* Title::*> items;
    };
    const std::vector<Fan> fans = {
        {"modes", &Title::btnExtraModes, &Title::modesOpen,
         {&Title::btnEndless, &Title::btnTimeAttack, &Title::btnBlind, &Title::btnReBlind}},
        {"settings", &Title::btnSettings, &Title::settingsOpen,
         {&Title::btnCredit, &Title::btnSymbols, &Title::btnMusic, &Title::btnMore, &Title::btnSound, &Title::btnFB,
          &Title::btnTrophy, &Title::btnPrivacy}},
    };
    for (const Fan& fan : fans) {
        for (int frames : {0, 1, 3, 6, 9, 12, 18, 30}) {
            const std::string at = std::string(fan.name) + ", pressed again " + std::to_string(frames) + " frames on";
            Title* title = startTitle();
            const int before = clicks();
            open(title->*fan.button);
            tap(title->*fan.button);  // folds
            ASSERT_FALSE(title->*fan.open) << at;
            env.stepFrames(frames);
            tap(title->*fan.button);
            EXPECT_TRUE(title->*fan.open) << at;
            EXPECT_FALSE(title->busy) << at;
            EXPECT_FALSE(env.kit.called("showAchievements")) << at;
            EXPECT_TRUE(env.app.urls.empty()) << at;
            env.step(1.0f);
            if (current<Title>() != title) {
                ADD_FAILURE() << at << ": a mode was started";
                continue;
            }
            for (auto member : fan.items) {
                engine::MenuItemImage* item = title->*member;
                EXPECT_TRUE(item->isVisible()) << at;
                EXPECT_FLOAT_EQ(item->getScale(), 1) << at;
            }
            EXPECT_EQ(clicks(), before + 3) << at;
            // The fan open again takes presses on its items.
            tap(title->*fan.items.front());
            EXPECT_TRUE(title->busy) << at;  // endless launches, or the credits box opens
            env.kit.calls.clear();
        }
    }
}

TEST_F(TitleTest, SettingsFanOpensRightOfItsButton) {
    Title* title = startTitle();
    open(title->btnSettings);
    EXPECT_EQ(title->mainMenu->getPosition(), Vec2(-200, 0));
    EXPECT_EQ(title->btnSymbols->getPosition(), Vec2(520, 505));
    EXPECT_EQ(title->btnCredit->getPosition(), Vec2(350, 420));
    EXPECT_EQ(title->btnMusic->getPosition(), Vec2(520, 335));
    EXPECT_EQ(title->btnMore->getPosition(), Vec2(350, 250));
    EXPECT_EQ(title->btnSound->getPosition(), Vec2(520, 165));
    EXPECT_EQ(title->btnFB->getPosition(), Vec2(350, 80));
    EXPECT_EQ(title->btnTrophy->getPosition(), Vec2(520, -5));
    EXPECT_EQ(title->btnPrivacy->getPosition(), Vec2(350, -90));
    EXPECT_EQ(title->settingsLayer->getParent(), title->btnSettings);
    EXPECT_EQ(title->settingsLayer->getLocalZOrder(), -1);
}

TEST_F(TitleTest, SoundSwitchImageFollowsEachChangeAndSurvivesARestart) {
    Title* title = startTitle();
    EXPECT_TRUE(shows(title->btnSound, "btn-sound-1.png"));
    open(title->btnSettings);
    const int before = clicks();

    tap(title->btnSound);  // off: silent
    EXPECT_EQ(data()->soundOn, 0);
    EXPECT_EQ(clicks(), before);
    EXPECT_TRUE(shows(title->btnSound, "btn-sound-0.png"));

    resetProgress();  // a restart reads the saved switch
    title = startTitle();
    EXPECT_EQ(data()->soundOn, 0);
    EXPECT_TRUE(shows(title->btnSound, "btn-sound-0.png"));
    open(title->btnSettings);  // silent: sound is off
    EXPECT_EQ(clicks(), before);
    tap(title->btnSound);  // on: the click is heard
    EXPECT_EQ(data()->soundOn, 1);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(shows(title->btnSound, "btn-sound-1.png"));
    // The pressed look is still the tinted image.
    EXPECT_EQ(title->btnSound->getSelectedImage()->getColor(), Title::kPressedTint);

    resetProgress();
    EXPECT_EQ(data()->soundOn, 1);
}

TEST_F(TitleTest, SymbolsSwitchStartsOffFollowsEachChangeAndSurvivesARestart) {
    for (const char* language : {"en", "zh", "ja"}) {
        SCOPED_TRACE(language);
        env.app.language = language;
        env.store.values.clear();
        resetProgress();
        Title* title = startTitle();
        EXPECT_TRUE(shows(title->btnSymbols, "btn-symbols-0.png"));
        const std::string word = std::string(language) == "zh" ? "符号" : std::string(language) == "ja" ? "記号" : "Symbols";
        bool worded = false;
        for (engine::Node* child : title->btnSymbols->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) worded = worded || label->getString() == word;
        }
        EXPECT_TRUE(worded) << "the switch says what it does";
        open(title->btnSettings);
        const int before = clicks();

        tap(title->btnSymbols);
        EXPECT_EQ(data()->symbolsOn, 1);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_TRUE(shows(title->btnSymbols, "btn-symbols-1.png"));
        EXPECT_EQ(title->btnSymbols->getSelectedImage()->getColor(), Title::kPressedTint);

        resetProgress();  // a restart reads the saved switch
        title = startTitle();
        EXPECT_EQ(data()->symbolsOn, 1);
        EXPECT_TRUE(shows(title->btnSymbols, "btn-symbols-1.png"));
        open(title->btnSettings);
        tap(title->btnSymbols);
        EXPECT_EQ(data()->symbolsOn, 0);
        EXPECT_TRUE(shows(title->btnSymbols, "btn-symbols-0.png"));
        resetProgress();
        EXPECT_EQ(data()->symbolsOn, 0);
    }
}

TEST_F(TitleTest, MusicSwitchKeepsTheTrackRunningAtZeroVolume) {
    Title* title = startTitle();
    open(title->btnSettings);
    tap(title->btnMusic);
    EXPECT_EQ(data()->musicOn, 0);
    EXPECT_TRUE(env.audio.playing);
    EXPECT_EQ(env.audio.volume, 0);
    EXPECT_TRUE(shows(title->btnMusic, "btn-music-0.png"));
    tap(title->btnMusic);
    EXPECT_EQ(env.audio.volume, 1);
    EXPECT_TRUE(shows(title->btnMusic, "btn-music-1.png"));
    EXPECT_EQ(env.audio.music.size(), 1u);  // started once, never restarted
}

TEST_F(TitleTest, CreditsBoxMakesTheTitleBusyUntilOk) {
    Title* title = startTitle();
    open(title->btnSettings);
    tap(title->btnCredit);
    ASSERT_TRUE(title->busy);
    GenericMessageBox* box = nullptr;
    for (engine::Node* child : title->getChildren()) {
        if (auto* b = dynamic_cast<GenericMessageBox*>(child)) box = b;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 99999);
    EXPECT_EQ(box->lblMessage->getString(),
              "Developed by\n\nBrindlemoor Developments\nThe Corvanta team\n\n\nSpecial Thanks to every player\n\nv1.2(10)");
    env.step(0.4f);

    // While the box is open the panel's buttons do nothing; the trophy button still answers.
    const int before = clicks();
    tap(title->btnSound);
    tap(title->btnSymbols);
    tap(title->btnPlay);
    EXPECT_EQ(data()->soundOn, 1);
    EXPECT_EQ(data()->symbolsOn, 0);
    EXPECT_EQ(clicks(), before);
    env.step(1.0f);
    EXPECT_EQ(current<Title>(), title);
    tap(title->btnTrophy);
    EXPECT_TRUE(env.kit.called("showAchievements"));

    tap(box->btnYes);
    EXPECT_FALSE(title->busy);
    EXPECT_TRUE(title->settingsOpen);  // the panel is still open
    env.step(0.5f);
    tap(title->btnSound);
    EXPECT_EQ(data()->soundOn, 0);
}

TEST_F(TitleTest, PageButtonsOpenThePackagedPages) {
    installDiskFiles();
    Title* title = startTitle();
    open(title->btnSettings);
    const int before = clicks();
    tap(title->btnPrivacy);
    tap(title->btnMore);
    tap(title->btnFB);
    EXPECT_EQ(clicks(), before + 3);
    EXPECT_EQ(env.app.urls, (std::vector<std::string>{"file:///opt/corvanta/resources/privacy.html",
                                                      "file:///opt/corvanta/resources/about.html",
                                                      "file:///opt/corvanta/resources/about.html"}));
    // The log says what each button opened.
    EXPECT_TRUE(env.app.logged("opening file:///opt/corvanta/resources/privacy.html"));
    EXPECT_EQ(env.app.countLogged("opening file:///opt/corvanta/resources/about.html"), 2u);
    // No sound for the achievements screen.
    tap(title->btnTrophy);
    EXPECT_EQ(clicks(), before + 3);
    EXPECT_TRUE(env.kit.called("showAchievements"));
}

TEST_F(TitleTest, APageThatIsNotPackagedOpensNothing) {
    // Without a disk behind the files (or with the page missing) nothing is opened.
    Title* title = startTitle();
    open(title->btnSettings);
    tap(title->btnPrivacy);
    EXPECT_TRUE(env.app.urls.empty());
    EXPECT_TRUE(env.app.logged("privacy.html"));
}

TEST_F(TitleTest, LeavingClosesAnOpenPanelAndSlidesEverythingOut) {
    Title* title = startTitle();
    open(title->btnSettings);
    data()->clearStage(0);
    tap(title->btnPlay);
    EXPECT_FALSE(title->settingsOpen);
    env.step(0.7f);
    EXPECT_EQ(title->mainMenu->getPosition(), Vec2(-200, 0));  // forced: no step back
    EXPECT_GT(title->titleCard->getPositionY(), env.visibleSize().height);
    EXPECT_LT(title->btnPlay->getPositionX() + title->btnPlay->getContentSize().width - 200,
              -env.visibleSize().width / 2);
}

}  // namespace
}  // namespace scenetest
