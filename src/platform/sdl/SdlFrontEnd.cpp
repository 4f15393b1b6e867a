/*
 * Runs an engine application on SDL2, either in a window or on an offscreen surface. start()
 * builds the services in dependency order and hands them to the host, and run() then launches the
 * application and loops: events first, then frame(), then pacing. Event handling mostly records
 * state (quit_, the pending size, the gamepad) which the loop or the next frame acts on, while
 * touches and keyboard keys go straight to the host. Frame sizes are in pixels, mouse positions in
 * window units and touches in design units, so each input path converts before it calls the host.
 * Teardown is ordered too, because textures need the renderer and the renderer needs the window.
 */
#include "platform/sdl/SdlFrontEnd.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/GLView.h"
#include "platform/sdl/InputMapping.h"
#include "platform/sdl/ResourceFiles.h"
#include "platform/sdl/SdlAppServices.h"
#include "platform/sdl/SdlAudioEngine.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "platform/text/FieldPlacement.h"

namespace corvanta::sdl {
namespace {

// Fits width x height into the box, keeping its shape.
void fitInto(int boxWidth, int boxHeight, int& width, int& height) {
    // Only ever shrinks: a size that already fits is left as it is, so a small window is not blown
    // up to fill the box.
    if (width <= boxWidth && height <= boxHeight) return;
    // The tighter side decides. 3000x2000 into 1152x720 gives min(0.384, 0.36) = 0.36, hence
    // 1080x720. The floor of 64 below wins over both shape and box for very long or tiny sizes.
    const double s = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    width = std::max(64, static_cast<int>(width * s));
    height = std::max(64, static_cast<int>(height * s));
}

// SDL's video drivers that show nothing on any screen.
bool headlessVideoDriver(const char* name) {
    // SDL returns null while no video driver is initialised; that counts as not headless.
    if (!name) return false;
    return SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0;
}

}  // namespace

SdlFrontEnd::SdlFrontEnd(FrontEndConfig config) : config_(std::move(config)) {}

SdlFrontEnd::~SdlFrontEnd() {
    // The engine's textures live in our renderer: let the engine let go of them first.
    engine::Director::getInstance()->reset();
    // store_ is null when start() was never called.
    if (store_) store_->flush();
    // Replaces the installed services with an empty set before the objects behind those raw
    // pointers are destroyed below.
    engine::Platform::install({});
    textInput_.reset();
    // The renderer was made for window_, so it goes before SDL_DestroyWindow. Audio and text go
    // before files_, whose raw pointer both were given; files_ itself dies later with the members.
    renderer_.reset();
    audio_.reset();
    text_.reset();
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (window_) SDL_DestroyWindow(window_);
    // Quits just the subsystems recorded as started, after the controllers and the window that
    // depend on them are closed. The mask is 0 when start() failed early.
    if (sdlSubsystems_) SDL_QuitSubSystem(sdlSubsystems_);
}

// A configured size counts only when both sides are positive, and is then taken as given, even if
// larger than the screen. Otherwise a large 2:3 or 3:2 shape is shrunk into the box: with 1280x800
// usable the box is 1152x720, which gives 1080x720 in landscape and 480x720 in portrait.
void SdlFrontEnd::initialWindowSize(const FrontEndConfig& config, const SDL_Rect& usable, int& width, int& height) {
    if (config.windowWidth > 0 && config.windowHeight > 0) {
        width = config.windowWidth;
        height = config.windowHeight;
        return;
    }
    const int boxW = std::max(64, usable.w * 9 / 10), boxH = std::max(64, usable.h * 9 / 10);
    if (config.orientation == FrontEndConfig::Orientation::Landscape) {
        width = 3000;
        height = 2000;
    } else {
        width = 2000;
        height = 3000;
    }
    fitInto(boxW, boxH, width, height);
}

// On failure, what was already made stays in the members and the destructor clears it up, so the
// early returns release nothing themselves. Missing resources, events or gamepads are only logged;
// a missing window or renderer ends the start.
bool SdlFrontEnd::start() {
    // Made first because the log needs it, and because the text rasterizer below asks it for the
    // language.
    app_ = std::make_unique<SdlAppServices>(config_.language);
    install();  // logging goes through our services from here on
    files_ = std::make_unique<ResourceFiles>(config_.resourceDir.empty() ? ResourceFiles::locate()
                                                                         : config_.resourceDir);
    if (files_->directory().empty()) {
        engine::log("files: no resource directory found (set CORVANTA_RESOURCES); images and sounds are missing");
    }
    store_ = std::make_unique<SqliteKeyValueStore>(config_.dataDir.empty() ? SqliteKeyValueStore::defaultDataDir()
                                                                           : config_.dataDir);
    images_ = std::make_unique<SdlImageDecoder>();
    SDL_SetHint(SDL_HINT_APP_NAME, "Corvanta");  // how the sound stream is named on the desktop
    // An input method's composition longer than 32 bytes (a few words of Japanese) comes whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    text_ = std::make_unique<SdlTextRasterizer>(files_.get(), app_->getCurrentLanguageCode());
    audio_ = std::make_unique<SdlAudioEngine>(files_.get(), config_.mute);

    if (config_.offscreen) {
        // A configured size is used unchanged; only the default size is swapped for landscape. If
        // either side is missing, both fall back to the default.
        int w = config_.windowWidth, h = config_.windowHeight;
        if (w <= 0 || h <= 0) {
            w = FrontEndConfig::kOffscreenWidth;
            h = FrontEndConfig::kOffscreenHeight;
            if (config_.orientation == FrontEndConfig::Orientation::Landscape) std::swap(w, h);
        }
        renderer_ = SdlRenderer::createOffscreen(w, h);
        if (!renderer_) return false;
        // Events without a window: SDL turns SIGTERM and SIGINT into a quit event, so that
        // the game stops the way it does when its window is closed, and saves.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
            sdlSubsystems_ = SDL_INIT_EVENTS;
        } else {
            engine::log("main: cannot start SDL's events: %s", SDL_GetError());
        }
    } else {
        // Turns off SDL's copies of touches as mouse events and of mouse events as touches; with
        // them one press could reach the game twice. handleEvent() also drops events carrying the
        // ids of such copies.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            engine::log("window: cannot start the video system: %s (try --offscreen)", SDL_GetError());
            return false;
        }
        sdlSubsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        // Gamepads: the game plays without them when SDL cannot have them.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            sdlSubsystems_ |= SDL_INIT_GAMECONTROLLER;
        } else {
            engine::log("input: no gamepads: %s", SDL_GetError());
        }
        // Can be asked only now: SDL picks its driver while the video subsystem starts.
        if (headlessVideoDriver(SDL_GetCurrentVideoDriver())) {
            // Where there is no display SDL falls back to a driver whose window nobody
            // sees: the game would run on unseen for ever.
            engine::log("window: no display found: start the game in a desktop session, run it with --offscreen to "
                        "render without a window, or play the browser build (./play.sh --web)");
            return false;
        }
        // The 1280x800 stays in force when both queries fail. The usable bounds leave out desktop
        // bars; the full display bounds are the second choice.
        SDL_Rect usable{0, 0, 1280, 800};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        int w = 0, h = 0;
        initialWindowSize(config_, usable, w, h);
        // With high DPI allowed, the window's size in window units and the renderer's size in
        // pixels may differ. The frame therefore takes its size from the renderer, never from w
        // and h.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config_.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   flags);
        if (!window_) {
            engine::log("window: cannot open a window: %s (try --offscreen)", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 160, 160);
        renderer_ = SdlRenderer::createForWindow(window_, true);
        if (!renderer_) return false;
    }
    const engine::Size px = renderer_->pixelSize();
    // The pending size starts equal to the host's frame size, so the first applyPendingResize()
    // finds nothing to do.
    pendingWidth_ = static_cast<int>(px.width);
    pendingHeight_ = static_cast<int>(px.height);
    host_.setFrameSize(pendingWidth_, pendingHeight_);
    // The callback is evaluated when the text input asks for it, so it sees the window size of
    // that moment. It captures this, which is why the front end must outlive textInput_.
    textInput_ = std::make_unique<SdlTextInput>([this](const engine::Rect& area) { return fieldToWindow(area); },
                                                window_ != nullptr);
    // Second call: the first one ran before the renderer, text, audio, store and the rest existed
    // and passed null for them.
    install();
    engine::log("render: %s renderer, %dx%d pixels%s", renderer_->name().c_str(), host_.frameWidth(), host_.frameHeight(),
                config_.offscreen ? " offscreen" : "");
    return true;
}

