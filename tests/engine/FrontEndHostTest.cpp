// The host both front ends share: the launch, the resize protocol, the background and
// the touches in progress, the frame time, and the services with their kit.
#include <gtest/gtest.h>

#include "engine/host/FrontEndHost.h"
#include "engine/host/PointerMapping.h"
#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// Records what the host asks of it, with the view's frame and visible sizes of the moment.
class RecordingApplication : public Application {
public:
    std::vector<std::string> calls;
    // Copied during the callbacks, because by the time resize returns the view has moved on and
    // the order of the steps could no longer be checked.
    Size frameAtWillChange, visibleAtDidChange;
    Size rendererViewAtDidChange;
    // applicationScreenSizeDidChange reads through this pointer, so it must be set before an
    // application is resized.
    enginetest::RecordingRenderer* renderer = nullptr;
    bool launches = true;

    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        // With the height fixed at 1920 the visible width follows the frame's shape: 640x960 gives
        // 1920 * 640 / 960 = 1280, and 960x640 gives 2880.
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
        Director::getInstance()->runWithScene(Scene::create());
        // The scene runs even when the answer is false, so a refused launch differs only in what
        // is returned.
        return launches;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationScreenSizeWillChange() override {
        calls.push_back("willChange");
        frameAtWillChange = Director::getInstance()->getOpenGLView()->getFrameSize();
    }
    void applicationScreenSizeDidChange(int w, int h) override {
        calls.push_back("didChange " + std::to_string(w) + "x" + std::to_string(h));
        visibleAtDidChange = Director::getInstance()->getVisibleSize();
        rendererViewAtDidChange = renderer->view;
    }
};

struct HostStage {
    EngineTestEnv env;
    FrontEndHost host;
    RecordingApplication app;
    HostStage() {
        Director::getInstance()->reset();  // no view: the host makes one
        PlatformServices services;
        // The services point into env, which is declared before the host and therefore outlives
        // it.
        services.renderer = &env.renderer;
        services.store = &env.store;
        services.app = &env.app;
        host.setServices(services);
        app.renderer = &env.renderer;
    }
};

}  // namespace

TEST(FrontEndHost, LaunchMakesTheViewAtTheFrameSizeAndStartsTheGame) {
    HostStage st;
    ASSERT_TRUE(st.host.launch(st.app, 640, 960));
    EXPECT_EQ(st.app.calls, (std::vector<std::string>{"launched"}));
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(640, 960));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1280, 1920));

    RecordingApplication refusing;
    refusing.launches = false;
    EXPECT_FALSE(st.host.launch(refusing, 320, 480));
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(320, 480)) << "the same view, resized";
}

TEST(FrontEndHost, ANewFrameSizeRunsTheProtocolInOneGo) {
    HostStage st;
    ASSERT_TRUE(st.host.launch(st.app, 640, 960));
    // Drops the "launched" entry so that the list below holds the resize calls alone.
    st.app.calls.clear();
    std::vector<std::string> relayouts;
    // The lambda runs inside resize, so its own check sees the new visible size before the call
    // has returned.
    ASSERT_TRUE(st.host.resize(960, 640, [&](bool visibleChanged) {
        // Between the new design resolution and the renderer's view.
        relayouts.push_back(visibleChanged ? "visible changed" : "visible kept");
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(2880, 1920));
    }));
    EXPECT_EQ(st.app.calls, (std::vector<std::string>{"willChange", "didChange 960x640"}));
    EXPECT_EQ(relayouts, (std::vector<std::string>{"visible changed"}));
    EXPECT_EQ(st.app.frameAtWillChange, Size(640, 960)) << "the old layout is still on screen";
    EXPECT_EQ(st.app.visibleAtDidChange, Size(2880, 1920)) << "the design height is kept";
    // The renderer already has the new view when the application hears didChange, so the
    // application may lay out and draw from there.
    EXPECT_EQ(st.app.rendererViewAtDidChange, Size(2880, 1920));
    EXPECT_EQ(st.host.frameWidth(), 960);

    st.app.calls.clear();
    // A refused size returns false and leaves the application untouched, neither willChange nor
    // didChange being sent.
    EXPECT_FALSE(st.host.resize(960, 640)) << "the same size";
    EXPECT_FALSE(st.host.resize(0, 640)) << "not a size";
    EXPECT_TRUE(st.app.calls.empty());

    // This first step goes from 2880 to 1280 visible units and reports a change. The second halves
    // the frame, but 1920 * 640 / 960 is again 1280, so it reports none.
    ASSERT_TRUE(st.host.resize(1280, 1920, [&](bool visibleChanged) {
        relayouts.push_back(visibleChanged ? "visible changed" : "visible kept");
    }));
    ASSERT_TRUE(st.host.resize(640, 960, [&](bool visibleChanged) {
        relayouts.push_back(visibleChanged ? "visible changed" : "visible kept");
    }));
    EXPECT_EQ(relayouts.back(), "visible kept") << "2:3 at another scale shows the same design units";
}

