// The game's start (design size, random seed, the run's background colour, the services kit,
// the first screen), its pause in the background and a turn of the device handed to the
// screen on show.
#include "scenes/GameApp.h"

#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "scenes/RotationCover.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/Title.h"
#include "scenes/play/DirectStart.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"

using namespace engine;

namespace {

// The design height is shown whole wherever the screen is at least as wide as 9:16; a
// taller screen would show less than the narrowest width the screens are laid out for
// (a six-column board would lose its outer columns), so there the width is held at that
// and the visible height grows instead.
void applyDesignResolution(GLView* view) {
    if (!view) return;
    view->setMinimumTouchSize(GameApp::kMinimumTouchPoints);
    const Size frame = view->getFrameSize();
    const bool narrowerThanMinimum =
        frame.width > 0 && frame.height > 0 &&
        double(frame.width) * GameApp::kDesignHeight < double(frame.height) * GameApp::kMinVisibleWidth;
    if (narrowerThanMinimum) {
        view->setDesignResolutionSize(GameApp::kMinVisibleWidth, GameApp::kDesignHeight, ResolutionPolicy::FIXED_WIDTH);
    } else {
        view->setDesignResolutionSize(GameApp::kDesignWidth, GameApp::kDesignHeight, ResolutionPolicy::FIXED_HEIGHT);
    }
}

SceneLayer* sceneLayerOf(Scene* scene) {
    if (TransitionScene* transition = scene ? scene->asTransition() : nullptr) scene = transition->getInScene();
    return SceneLayer::of(scene);
}

}  // namespace

void GameApp::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        view = GLView::create("corvanta");
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    applyDesignResolution(view);
    // The key focus ring is drawn with the cover's white texel.
    director->getKeyFocus()->setRingImage("whitepixel.png");

    // The run's generator is seeded once, by the front end or on its first use here.
    DataManager* data = DataManager::getInstance();
    data->bgColor = DataManager::getBGColor(runRandom().below(4));
    Platform::app().setBarColour(data->bgColor);
    if (switches_.symbols) {
        // The other switches are read first so that the save keeps them as they are.
        data->loadSettings();
        data->symbolsOn = 1;
        data->saveSettings();
    }
    SDKBoxBridge::initializeSDKBox();

    director->runWithScene(firstScene(start_));
    return true;
}

Scene* GameApp::firstScene(const StartPoint& start) {
    if (start.scene == Start::Splash) return Splash::createScene();
    if (start.scene == Start::Play) {
        const auto puzzle = [start] { return play::createDirectStartScene(start.mode, start.number, start.date); };
        if (Platform::files().hasEveryFile()) return puzzle();
        // In the browser the puzzle's images (and the code that plays it) come after the
        // first frame: an empty screen waits for them.
        Scene* waiting = Scene::create();
        Platform::files().whenAllArrived([puzzle] { Director::getInstance()->replaceScene(puzzle()); });
        return waiting;
    }
    // These screens normally come after the splash: do its part (the title loads the
    // progress and starts the music itself).
    SDKBoxBridge::signIn();
    if (start.scene == Start::Title) return Title::createScene();
    DataManager* data = DataManager::getInstance();
    data->loadData();
    SoundManager::getInstance()->playBGM();
    data->sceneEntry = SceneEntry::TitleToSelect;
    if (start.scene == Start::TimeAttackSelect) {
        data->mode = GameMode::TimeAttack;
        return TimeAttackSelect::createScene();
    }
    if (start.scene == Start::DailySelect) return DailySelect::createScene();
    data->mode = GameMode::Stage;
    return StageSelect::createScene();
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    Platform::audio().pauseBackgroundMusic();
    // The app may not come back (a phone discards a page in the background): the puzzle
    // being played is kept, to be taken up at the next start.
    if (SceneLayer* layer = currentSceneLayer()) layer->keepInProgress();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBGM();
}

SceneLayer* GameApp::currentSceneLayer() {
    Director* director = Director::getInstance();
    if (Scene* next = director->getNextScene()) {
        if (SceneLayer* layer = sceneLayerOf(next)) return layer;
    }
    return sceneLayerOf(director->getRunningScene());
}

void GameApp::applicationScreenSizeWillChange() {
    if (SceneLayer* layer = currentSceneLayer()) layer->onScreenWillRotate();
}

void GameApp::applicationScreenSizeDidChange(int width, int height) {
    applyDesignResolution(Director::getInstance()->getOpenGLView());
    if (SceneLayer* layer = currentSceneLayer()) {
        fitRotationCovers(layer);
        layer->onScreenRotate(width, height);
    }
}
