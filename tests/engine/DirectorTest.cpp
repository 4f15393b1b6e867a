// The Director: scene switching, the cross-fade, the frame order, the view and the loop.
#include <gtest/gtest.h>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// A scene that logs its hooks.
class HookScene : public Scene {
public:
    // Builds the scene in two steps and hands it to the autorelease pool, so the caller does not
    // own it: unless a director or parent takes it, it is freed with the pool. The name and log
    // are set before the scene is returned, because the hooks use the log without a null check.
    static HookScene* make(const std::string& name, std::vector<std::string>* log) {
        auto* s = new HookScene();
        s->init();
        s->name_ = name;
        s->log_ = log;
        s->autorelease();
        return s;
    }
    // As in the other hooks, the base class does its work first and the entry is written
    // afterwards, so an entry means that the step is complete.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + " finish");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(name_ + " cleanup");
    }
    // Shows the exact moment at which the last reference goes, which lets the tests check the
    // order of freeing against the other hooks.
    ~HookScene() override { log_->push_back(name_ + " freed"); }

private:
    std::string name_;
    // Not owned. The vector must outlive the scene, since even the destructor writes to it; this
    // is why the tests declare the log before the environment.
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST(Director, RunWithSceneEntersAtOnce) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    auto* a = HookScene::make("a", &log);
    // No frame is run after this call: the first scene has nothing to wait for, so both entry
    // hooks come from within it.
    env.director()->runWithScene(a);
    EXPECT_EQ(env.runningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a finish"}));
    EXPECT_TRUE(a->isRunning());
}

TEST(Director, ReplaceSceneTakesEffectAtTheNextSwitchPoint) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    auto* a = HookScene::make("a", &log);
    env.runScene(a);
    log.clear();
    auto* b = HookScene::make("b", &log);
    // Until the switch point the old scene keeps running and the new one is merely pending; no
    // hook of either is called.
    env.director()->replaceScene(b);
    EXPECT_EQ(env.runningScene(), a);
    EXPECT_EQ(env.director()->getNextScene(), b);
    EXPECT_TRUE(log.empty());
    env.frame();
    EXPECT_EQ(env.runningScene(), b);
    // Without a transition: the old scene exits and is freed, the new one enters and
    // finishes at once.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "a freed", "b enter", "b finish"}));
}

TEST(Director, ReplaceSceneFromACallbackWaitsForTheSwitchPoint) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    auto* a = HookScene::make("a", &log);
    env.runScene(a);
    log.clear();
    Node* n = Node::create();
    a->addChild(n);
    n->scheduleOnce(
        [&](float) {
            // The node that owns this callback belongs to scene a. If the switch took place inside
            // the call, a would be freed together with the node while its callback was still
            // running; the log checks that the callback returns first.
            env.director()->replaceScene(HookScene::make("b", &log));
            log.push_back("callback returns");
        },
        0.0f, "go");
    env.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"callback returns", "a exit", "a cleanup", "a freed", "b enter",
                                             "b finish"}));
}

TEST(Director, TheLastReplaceOfAFrameWins) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    env.runScene(HookScene::make("a", &log));
    log.clear();
    env.director()->replaceScene(HookScene::make("b", &log));
    // This request takes the place of the pending one. Since b has not entered, it gets no exit or
    // cleanup either, just its destructor.
    env.director()->replaceScene(HookScene::make("c", &log));
    env.frame();
    // b never enters; it is freed with the frame's autorelease pool.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "a freed", "c enter", "c finish", "b freed"}));
}

TEST(Director, CrossFadeFinishesAfterItsDurationAndIgnoresTouches) {
    std::vector<std::string> log;
    EngineTestEnv env;
    env.addImage("white.png", 10, 10);
    auto* a = HookScene::make("a", &log);
    env.runScene(a);
    int touches = 0;
    // A touch listener in the new scene.
    auto* b = HookScene::make("b", &log);
    Layer* layer = Layer::create();
    b->addChild(layer);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    Sprite* inB = Sprite::create("white.png");
    b->addChild(inB);
    log.clear();

    // The transition is a scene of its own around b. It becomes the running scene, so code that
    // wants the real one has to ask for getContentScene().
    env.director()->replaceScene(TransitionCrossFade::create(0.15f, b));
    // This frame ends with the switch, so the fade begins at 0 and none of the frame's time counts
    // towards it.
    env.frame();
    // The new scene has entered; the old one is still there until the fade ends.
    EXPECT_EQ(log, (std::vector<std::string>{"b enter"}));
    EXPECT_TRUE(env.director()->isInTransition());
    EXPECT_NE(env.runningScene(), b);  // the transition scene
    EXPECT_EQ(env.director()->getContentScene(), b);
    EXPECT_TRUE(a->isRunning());
    // Touches during the fade are dropped.
    env.tap({5, 5});
    EXPECT_EQ(touches, 0);
    // 0.15 s = 9 frames of 1/60 s after the switch (2 were spent by the tap).
    env.stepFrames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter"}));
    EXPECT_TRUE(env.director()->isInTransition());
    env.frame();
    // The old scene leaves completely before the new one hears that the transition is over, so in
    // onEnterTransitionDidFinish the new scene is alone.
    EXPECT_EQ(log, (std::vector<std::string>{"b enter", "a exit", "a cleanup", "a freed", "b finish"}));
    EXPECT_EQ(env.runningScene(), b);
    EXPECT_FALSE(env.director()->isInTransition());
    // The same tap as before now arrives, which shows that touches are let through again after the
    // fade and that the listener itself was working.
    env.tap({5, 5});
    EXPECT_EQ(touches, 1);
}

