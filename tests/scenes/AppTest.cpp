// The application object and the splash: the launch sequence, the hand-over to the title,
// going to the background and back.
#include <algorithm>
#include <vector>

#include "SceneTestSupport.h"
#include "scenes/GameApp.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

namespace scenetest {
namespace {

using engine::Color3B;

class AppTest : public SceneTest {
protected:
    int indexOf(const std::string& call) const {
        auto it = std::find(env.kit.calls.begin(), env.kit.calls.end(), call);
        return it == env.kit.calls.end() ? -1 : static_cast<int>(it - env.kit.calls.begin());
    }
};

TEST_F(AppTest, LaunchSetsUpTheViewTheColourAndTheServicesThenShowsTheSplash) {
    env.kit.calls.clear();
    data()->bgColor = Color3B::BLACK;
    engine::GLView* view = env.director()->getOpenGLView();
    view->setDesignResolutionSize(100, 100, engine::ResolutionPolicy::EXACT_FIT);
    env.director()->setAnimationInterval(0.5);
    env.director()->setDisplayStats(true);

    GameApp app;
    app.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // The view the platform made is kept, with the game's design resolution.
    EXPECT_EQ(env.director()->getOpenGLView(), view);
    EXPECT_EQ(view->getViewName(), "corvanta-test");
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1280, 1920));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_DOUBLE_EQ(env.director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(env.director()->isDisplayStats());

    const std::vector<Color3B> colours = {DataManager::getBGColor(0), DataManager::getBGColor(1),
                                          DataManager::getBGColor(2), DataManager::getBGColor(3)};
    const Color3B colour = data()->bgColor;
    EXPECT_NE(std::find(colours.begin(), colours.end(), colour), colours.end());

    // The kit is started before the splash signs the player in.
    ASSERT_GE(indexOf("initPlayServices"), 0);
    ASSERT_GE(indexOf("signIn"), 0);
    EXPECT_LT(indexOf("initPlayServices"), indexOf("signIn"));
    EXPECT_LT(indexOf("initRatingPrompt"), indexOf("signIn"));
    EXPECT_NE(current<Splash>(), nullptr);

    // The colour is the run's: the title and the scenes after it keep it.
    env.step(1.5f);
    EXPECT_NE(current<Title>(), nullptr);
    EXPECT_EQ(data()->bgColor, colour);
    EXPECT_EQ(current<Title>()->background->getColor(), colour);
}

TEST_F(AppTest, WithoutAViewTheAppMakesOne) {
    env.director()->setOpenGLView(nullptr);
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(env.director()->getOpenGLView(), nullptr);
    EXPECT_EQ(env.director()->getOpenGLView()->getViewName(), "corvanta");
}

TEST_F(AppTest, SplashLoadsTheProgressStartsTheMusicAndHandsOverAfterOnePointFourSeconds) {
    clearStages(3, 1);
    *data() = DataManager();  // nothing loaded yet
    data()->bgColor = DataManager::getBGColor(2);
    env.runScene(Splash::createScene(), 0);
    Splash* splash = current<Splash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(data()->getTotalClearedCount(), 3);
    ASSERT_EQ(env.audio.music.size(), 1u);
    EXPECT_EQ(env.audio.music[0].file, "sfx-bgm-3.mp3");
    EXPECT_TRUE(env.kit.called("signIn"));
    EXPECT_EQ(splash->background->getColor(), Color3B::BLACK);
    EXPECT_EQ(splash->logo->getOpacity(), 0);
    EXPECT_EQ(splash->logo->getParent(), splash->mainLayer);
    EXPECT_EQ(splash->mainLayer->getPosition(), Vec2(640, 960));
    EXPECT_EQ(splash->background->getScaleX(), 1280);
    EXPECT_EQ(splash->gradient->getScaleY(), 1920.0f / 2048);
    EXPECT_EQ(splash->gradient->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);

    env.step(0.35f);
    EXPECT_EQ(splash->background->getColor(), DataManager::getBGColor(2));
    env.step(0.1f);
    EXPECT_EQ(splash->logo->getOpacity(), 255);
    env.tap(Vec2(640, 960));  // touches are ignored
    env.step(1.38f - 0.45f - 2.0f / 60);
    EXPECT_EQ(current<Splash>(), splash);
    env.step(0.04f);
    EXPECT_NE(current<Title>(), nullptr);
    EXPECT_EQ(env.audio.music.size(), 1u);  // the title does not restart the music
}

TEST_F(AppTest, BackgroundAndForegroundStopAndResumeTheLoopAndTheMusic) {
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    env.step(2.0f);
    Title* title = current<Title>();
    ASSERT_NE(title, nullptr);
    const int sets = env.store.setCount, flushes = env.store.flushCount;
    const engine::Vec2 card = title->titleCard->getPosition();

    app.applicationDidEnterBackground();
    EXPECT_TRUE(env.director()->isAnimationStopped());
    EXPECT_TRUE(env.audio.paused);
    env.step(1.0f);
    EXPECT_EQ(title->titleCard->getPosition(), card);  // nothing moves

    app.applicationWillEnterForeground();
    EXPECT_FALSE(env.director()->isAnimationStopped());
    EXPECT_FALSE(env.audio.paused);
    EXPECT_EQ(env.audio.pauseCount, 1);
    EXPECT_EQ(env.audio.resumeCount, 1);
    env.step(0.5f);
    EXPECT_NE(title->titleCard->getPosition(), card);
    EXPECT_EQ(env.store.setCount, sets);  // nothing saved
    EXPECT_EQ(env.store.flushCount, flushes);
}

TEST_F(AppTest, StartPointsForTheCommandLine) {
    struct Case {
        GameApp::Start scene;
        int32_t mode;
        int number;
    };
    const std::vector<Case> cases = {
        {GameApp::Start::Title, 0, 0},
        {GameApp::Start::StageSelect, 0, 0},
        {GameApp::Start::TimeAttackSelect, 0, 0},
        {GameApp::Start::DailySelect, 0, 0},
        {GameApp::Start::Play, GameMode::Stage, 2},
        {GameApp::Start::Play, GameMode::TimeAttack, 3},
        {GameApp::Start::Play, GameMode::Endless, 0},
    };
    for (const Case& c : cases) {
        GameApp app(GameApp::StartPoint{c.scene, c.mode, c.number});
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        env.frame();
        switch (c.scene) {
            case GameApp::Start::Title: EXPECT_NE(current<Title>(), nullptr); break;
            case GameApp::Start::StageSelect:
                EXPECT_NE(current<StageSelect>(), nullptr);
                EXPECT_EQ(data()->mode, GameMode::Stage);
                break;
            case GameApp::Start::TimeAttackSelect:
                EXPECT_NE(current<TimeAttackSelect>(), nullptr);
                EXPECT_EQ(data()->mode, GameMode::TimeAttack);
                break;
            case GameApp::Start::DailySelect: EXPECT_NE(current<DailySelect>(), nullptr); break;
            default:
                EXPECT_NE(current<Game>(), nullptr);
                EXPECT_EQ(data()->mode, c.mode);
                if (c.mode != GameMode::Endless) {
                    EXPECT_EQ(data()->curStage, c.number);
                }
                break;
        }
        EXPECT_TRUE(env.audio.playing);
        EXPECT_TRUE(env.kit.called("signIn"));
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
        env.setFrameSize(1280, 1920);
    }
}

// A puzzle opened straight from the page's address while files are still coming: an empty
// screen until they are here, then the puzzle, as it would have opened at once.
TEST_F(AppTest, StraightIntoAPuzzleWaitsForFilesStillComing) {
    env.files.coming = true;
    GameApp app(GameApp::StartPoint{GameApp::Start::Play, GameMode::Daily, 0});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    env.step(2.0f);
    EXPECT_EQ(current<Game>(), nullptr);
    EXPECT_EQ(env.files.waiting.size(), 1u);
    env.files.arrive();
    env.frame();
    EXPECT_NE(current<Game>(), nullptr);
    EXPECT_EQ(data()->mode, GameMode::Daily);
    EXPECT_TRUE(env.audio.playing);
}

// --symbols (and ?symbols=1 in the browser) turns the switch on as the panel would: kept
// for the next run, with the other switches as the player left them. Without it the
// switch stays as saved.
TEST_F(AppTest, StartSwitchTurnsSymbolsOnAndKeepsThem) {
    data()->soundOn = 0;
    data()->musicOn = 0;
    data()->saveSettings();
    for (bool symbols : {false, true}) {
        SCOPED_TRACE(symbols ? "with symbols" : "without");
        GameApp app(GameApp::StartPoint{GameApp::Start::Title}, GameApp::StartSwitches{symbols});
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        env.frame();
        ASSERT_NE(current<Title>(), nullptr);
        EXPECT_EQ(data()->symbolsOn, symbols ? 1 : 0);
        resetProgress();  // the next run
        EXPECT_EQ(data()->symbolsOn, symbols ? 1 : 0);
        EXPECT_EQ(data()->soundOn, 0);
        EXPECT_EQ(data()->musicOn, 0);
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
        env.setFrameSize(1280, 1920);
    }
}

}  // namespace
}  // namespace scenetest