// Takes a snapshot of raw pointers, null for whatever is not made yet; ownership stays with the
// unique_ptrs. Anyone who creates or replaces a service has to call this again, or the host keeps
// the old pointer.
void SdlFrontEnd::install() {
    engine::PlatformServices services;
    services.renderer = renderer_.get();
    services.text = text_.get();
    services.audio = audio_.get();
    services.store = store_.get();
    services.files = files_.get();
    services.images = images_.get();
    services.app = app_.get();
    services.textInput = textInput_.get();
    host_.setServices(services);
}

void SdlFrontEnd::setServicesKit(engine::ServicesKit* kit) { host_.setServicesKit(kit); }

// Uses the frame size that start() set from the renderer, so start() must have succeeded before.
bool SdlFrontEnd::launch(engine::Application& app) {
    return host_.launch(app, host_.frameWidth(), host_.frameHeight());
}

// Returns 1 if start() did not produce a renderer, if the launch fails or if the screenshot cannot
// be written, and 0 otherwise.
int SdlFrontEnd::run(engine::Application& app) {
    if (!renderer_) return 1;
    if (!launch(app)) return 1;
    auto* director = engine::Director::getInstance();
    // A positive configured count wins in both modes. Without one, an offscreen run takes its
    // default count and a windowed run gets 0, meaning no limit.
    const int limit = config_.frames > 0 ? config_.frames : (config_.offscreen ? FrontEndConfig::kOffscreenFrames : 0);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int done = 0;
    while (!quit_) {
        if (!config_.offscreen) {
            SDL_Event event;
            if (director->isAnimationStopped()) {
                // In the background: sleep until something happens.
                if (SDL_WaitEvent(&event)) handleEvent(event);
                while (SDL_PollEvent(&event)) handleEvent(event);
                // The stopped branch skips frame(), which would normally apply the new size.
                applyPendingResize();
                // Restarts the clock, so the time spent asleep is not handed to the game as one
                // long frame when the animation resumes.
                last = SDL_GetPerformanceCounter();
                continue;
            }
            while (SDL_PollEvent(&event)) handleEvent(event);
            if (quit_) break;
        } else {
            // No window, so no input; but SDL turns SIGTERM and SIGINT into a quit event.
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (event.type == SDL_QUIT) quit_ = true;
            if (quit_) break;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        // Offscreen the step is the nominal interval however long a frame really takes, so a run
        // does not depend on the machine's speed. In a window the measured time replaces it,
        // limited by frameTime().
        float dt = static_cast<float>(director->getAnimationInterval());
        if (!config_.offscreen) dt = engine::FrontEndHost::frameTime((start - last) / frequency);
        last = start;
        frame(dt);
        ++done;
        if (director->getOpenGLView() && director->getOpenGLView()->isEndRequested()) quit_ = true;
        // Checked after the count, so a limit of 3 runs exactly 3 frames. This exit leaves quit_
        // false, so the application is not sent to the background below, unlike when the window
        // closes.
        if (limit > 0 && done >= limit) break;
        if (!config_.offscreen) {
            // Vsync paces the loop where it works; where present returns at once, sleep.
            const double interval = director->getAnimationInterval();
            // Time since this frame began, not since the last one. At an interval of 16.7 ms a
            // frame done in 4 ms is under the 12.5 ms threshold and sleeps 12 ms, the fraction
            // being cut off; one that took 14 ms goes on at once.
            const double spent = (SDL_GetPerformanceCounter() - start) / frequency;
            if (spent < interval * 0.75) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }
    int code = 0;
    // Taken before the background call and the reset, while the scene still exists. A failure
    // changes the exit code but the saving and teardown below still run.
    if (!config_.screenshot.empty()) {
        if (!config_.offscreen) {
            // A window's frame is gone once presented: draw one more and keep it.
            renderer_->setKeepLastFrame(true);
            frame(0);
        }
        if (!saveScreenshot(config_.screenshot)) code = 1;
    }
    // Closed (the window, SIGTERM): the game keeps what it keeps when minimised.
    if (quit_) enterBackground();
    // After enterBackground(), so that settings the application stores while being sent there are
    // flushed as well.
    store_->flush();
    // Torn down here rather than left to the destructor: the application belongs to the caller
    // and, in the header's usage, is destroyed before the front end.
    director->reset();
    host_.detach();
    return code;
}

// The size is settled before anything is stepped, so one frame never mixes two layouts. Gamepad
// keys are delivered ahead of the step and take effect in the same frame.
void SdlFrontEnd::frame(float dt) {
    applyPendingResize();
    auto* director = engine::Director::getInstance();
    // Kept only to compare addresses after the step; the scene may be gone by then, so it must not
    // be dereferenced.
    engine::Scene* before = director->getRunningScene();
    // A held direction repeats with the frames. While text is edited the gamepad presses
    // nothing, and a button held through the editing counts when it is pressed again.
    const bool editing = textInput_ && textInput_->editing();
    for (engine::Key key : gamepadKeys_.update(gamepad_, dt)) {
        if (!editing) host_.key(key);
    }
    host_.step(dt);
    engine::Scene* after = director->getRunningScene();
    // During a transition the trim is put off; the change of running scene seen once no transition
    // is under way triggers it. Doing it per change and not per frame matters because trimming
    // walks the heap.
    if (after != before && !director->isInTransition()) {
        // A scene has gone with its images: give the memory it leaves free back to the
        // system, which the allocator would otherwise keep in the gaps of its heap.
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
}

// Reads back from the renderer, so start() must have succeeded. For a window the last frame must
// have been kept first, as run() arranges with setKeepLastFrame().
bool SdlFrontEnd::saveScreenshot(const std::string& path) {
    engine::Image image = renderer_->readPixels();
    if (image.empty() || !savePng(image, path)) {
        engine::log("screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    engine::log("screenshot: wrote %s (%dx%d)", path.c_str(), image.width, image.height);
    return true;
}

void SdlFrontEnd::resizeFrame(int width, int height) {
    // Zero or negative sizes are ignored and the previous frame size stays in force.
    if (width <= 0 || height <= 0) return;
    // The surface is resized before the host hears of it: if that fails, host and surface both
    // keep the old size.
    if (config_.offscreen && !renderer_->resizeOffscreen(width, height)) {
        engine::log("render: cannot resize the offscreen frame to %dx%d", width, height);
        return;
    }
    // Recorded here too for direct callers; otherwise the next applyPendingResize() would see the
    // old pending size and undo the change.
    pendingWidth_ = width;
    pendingHeight_ = height;
    // The edited line's field moves with the screen's new layout.
    if (host_.resize(width, height) && host_.application() && textInput_) textInput_->relayout();
}

// Compares with the size the host has now, not with past events. A drag from 800x600 to 900x600
// and back between two frames therefore causes no resize at all.
void SdlFrontEnd::applyPendingResize() {
    if (pendingWidth_ != host_.frameWidth() || pendingHeight_ != host_.frameHeight()) {
        resizeFrame(pendingWidth_, pendingHeight_);
    }
}

// The box is used as fractions of the view and scaled by the window's size in window units, not
// pixels: a left of 0.25 in a window 1080 wide becomes 270. Without a window the frame size stands
// in.
SDL_Rect SdlFrontEnd::fieldToWindow(const engine::Rect& area) const {
    int w = host_.frameWidth(), h = host_.frameHeight();
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    auto* director = engine::Director::getInstance();
    const text::ViewBox box = text::fieldInView(area, director->getVisibleSize(), director->getVisibleOrigin());
    return {static_cast<int>(std::lround(box.left * w)), static_cast<int>(std::lround(box.top * h)),
            static_cast<int>(std::lround(box.width * w)), static_cast<int>(std::lround(box.height * h))};
}

// SDL reports the mouse in window units, so the window's size is the right divisor. In a 1000-wide
// window with a 2000-pixel frame, x = 500 is the middle; dividing by the frame would put it at a
// quarter.
engine::Vec2 SdlFrontEnd::toDesign(float x, float y) const {
    int w = host_.frameWidth(), h = host_.frameHeight();
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return windowToDesign(x, y, static_cast<float>(w), static_cast<float>(h),
                          engine::Director::getInstance()->getVisibleSize());
}

// The guard lets minimise, hide and the final call in run() follow one another while the
// application is told once.
void SdlFrontEnd::enterBackground() {
    if (host_.inBackground()) return;
    audio_->pauseEffects();
    host_.enterBackground();  // cancels the touches in progress
    // Fingers still on the screen lose their entries, so their later moves and lifts find no touch
    // and are dropped.
    fingers_.clear();
    // A button released while in the background must not come back as held, so both the state and
    // the repeat timing start afresh.
    gamepad_ = {};
    gamepadKeys_.reset();
}

void SdlFrontEnd::enterForeground() {
    if (!host_.inBackground()) return;
    audio_->resumeEffects();
    host_.enterForeground();
}

void SdlFrontEnd::rotateWindow() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        engine::log("window: leave fullscreen (F11) to turn the window");
        return;
    }
    // A maximized window is restored first, so the size read next is its normal one.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    std::swap(w, h);
    SDL_Rect usable{0, 0, w, h};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Turning can shrink the window for good. 1080x720 becomes 720x1080, and with 1280x810 usable
    // it is fitted to 540x810; turning again gives 810x540, not the first size. If the display
    // cannot be queried the swapped size is used unfitted.
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) fitInto(usable.w, usable.h, w, h);
    SDL_SetWindowSize(window_, w, h);
    if (display >= 0) {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    const engine::Size px = renderer_->pixelSize();
    pendingWidth_ = static_cast<int>(px.width);
    pendingHeight_ = static_cast<int>(px.height);
}

void SdlFrontEnd::toggleFullscreen() {
    if (!window_) return;
    // The desktop fullscreen flag contains this bit, so the test holds for both kinds of
    // fullscreen.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    // Must be read before the switch, while the window still has its own size. A game started in
    // fullscreen has no saved size, and the zeros then skip the restore at the end.
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log("window: cannot switch fullscreen: %s", SDL_GetError());
        return;
    }
    // Back in a window, the window gets its old size again: without a window manager
    // SDL would otherwise keep the screen's size for a window that never grew.
    if (full && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void SdlFrontEnd::handleEvent(const SDL_Event& event) {
    // A long composition comes in text of its own, which the receiver frees.
    if (event.type == SDL_TEXTEDITING_EXT) {
        // The text is freed right after this call, so the text input must not keep the pointer.
        if (textInput_) textInput_->handleEvent(event);
        SDL_free(event.editExt.text);
        return;
    }
    // An editing takes the keyboard: its keys (Escape among them) do nothing else.
    if (textInput_ && textInput_->handleEvent(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Handled once before the next frame, however many come during a drag.
                    const engine::Size px = renderer_->pixelSize();
                    pendingWidth_ = static_cast<int>(px.width);
                    pendingHeight_ = static_cast<int>(px.height);
                    break;
                }
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        // A second left press while the mouse's touch is in progress is ignored, so each Began is
        // matched by one end. Motion without a press is dropped for the same reason.
        case SDL_MOUSEBUTTONDOWN:
            if (inBackground() || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown()) break;
            host_.touch(engine::TouchPhase::Began, kMouseTouch, toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (inBackground() || event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown()) break;
            host_.touch(engine::TouchPhase::Moved, kMouseTouch, toDesign(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown()) break;
            host_.touch(engine::TouchPhase::Ended, kMouseTouch, toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN: {
            if (inBackground() || event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Every press gets a fresh number, so a finger put down again is a new touch to the
            // engine even if SDL reuses its finger id.
            const int id = nextFingerId_++;
            fingers_[event.tfinger.fingerId] = id;
            host_.touch(engine::TouchPhase::Began, id,
                  fingerToDesign(event.tfinger.x, event.tfinger.y, engine::Director::getInstance()->getVisibleSize()));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const bool up = event.type == SDL_FINGERUP;
            // SDL gives finger positions as fractions of the window, so unlike the mouse no window
            // size is needed. The entry is erased only afterwards, since the call still reads it.
            host_.touch(up ? engine::TouchPhase::Ended : engine::TouchPhase::Moved, it->second,
                  fingerToDesign(event.tfinger.x, event.tfinger.y, engine::Director::getInstance()->getVisibleSize()));
            if (up) fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
            keyDown(event.key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            gamepadEvent(event);
            break;
        default:
            break;
    }
}

// Reached only for keys the text input did not take. In the background all shortcuts are dead as
// well as the engine's keys.
void SdlFrontEnd::keyDown(const SDL_KeyboardEvent& key) {
    if (inBackground()) return;
    const bool repeat = key.repeat != 0;  // held arrows and Tab repeat; the rest once a press
    switch (key.keysym.sym) {
        case SDLK_r:
            if (!repeat) rotateWindow();
            break;
        case SDLK_F11:
            if (!repeat) toggleFullscreen();
            break;
        case SDLK_ESCAPE:
            // Never quits: leaves fullscreen first, and is Back otherwise.
            if (repeat) break;
            // One press does one thing: in fullscreen it only leaves fullscreen, and the engine
            // sees Back at the next press.
            if (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
                toggleFullscreen();
            } else {
                host_.key(engine::Key::Back);
            }
            break;
        case SDLK_UP: host_.key(engine::Key::Up); break;
        case SDLK_DOWN: host_.key(engine::Key::Down); break;
        case SDLK_LEFT: host_.key(engine::Key::Left); break;
        case SDLK_RIGHT: host_.key(engine::Key::Right); break;
        case SDLK_TAB: host_.key((key.keysym.mod & KMOD_SHIFT) ? engine::Key::Previous : engine::Key::Next); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (!repeat) host_.key(engine::Key::Confirm);
            break;
        default:
            break;
    }
}

// Records the state of buttons and stick only; frame() turns it into engine keys, which is where
// repeats and the check for text editing happen.
void SdlFrontEnd::gamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (!(sdlSubsystems_ & SDL_INIT_GAMECONTROLLER)) break;
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                // The added event carries a device index, while the removed event carries an
                // instance id. The map is keyed by the instance id so that the removal finds its
                // entry.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (controllers_.count(id)) {
                    SDL_GameControllerClose(controller);  // already open: SDL counts the openings
                } else {
                    controllers_[id] = controller;
                    engine::log("input: gamepad \"%s\"", SDL_GameControllerName(controller));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(event.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            // An unplugged controller sends no releases, and its share cannot be told apart in the
            // common state, so everything is cleared. A button held on another controller counts
            // again once it is pressed anew.
            gamepad_ = {};
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // In the background presses are recorded as released, so nothing is held on return.
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN && !inBackground();
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: gamepad_.up = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: gamepad_.down = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: gamepad_.left = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: gamepad_.right = down; break;
                case SDL_CONTROLLER_BUTTON_A: gamepad_.a = down; break;
                case SDL_CONTROLLER_BUTTON_B: gamepad_.b = down; break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Scales to about -1 to 1: 16384 gives 0.5, and the lowest raw value, -32768, lands
            // just beyond -1. Other axes, such as triggers and the right stick, are ignored.
            const float value = static_cast<float>(event.caxis.value) / SDL_JOYSTICK_AXIS_MAX;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) gamepad_.stickX = value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) gamepad_.stickY = value;
            break;
        }
        default:
            break;
    }
}

}  // namespace corvanta::sdl