TEST(Director, CrossFadeFinishExactlyAfterItsDurationForAnyFrameLength) {
    for (float dt : {1.0f / 60, 1.0f / 30, 0.05f, 1.0f / 7, 0.15f, 0.5f}) {
        std::vector<std::string> log;
        EngineTestEnv env;
        env.runScene(HookScene::make("a", &log));
        auto* b = HookScene::make("b", &log);
        env.director()->replaceScene(TransitionCrossFade::create(0.15f, b));
        env.frame(dt);  // the switch point of this frame starts the fade
        double t = 0;
        int frames = 0;
        // The limit of 100 frames ends the loop if the fade does not finish; the checks below then
        // fail instead of the test hanging.
        while (env.director()->isInTransition() && frames < 100) {
            env.frame(dt);
            t += dt;
            ++frames;
        }
        EXPECT_GE(t, 0.15 - 1e-6) << dt;
        // The fade must end in the first frame that reaches 0.15 s. At 1/30 s that is the fifth
        // frame (0.1667 s), at 1/7 s the second (0.2857 s), and at 0.5 s the first. The small
        // margin absorbs rounding in the summed time.
        EXPECT_LT(t - dt, 0.15 - 1e-6) << dt;
        EXPECT_EQ(env.runningScene(), b);
    }
}

TEST(Director, CrossFadeDrawsBothScenesTheNewOneFadingIn) {
    EngineTestEnv env;
    env.addImage("red.png", 100, 100, Color4B{255, 0, 0, 255});
    env.addImage("blue.png", 100, 100, Color4B{0, 0, 255, 255});
    Scene* a = Scene::create();
    Sprite* ra = Sprite::create("red.png");
    ra->setPosition(Vec2(500, 500));
    a->addChild(ra);
    env.runScene(a);
    Scene* b = Scene::create();
    Sprite* sb = Sprite::create("blue.png");
    sb->setPosition(Vec2(500, 500));
    b->addChild(sb);
    env.director()->replaceScene(TransitionCrossFade::create(0.15f, b));
    env.frame(0.05f);  // starts: the new scene at alpha 0
    env.frame(0.075f);  // half-way
    auto quads = env.renderer.quadsAt({500, 500});
    ASSERT_EQ(quads.size(), 2u);
    // 0.075 s of 0.15 s is half, so the alpha is about 127.5 and the tolerance of 1 accepts either
    // rounding. The old scene below stays fully opaque; if it faded out as well, the background
    // would show through in the middle.
    EXPECT_NEAR(quads[0].color().a, 128, 1);  // the new scene on top, half faded in
    EXPECT_EQ(quads[1].color().a, 255);
    env.frame(0.075f);
    quads = env.renderer.quadsAt({500, 500});
    // The fade is over, and one quad is left at this point: the old scene is no longer drawn.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color().a, 255);
}

TEST(Director, ReplacingDuringACrossFadeFinishesItFirst) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    env.runScene(HookScene::make("a", &log));
    env.director()->replaceScene(TransitionCrossFade::create(0.15f, HookScene::make("b", &log)));
    env.frame();
    log.clear();
    env.director()->replaceScene(HookScene::make("c", &log));
    env.frame();
    // The running fade is brought to its end before c is considered, so b gets its finish hook
    // before its exit hook, and no scene is left half entered.
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "a cleanup", "a freed", "b finish", "b exit", "b cleanup",
                                             "b freed", "c enter", "c finish"}));
    // The fade holds back touches. Cutting it short has to switch the dispatcher on again, or
    // scene c would get no input.
    EXPECT_TRUE(env.director()->getEventDispatcher()->isEnabled());
}

