#pragma once
// What every front end does for an engine::Application, whatever its window: installs
// the platform services and the services kit, launches the application in a view, runs
// the resize protocol for a new frame size, sends it to the background and back, keeps
// the touches in progress, and steps the frames. A front end owns one host and turns
// its own events into these calls.
//
//   host.setServices(services);            // the front end's own, the kit kept apart
//   host.launch(app, width, height);       // the view and applicationDidFinishLaunching
//   host.touch(TouchPhase::Began, 1, p);   // design units, y up
//   host.key(Key::Confirm);                // Return, a gamepad's A
//   host.step(FrontEndHost::frameTime(elapsed));
#include <functional>
#include <set>

#include "engine/Key.h"
#include "engine/Touch.h"
#include "engine/ValueTypes.h"
#include "engine/platform/Platform.h"

namespace engine {

class Application;

class FrontEndHost {
public:
    // The longest frame handed to the game after a stall, in seconds.
    static constexpr float kMaxFrameTime = 0.1f;
    // Real time since the last frame as the game's frame time: 0 .. kMaxFrameTime.
    static float frameTime(double elapsedSeconds);

    // Installs the services (their kit is replaced by the host's) and keeps them for
    // install().
    void setServices(const PlatformServices& services);
    // Installs a services kit beside the services (not owned).
    void setServicesKit(ServicesKit* kit);
    // Installs the kept services again: a new generation, so every texture is made
    // again for the renderer.
    void install();

    // initGLContextAttrs, the view "corvanta" at the frame size (the existing view gets
    // the size), applicationDidFinishLaunching. False (logged) when the game did not start.
    bool launch(Application& app, int frameWidth, int frameHeight);
    // Forgets the application (it has finished).
    void detach() { application_ = nullptr; }
    Application* application() const { return application_; }

    // The frame the view has, in pixels.
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    // Takes a frame size without telling the application (before it is launched).
    void setFrameSize(int width, int height);
    // The resize protocol for a new frame size: applicationScreenSizeWillChange (the old
    // layout is still on screen, so the game can cover it), the new frame size and the
    // same design resolution (if the application set one), `beforeRelayout` (with
    // whether the visible size changed), the view of the services' renderer, then
    // applicationScreenSizeDidChange(w, h): in one go, before the next frame. False
    // when the size is the same (nothing happens) or not a size; true once taken, even
    // before there is an application to tell.
    bool resize(int width, int height, const std::function<void(bool visibleChanged)>& beforeRelayout = {});

    // Cancels the touches in progress and calls applicationDidEnterBackground; false
    // when already there.
    bool enterBackground();
    // applicationWillEnterForeground; false when not in the background.
    bool enterForeground();
    bool inBackground() const { return background_; }

    // Queues one touch for the next frame and keeps track of the ones in progress.
    void touch(TouchPhase phase, int id, const Vec2& designPoint);
    bool touchInProgress(int id) const { return liveTouches_.count(id) != 0; }
    // Cancels every touch in progress (the window went away under the finger).
    void cancelTouches();

    // Queues one key press for the next frame (keys are the front end's to map).
    void key(Key key);

    // One frame of dt seconds.
    void step(float dt);

private:
    PlatformServices services_;
    ServicesKit* kit_ = nullptr;
    Application* application_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool background_ = false;
    std::set<int> liveTouches_;
};

}  // namespace engine
