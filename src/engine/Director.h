#pragma once
// The Director: the running scene, the frame loop and the engine's managers.
//
// One frame, Director::mainLoop(dt), in this order:
//   1. deliver the queued touches (EventDispatcher);
//   2. advance the scheduler by dt: every running action, then update callbacks, then timers;
//   3. switch scenes: finish a cross-fade whose time is up, then apply a pending
//      replaceScene (never in the middle of a callback);
//   4. draw through Platform::renderer(), when one is installed;
//   5. drain the autorelease pool.
// Time is only what mainLoop is given: tests pass fixed steps.
#include <cstdint>

#include "engine/GLView.h"
#include "engine/Scene.h"
#include "engine/ValueTypes.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class KeyFocus;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    // Retains the view.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }

    // From the view; without a view 0 x 0 and (0, 0).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }
    // Frame pixels per design unit vertically (1 without a view with a frame).
    float getContentScale() const;

    // The frame interval the front end should aim for (seconds).
    void setAnimationInterval(double interval) { animationInterval_ = interval; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }  // nothing is displayed
    bool isDisplayStats() const { return displayStats_; }
    void setClearColor(const Color3B& color) { clearColor_ = color; }
    const Color3B& getClearColor() const { return clearColor_; }

    // The first scene. Outside a frame it becomes the running scene at once (onEnter and
    // onEnterTransitionDidFinish); inside a frame, like replaceScene.
    void runWithScene(Scene* scene);
    // Takes effect at the next switch point (step 3 of the frame). The last call of a frame
    // wins. Pass a TransitionCrossFade for a cross-fade.
    void replaceScene(Scene* scene);
    // The scene on screen: during a cross-fade the transition scene.
    Scene* getRunningScene() const { return running_; }
    // The running scene, or during a cross-fade the scene fading in (the one whose
    // content the application should tell of a window change).
    Scene* getContentScene() const;
    // The scene that will replace the running one at the next switch point, or nullptr.
    Scene* getNextScene() const { return next_; }
    bool isInTransition() const;

    // While stopped, mainLoop does nothing at all (not even draining the pool).
    void stopAnimation() { animationStopped_ = true; }
    void startAnimation() { animationStopped_ = false; }
    bool isAnimationStopped() const { return animationStopped_; }

    // One frame of dt seconds (negative dt counts as 0).
    void mainLoop(float dt);
    void mainLoop() { mainLoop(float(animationInterval_)); }
    bool isInFrame() const { return inFrame_; }
    uint64_t getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return deltaTime_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    TextureCache* getTextureCache() const { return textureCache_; }
    KeyFocus* getKeyFocus() const { return keyFocus_; }

    // Asks the front end to quit (through the view).
    void end();

    // Back to a fresh state (tests): the scenes exit and are released, every listener,
    // action, timer, texture and queued touch is dropped, the view is released, the pool
    // is drained, the animation runs, counters are 0.
    void reset();

private:
    Director();
    void switchScenes();
    void drawFrame();

    GLView* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    TextureCache* textureCache_ = nullptr;
    KeyFocus* keyFocus_ = nullptr;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animationStopped_ = false;
    bool inFrame_ = false;
    bool sceneGone_ = false;  // a scene has left this frame: its unused textures go after it
    Color3B clearColor_ = Color3B::BLACK;
    uint64_t frames_ = 0;
    double totalTime_ = 0;
    float deltaTime_ = 0;
};

}  // namespace engine