TEST(FrontEndHost, BeforeLaunchANewSizeIsOnlyKept) {
    HostStage st;
    // True means the size was accepted, though there is no application to tell yet. The launch
    // below is handed the kept numbers explicitly.
    EXPECT_TRUE(st.host.resize(500, 700));
    EXPECT_TRUE(st.app.calls.empty());
    ASSERT_TRUE(st.host.launch(st.app, st.host.frameWidth(), st.host.frameHeight()));
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(500, 700));
}

TEST(FrontEndHost, TheBackgroundCancelsTheTouchesInProgressOnce) {
    HostStage st;
    ASSERT_TRUE(st.host.launch(st.app, 640, 960));
    std::vector<std::string> log;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        log.push_back("began " + std::to_string(t->getID()));
        // Claiming the touch is what makes the later ended or cancelled call for it reach this
        // listener.
        return true;
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { log.push_back("ended " + std::to_string(t->getID())); };
    listener->onTouchCancelled = [&](Touch* t, Event*) { log.push_back("cancelled " + std::to_string(t->getID())); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    // Touch 4 ends before the background comes, while 0 and 5 are still down. Just those two must
    // be cancelled, in the order they began.
    st.host.touch(TouchPhase::Began, 0, {10, 10});
    st.host.touch(TouchPhase::Began, 4, {20, 20});
    st.host.touch(TouchPhase::Ended, 4, {20, 20});
    st.host.touch(TouchPhase::Began, 5, {30, 30});
    // Asked before any step has run: the host keeps track of touches as they are reported to it,
    // not when a frame handles them.
    EXPECT_TRUE(st.host.touchInProgress(0));
    EXPECT_FALSE(st.host.touchInProgress(4));
    st.host.step(1.0f / 60);

    EXPECT_TRUE(st.host.enterBackground());
    EXPECT_FALSE(st.host.enterBackground()) << "already there";
    // Another step after the second, refused enterBackground, so a doubled cancellation would show
    // up in the log.
    st.host.step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0", "began 4", "ended 4", "began 5", "cancelled 0",
                                             "cancelled 5"}));
    EXPECT_FALSE(st.host.touchInProgress(0));
    EXPECT_TRUE(st.host.enterForeground());
    EXPECT_FALSE(st.host.enterForeground());
    // The repeated calls returned false and left no second entry: the application hears of each
    // change once.
    EXPECT_EQ(st.app.calls, (std::vector<std::string>{"launched", "background", "foreground"}));
}

TEST(FrontEndHost, FrameTimeIsTheRealTimeCappedAfterAStall) {
    struct Case {
        double elapsed;
        float frame;
    };
    // 0.1 s must pass uncut and 2.5 s must be cut, so the cap lies between them. A negative time,
    // as from a clock set back, becomes 0 and never runs the game backwards.
    for (const Case& c : {Case{0.016, 0.016f}, Case{0.1, 0.1f}, Case{2.5, FrontEndHost::kMaxFrameTime},
                          Case{-0.01, 0.0f}}) {
        EXPECT_FLOAT_EQ(FrontEndHost::frameTime(c.elapsed), c.frame) << c.elapsed;
    }
}

TEST(FrontEndHost, TheKitIsInstalledBesideTheServicesAndSurvivesAReinstall) {
    HostStage st;
    EXPECT_EQ(Platform::renderer(), &st.env.renderer);
    const unsigned generation = Platform::generation();
    // The kit is set apart from the services, and the renderer installed earlier must stay in
    // place.
    st.host.setServicesKit(&st.env.kit);
    EXPECT_EQ(&Platform::kit(), &st.env.kit);
    EXPECT_EQ(Platform::renderer(), &st.env.renderer);
    st.host.install();
    EXPECT_EQ(&Platform::kit(), &st.env.kit);
    // Compared with the value from before the kit was set, and only for growth, so the test does
    // not fix how many steps the two calls add.
    EXPECT_GT(Platform::generation(), generation);
}

TEST(FrontEndHost, PointerPositionsBecomeDesignUnitsWithYUp) {
    const Size visible(1280, 1920);
    // The window counts y downwards and the design upwards, so the window's top left corner
    // becomes y 1920. Halfway across, 320 of 640 gives x 640.
    EXPECT_EQ(host::windowToDesign(0, 0, 640, 960, visible), Vec2(0, 1920));
    EXPECT_EQ(host::windowToDesign(320, 960, 640, 960, visible), Vec2(640, 0));
    // A window width of 0 would mean dividing by zero, and the result is the origin instead.
    EXPECT_EQ(host::windowToDesign(5, 5, 0, 960, visible), Vec2(0, 0)) << "no window";
    // Fractions are flipped as well: 0.25 * 1280 = 320, and (1 - 0.75) * 1920 = 480.
    EXPECT_EQ(host::fractionToDesign(0.25f, 0.75f, visible), Vec2(320, 480));
}
