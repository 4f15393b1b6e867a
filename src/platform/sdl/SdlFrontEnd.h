#pragma once
// The desktop front end: owns the window (or the offscreen surface), the renderer, audio,
// text, images, resource files and the settings store, installs them as the engine's
// platform services and runs the frame loop for an engine::Application.
//
//   sdl::SdlFrontEnd frontEnd(config);
//   if (!frontEnd.start()) return 1;
//   GameApp app;
//   return frontEnd.run(app);
//
// What it does for the application:
//   start      initGLContextAttrs, a view "corvanta" with the frame size (pixels), then
//              applicationDidFinishLaunching
//   minimise   applicationDidEnterBackground (effects paused, touches cancelled);
//              restore: applicationWillEnterForeground
//   resize     applicationScreenSizeWillChange, the new frame size and the design
//              resolution again, applicationScreenSizeDidChange(w, h), all in one go
//              before the next frame
//   keys       R turns the window (swaps width and height), F11 toggles fullscreen;
//              Escape leaves fullscreen, or else is Back; the arrows, Tab and Shift+Tab,
//              Return, Enter and Space are the engine's keys; while a line of text is
//              edited (SdlTextInput) every key is the editing's
//   gamepad    SDL's game controllers: d-pad and left stick move (GamepadKeys: dead zone
//              and repeat), A is Confirm, B is Back; nothing while text is edited
//   input      the left mouse button and touch-screen fingers become touches
//              (design units, y up); SDL's mouse-from-touch and touch-from-mouse copies
//              are ignored
//   time       the real frame time (at most 0.1 s after a stall) to Director::mainLoop;
//              offscreen exactly 1/60 s a frame. With the animation stopped the loop
//              sleeps until the next event.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "engine/Touch.h"
#include "engine/host/FrontEndHost.h"
#include "engine/host/GamepadKeys.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/FrontEndConfig.h"

namespace engine {
class Application;
}

namespace corvanta::sdl {

class ResourceFiles;
class SdlAppServices;
class SdlAudioEngine;
class SdlImageDecoder;
class SdlRenderer;
class SdlTextInput;
class SdlTextRasterizer;
class SqliteKeyValueStore;

class SdlFrontEnd {
public:
    static constexpr float kMaxFrameTime = engine::FrontEndHost::kMaxFrameTime;

    explicit SdlFrontEnd(FrontEndConfig config);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Makes everything and installs it into engine::Platform. False (with a log line)
    // when there is no window or renderer to be had.
    bool start();
    // Installs a services kit beside the other services (not owned; it must stay alive
    // until the front end is destroyed).
    void setServicesKit(engine::ServicesKit* kit);

    // Launches the application and runs frames until the window closes, the game asks
    // to end, or the configured number of frames has run (then writes the screenshot).
    // Returns the process exit code.
    int run(engine::Application& app);

    // --- pieces of run(), public for tests and tools
    // initGLContextAttrs, the view, applicationDidFinishLaunching.
    bool launch(engine::Application& app);
    // One frame of dt seconds (events are not polled).
    void frame(float dt);
    // Handles one SDL event as the loop would.
    void handleEvent(const SDL_Event& event);
    // The resize protocol for a new frame size in pixels (offscreen: the surface too).
    void resizeFrame(int width, int height);
    bool inBackground() const { return host_.inBackground(); }
    bool quitRequested() const { return quit_; }
    // Writes the last frame as PNG; false (logged) on failure.
    bool saveScreenshot(const std::string& path);

    const FrontEndConfig& config() const { return config_; }
    SDL_Window* window() const { return window_; }
    SdlRenderer& renderer() { return *renderer_; }
    SqliteKeyValueStore& store() { return *store_; }
    ResourceFiles& files() { return *files_; }
    SdlAudioEngine& audio() { return *audio_; }
    SdlTextRasterizer& text() { return *text_; }
    SdlAppServices& appServices() { return *app_; }
    SdlTextInput& textInput() { return *textInput_; }

    // The first window size: --window, else 2:3 (portrait) or 3:2 (landscape) fitted into
    // 90 % of the usable screen area.
    static void initialWindowSize(const FrontEndConfig& config, const SDL_Rect& usable, int& width, int& height);

private:
    void install();
    void enterBackground();
    void enterForeground();
    void rotateWindow();
    void toggleFullscreen();
    void applyPendingResize();
    engine::Vec2 toDesign(float x, float y) const;
    SDL_Rect fieldToWindow(const engine::Rect& area) const;
    bool mouseDown() const { return host_.touchInProgress(kMouseTouch); }
    void keyDown(const SDL_KeyboardEvent& key);
    void gamepadEvent(const SDL_Event& event);

    static constexpr int kMouseTouch = 0;  // the mouse's touch id; fingers count from 1

    FrontEndConfig config_;
    Uint32 sdlSubsystems_ = 0;  // the SDL subsystems this front end started
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlAppServices> app_;
    std::unique_ptr<ResourceFiles> files_;
    std::unique_ptr<SqliteKeyValueStore> store_;
    std::unique_ptr<SdlImageDecoder> images_;
    std::unique_ptr<SdlTextRasterizer> text_;
    std::unique_ptr<SdlAudioEngine> audio_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlTextInput> textInput_;
    engine::FrontEndHost host_;  // the view's frame size, the application, the touches

    bool quit_ = false;
    int pendingWidth_ = 0, pendingHeight_ = 0;  // what the window now is
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the window's size before fullscreen
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;  // opened, closed when removed
    engine::host::GamepadState gamepad_;  // the buttons and stick of every controller together
    engine::host::GamepadKeys gamepadKeys_;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id (the mouse is 0)
    int nextFingerId_ = 1;
};

}  // namespace corvanta::sdl
