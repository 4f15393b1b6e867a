#pragma once
// The browser front end: makes the renderer, text, sound, files, store and services,
// installs them as the engine's platform services and runs the frame loop on the
// browser's animation frames for an engine::Application.
//
// What it does for the application:
//   start      the first resource pack (fetched with the page) into the files; the
//              view "corvanta" at the canvas's pixel size; applicationDidFinishLaunching
//   frames     the real frame time (at most 0.1 s after a stall); the first frame is
//              drawn at once, then the rest of the images are fetched, and the game's
//              clock stands still until they are here (so no screen finds one missing)
//   hidden     applicationDidEnterBackground, frames stop, the store is saved; shown
//              again: applicationWillEnterForeground
//   pagehide   the store is saved
//   resize     (window resize, turning the phone) the orientation protocol once before
//              the next frame: applicationScreenSizeWillChange, the new frame size and
//              the design resolution again, applicationScreenSizeDidChange(w, h)
//   input      the first finger or the left mouse button becomes touches, delivered at once
//              inside the page's event (a text field can be focused from the touch's
//              handler only there); other pointers are ignored
//   text       one line of text through the page's own input field (WebTextInput); a
//              new shape of the view ends the editing, accepted
//   metrics    the canvas's pixels per CSS pixel and the page's safe-area insets go to the
//              view (points are CSS pixels); a change of the insets lays the screen out
//              again as a resize does
//   keys       the arrows, Tab, Return, Space and Escape (engine::Key, mapped by the page),
//              and the Gamepad API polled every frame (GamepadKeys); nothing while a line
//              of text is edited
//   back       the browser's back is a back press (engine::requestBack: one level
//              closes, or the screen's Back button); while a line of text is edited it
//              cancels the editing instead
#include <memory>
#include <string>

#include "engine/host/FrontEndHost.h"
#include "engine/host/GamepadKeys.h"
#include "engine/platform/Platform.h"

namespace engine {
class Application;
}

namespace corvanta::web {

class PackedFiles;
class StbImageDecoder;
class WebAppServices;
class WebAudioEngine;
class WebKeyValueStore;
class WebRenderer;
class WebTextInput;
class WebTextRasterizer;
class StorageArea;

struct WebConfig {
    std::string restPack;      // the pack of the images the first frame does not need
    std::string sounds;        // effect files to fetch after the first frame, comma-separated
    std::string language;      // overrides the browser's language when set
    float maxPixelRatio = 2;   // the device pixel ratio, capped here
    bool mute = false;
};

class WebFrontEnd {
public:
    static constexpr float kMaxFrameTime = engine::FrontEndHost::kMaxFrameTime;

    explicit WebFrontEnd(WebConfig config);
    ~WebFrontEnd();

    // The one front end of the page (set by start), or null.
    static WebFrontEnd* instance();

    // Makes everything and installs it; false (logged) without WebGL.
    bool start();
    void setServicesKit(engine::ServicesKit* kit);
    // Launches the application and starts the frame loop; returns at once.
    bool run(engine::Application& app);

    // Events from the page: its frame loop's frame first.
    void frame();
    void pointer(int phase, float nx, float ny);
    void resized() { resizePending_ = true; }
    void visibility(bool hidden);
    void pageHide();
    bool back();
    // A key of the page, as an engine::Key number.
    void key(int code);
    void glContext(bool available);
    void packArrived(const std::string& bytes, bool ok);

    StorageArea& storage() { return *storage_; }
    PackedFiles& files() { return *files_; }
    WebKeyValueStore& store() { return *store_; }

private:
    // Taps, keys and gamepads reach the game once the rest of its files and code are here:
    // the first screens (the splash, the wait before a puzzle) take none, and their paths
    // stay out of the code the first frame waits for. The back press always does.
    bool takesInput() const { return !restPending_; }
    void install();
    void gameReady();
    void applyResize();
    // Reads the pixel ratio and the safe-area insets into the view; true when the insets changed.
    bool applyViewMetrics();
    bool touching() const { return touchId_ != 0 && host_.touchInProgress(touchId_); }
    void pollGamepads(float dt);

    WebConfig config_;
    std::unique_ptr<WebAppServices> app_;
    std::unique_ptr<PackedFiles> files_;
    std::unique_ptr<StorageArea> storage_;
    std::unique_ptr<WebKeyValueStore> store_;
    std::unique_ptr<StbImageDecoder> images_;
    std::unique_ptr<WebTextRasterizer> text_;
    std::unique_ptr<WebAudioEngine> audio_;
    std::unique_ptr<WebRenderer> renderer_;
    std::unique_ptr<WebTextInput> textInput_;
    engine::FrontEndHost host_;  // the view's frame size, the application, the touch
    engine::host::GamepadKeys gamepadKeys_;

    bool resizePending_ = true;
    bool firstFrameDrawn_ = false;
    bool restPending_ = false;
    double lastTime_ = 0;
    int touchId_ = 0;       // the touch in play, 0 for none
    int nextTouchId_ = 1;
};

}  // namespace corvanta::web