TEST(Director, ActionsOfTheNewSceneRunDuringTheFade) {
    EngineTestEnv env;
    env.runScene(Scene::create());
    Scene* b = Scene::create();
    Node* n = Node::create();
    b->addChild(n);
    // Started before b is in the running scene, so the action waits until b enters.
    n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    env.director()->replaceScene(TransitionCrossFade::create(0.15f, b));
    env.frame(0.1f);  // switch: b enters (its actions start next frame)
    EXPECT_EQ(n->getPositionX(), 0);
    env.frame(0.1f);
    // One frame of 0.1 s after the switch gives a tenth of the move, although the fade is still
    // under way.
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
}

TEST(Director, VisibleSizeWithTheFixedHeightPolicy) {
    // With a fixed height of 1920, a window of 600 by 900 has a scale of 900 / 1920 = 0.46875, and
    // the visible width is 600 / 0.46875 = 1280.
    EngineTestEnv env(600, 900);
    EXPECT_EQ(env.director()->getVisibleSize(), Size(1280, 1920));
    EXPECT_EQ(env.director()->getVisibleOrigin(), Vec2(0, 0));
    env.setFrameSize(1920, 1080);
    // The exact width is 1920 * 1920 / 1080 = 3413.33. It is rounded up to a whole unit, so the
    // view covers the window to its edge.
    EXPECT_EQ(env.director()->getVisibleSize(), Size(3414, 1920));
    EXPECT_EQ(env.director()->getWinSize(), Size(3414, 1920));
    env.setFrameSize(1280, 1920);
    EXPECT_EQ(env.director()->getVisibleSize(), Size(1280, 1920));
    env.setFrameSize(1080, 1920);
    EXPECT_EQ(env.director()->getVisibleSize(), Size(1080, 1920));
    EXPECT_FLOAT_EQ(env.director()->getContentScale(), 1.0f);
    env.setFrameSize(400, 600);
    // The content scale is the number of pixels per design unit, here 600 / 1920 = 0.3125.
    EXPECT_FLOAT_EQ(env.director()->getContentScale(), 600.0f / 1920);
}

TEST(Director, WithoutADesignResolutionOneUnitIsOnePixel) {
    EngineTestEnv env;
    env.director()->setOpenGLView(nullptr);
    EXPECT_EQ(env.director()->getVisibleSize(), Size(0, 0));
    GLView* view = GLView::createWithFrameSize("plain", 600, 900);
    env.director()->setOpenGLView(view);
    EXPECT_FALSE(view->hasDesignResolution());
    EXPECT_EQ(view->getDesignResolutionSize(), Size(600, 900));
    EXPECT_EQ(env.director()->getVisibleSize(), Size(600, 900));
    EXPECT_FLOAT_EQ(env.director()->getContentScale(), 1.0f);
    // Window points count y from the top and design points from the bottom, so y = 900 at the
    // lower edge becomes 0. This flip applies even without a design resolution.
    EXPECT_EQ(view->convertFramePointToDesign({150, 900}), Vec2(150, 0));
    // A width of 0 is not accepted, and the view stays as it was, still without a design
    // resolution.
    view->setDesignResolutionSize(0, 1920, ResolutionPolicy::FIXED_HEIGHT);  // refused
    EXPECT_FALSE(view->hasDesignResolution());
    view->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_TRUE(view->hasDesignResolution());
    EXPECT_EQ(env.director()->getVisibleSize(), Size(1280, 1920));
}

TEST(Director, WindowPointsBecomeDesignPoints) {
    EngineTestEnv env(600, 900);
    GLView* view = env.director()->getOpenGLView();
    EXPECT_EQ(view->convertFramePointToDesign({0, 900}), Vec2(0, 0));
    // At a scale of 0.46875 the middle of the window, 300 across and 450 up from the bottom, lands
    // on (640, 960).
    EXPECT_EQ(view->convertFramePointToDesign({300, 450}), Vec2(640, 960));
    EXPECT_EQ(view->convertFramePointToDesign({600, 0}), Vec2(1280, 1920));
}

TEST(Director, NewScenesAndLayersTakeTheVisibleSize) {
    EngineTestEnv env(1920, 1080);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(3414, 1920));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(3414, 1920));
}

TEST(Director, StopAndStartAnimation) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    env.runScene(s);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    uint64_t frames = env.director()->getTotalFrames();
    size_t drawn = env.renderer.frameCount;
    env.director()->stopAnimation();
    EXPECT_TRUE(env.director()->isAnimationStopped());
    // While stopped, the director passes on no time, counts no frame and draws nothing, so all
    // three values must be unchanged.
    env.step(0.5f);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(env.director()->getTotalFrames(), frames);
    EXPECT_EQ(env.renderer.frameCount, drawn);
    env.director()->startAnimation();
    // The half second spent stopped is not caught up: the move stands at 50 and not at 100.
    env.step(0.5f);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
}

TEST(Director, FrameOrderInputThenTimeThenSwitchThenDrawThenPool) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    auto* a = HookScene::make("a", &log);
    env.runScene(a);
    Layer* l = Layer::create();
    a->addChild(l);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("touch");
        // The switch is requested at the very start of the frame, while touches are handled. The
        // timer of scene a still fires afterwards, since time is passed on before the switch
        // point.
        env.director()->replaceScene(HookScene::make("b", &log));
        return true;
    };
    env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, l);
    l->schedule([&](float) { log.push_back("timer"); }, "t");
    log.clear();
    // The touch is queued here and reaches the listener when the next frame handles its input.
    env.director()->getEventDispatcher()->dispatchTouchBegan(0, {1, 1});
    env.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "timer", "a exit", "a cleanup", "a freed", "b enter",
                                             "b finish"}));
    // The pool is emptied at the end of the frame, so temporary objects do not pile up from frame
    // to frame.
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST(Director, ResetReturnsToAFreshState) {
    long before = Ref::liveObjectCount();
    {
        EngineTestEnv env;
        env.addImage("x.png", 4, 4);
        Scene* s = Scene::create();
        env.runScene(s);
        Sprite* sp = Sprite::create("x.png");
        s->addChild(sp);
        sp->runAction(RepeatForever::create(RotateBy::create(1, 10)));
        Node* orphan = Node::create();
        // This node has no parent and an action that waits for it to enter a scene. Walking the
        // scene tree would not find it, so reset() has to clear the action manager as well.
        orphan->runAction(RepeatForever::create(RotateBy::create(1, 10)));
        // A scene that is pending and a touch that is queued are two more things reset() must let
        // go of.
        env.director()->replaceScene(Scene::create());
        env.director()->getEventDispatcher()->dispatchTouchBegan(0, {0, 0});
        env.director()->reset();
        EXPECT_EQ(env.runningScene(), nullptr);
        EXPECT_EQ(env.director()->getNextScene(), nullptr);
        EXPECT_EQ(env.director()->getActionManager()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(env.director()->getEventDispatcher()->getQueuedTouchCount(), 0u);
        EXPECT_EQ(env.director()->getTextureCache()->size(), 0u);
        EXPECT_EQ(env.director()->getOpenGLView(), nullptr);
        EXPECT_EQ(env.renderer.textures.size(), 0u);  // uploaded textures were destroyed
    }
    // Checked outside the block, after the environment is gone, so that a reference kept anywhere
    // shows up as a higher count.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(Director, SettingsOfTheLoop) {
    EngineTestEnv env;
    env.director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(env.director()->getAnimationInterval(), 1.0 / 30);
    env.director()->setDisplayStats(true);
    EXPECT_TRUE(env.director()->isDisplayStats());
    GLView* view = env.director()->getOpenGLView();
    EXPECT_EQ(view->getViewName(), "corvanta-test");
    EXPECT_FALSE(view->isEndRequested());
    // Ending just marks the view; closing down is left to whoever runs the loop and asks
    // isEndRequested().
    env.director()->end();
    EXPECT_TRUE(view->isEndRequested());
}

// ---------------------------------------------------------------- Application

namespace {
// Records what the application hooks receive. The size arrives as two ints and is stored as a Vec2
// for easy comparison.
class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        return true;
    }
    void applicationScreenSizeDidChange(int w, int h) override { size = {float(w), float(h)}; }
    bool launched = false;
    Vec2 size;
};
}  // namespace

TEST(Application, SingletonLanguageAndURLs) {
    EngineTestEnv env;
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // Constructing the object registers it as the instance, and leaving the block takes it out
        // again. The null checks before and after the block rely on this.
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(Application::getInstance()->applicationDidFinishLaunching());
        Application::getInstance()->applicationScreenSizeWillChange();
        Application::getInstance()->applicationScreenSizeDidChange(800, 600);
        EXPECT_EQ(app.size, Vec2(800, 600));
        env.app.language = "ja";
        EXPECT_EQ(app.getCurrentLanguage(), LanguageType::JAPANESE);
        // The number behind the enum value is checked too, so reordering LanguageType makes this
        // test fail.
        EXPECT_EQ(int(app.getCurrentLanguage()), 9);
        env.app.language = "zh";
        EXPECT_EQ(int(app.getCurrentLanguage()), 1);
        // A language code that is not known falls back to English.
        env.app.language = "xx";
        EXPECT_EQ(app.getCurrentLanguage(), LanguageType::ENGLISH);
        EXPECT_TRUE(app.openURL("https://example.org/"));
        // The address goes to the test platform, which records it instead of opening a browser.
        EXPECT_EQ(env.app.urls, (std::vector<std::string>{"https://example.org/"}));
        GLContextAttrs attrs;
        attrs.depthBits = 16;
        // The attributes are static, so they are set and read through the class and not through
        // one application object.
        Application::setGLContextAttrs(attrs);
        EXPECT_EQ(Application::getGLContextAttrs().depthBits, 16);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}
