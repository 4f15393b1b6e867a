#include "platform/web/WebFrontEnd.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Application.h"
#include "engine/BackRequest.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/GLView.h"
#include "engine/host/PointerMapping.h"
#include "platform/web/PackedFiles.h"
#include "platform/web/ScreenReport.h"
#include "platform/web/StbImageDecoder.h"
#include "platform/web/StorageArea.h"
#include "platform/web/WebAppServices.h"
#include "platform/web/WebAudioEngine.h"
#include "platform/web/WebBindings.h"
#include "platform/web/WebKeyValueStore.h"
#include "platform/web/WebRenderer.h"
#include "platform/web/WebTextInput.h"
#include "platform/web/WebTextRasterizer.h"

namespace corvanta::web {
namespace {

constexpr const char* kViewName = "corvanta";
// Set by start, not by the constructor, so page events that come earlier find null and are
// dropped.
WebFrontEnd* gInstance = nullptr;

double nowSeconds() { return emscripten_get_now() / 1000.0; }

}  // namespace

WebFrontEnd::WebFrontEnd(WebConfig config) : config_(std::move(config)) {}

// The director is reset while the services are still installed, and the store is flushed after
// that, so values written during the reset are saved too. The empty install then drops the
// engine's raw pointers before the members behind them are destroyed.
WebFrontEnd::~WebFrontEnd() {
    if (gInstance == this) gInstance = nullptr;
    engine::Director::getInstance()->reset();
    if (store_) store_->flush();
    engine::Platform::install({});
    textInput_.reset();
}

WebFrontEnd* WebFrontEnd::instance() { return gInstance; }

bool WebFrontEnd::start() {
    gInstance = this;
    app_ = std::make_unique<WebAppServices>(config_.language);
    install();  // logging goes to the console from here on
    files_ = std::make_unique<PackedFiles>();
    int length = 0;
    if (uint8_t* bytes = cvw_take_first_pack(&length)) {
        files_->addPack(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
        std::free(bytes);
    } else {
        engine::log("files: the page brought no resource pack; images and stages are missing");
    }
    storage_ = std::make_unique<LocalStorageArea>();
    store_ = std::make_unique<WebKeyValueStore>(*storage_);
    images_ = std::make_unique<StbImageDecoder>();
    text_ = std::make_unique<WebTextRasterizer>(app_->getCurrentLanguageCode());
    audio_ = std::make_unique<WebAudioEngine>(config_.mute);
    textInput_ = std::make_unique<WebTextInput>();
    WebTextInput::setInstance(textInput_.get());
    renderer_ = std::make_unique<WebRenderer>("#canvas");
    if (!renderer_->ok()) return false;
    int w = 0, h = 0;
    cvw_canvas_size(config_.maxPixelRatio, &w, &h);
    renderer_->setPixelSize(w, h);
    host_.setFrameSize(w, h);
    resizePending_ = false;
    install();
    engine::log("render: WebGL, %dx%d pixels", w, h);
    return true;
}

void WebFrontEnd::install() {
    engine::PlatformServices services;
    services.renderer = renderer_ && renderer_->ok() ? renderer_.get() : nullptr;
    services.text = text_.get();
    services.audio = audio_.get();
    services.store = store_.get();
    services.files = files_.get();
    services.images = images_.get();
    services.app = app_.get();
    services.textInput = textInput_.get();
    host_.setServices(services);
}

void WebFrontEnd::setServicesKit(engine::ServicesKit* kit) { host_.setServicesKit(kit); }

bool WebFrontEnd::run(engine::Application& app) {
    // The view is made here so that it knows the points and the safe area before the game
    // lays out its first screen.
    auto* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithFrameSize(kViewName, static_cast<float>(host_.frameWidth()),
                                                                static_cast<float>(host_.frameHeight())));
    applyViewMetrics();
    // The rest of the images (and of the code) come while the splash plays; the title opens
    // once they are here (PackedFiles::whenAllArrived), so the game's clock never has to
    // wait for them. The game knows from its first screen that they are still coming.
    restPending_ = !config_.restPack.empty();
    if (restPending_) files_->expectMore();
    if (!host_.launch(app, host_.frameWidth(), host_.frameHeight())) return false;
    renderer_->setView(director->getVisibleSize());
    cvw_install_page();
    if (restPending_) cvw_fetch_pack(config_.restPack.c_str());
    lastTime_ = nowSeconds();
    cvw_frames_start();
    return true;
}

void WebFrontEnd::frame() {
    if (host_.inBackground()) return;
    applyResize();
    const double now = nowSeconds();
    float dt = engine::FrontEndHost::frameTime(now - lastTime_);
    lastTime_ = now;
    if (takesInput()) pollGamepads(dt);
    host_.step(dt);
    cvw_frame_drawn();
    if (!firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        cvw_first_frame_drawn();
        if (!restPending_) gameReady();
    }
}

// Every image is here: the sounds are fetched now, after the images the screens need.
void WebFrontEnd::gameReady() {
    cvw_game_ready();
    // A comma-separated list (no stream here: streams would bring the locale tables along).
    const std::string& sounds = config_.sounds;
    for (size_t start = 0; start < sounds.size();) {
        size_t end = sounds.find(',', start);
        if (end == std::string::npos) end = sounds.size();
        if (end > start) audio_->preload(sounds.substr(start, end - start));
        start = end + 1;
    }
}

void WebFrontEnd::packArrived(const std::string& bytes, bool ok) {
    if (ok) files_->addPack(bytes);
    else engine::log("files: the rest of the images could not be fetched; the game goes on without them");
    if (!restPending_) return;
    restPending_ = false;
    files_->allArrived();
    gameReady();
}

void WebFrontEnd::applyResize() {
    if (!resizePending_) return;
    resizePending_ = false;
    int w = 0, h = 0;
    cvw_canvas_size(config_.maxPixelRatio, &w, &h);
    if (w <= 0 || h <= 0) return;
    const bool insetsChanged = applyViewMetrics();
    if (w == host_.frameWidth() && h == host_.frameHeight() && !insetsChanged) return;
    renderer_->setPixelSize(w, h);
    // A finger on the old layout lands nowhere on the new one.
    if (host_.application() && engine::Director::getInstance()->getOpenGLView()) host_.cancelTouches();
    const auto beforeRelayout = [this](bool visibleChanged) {
        // The screen lays itself out for the new shape: its field is no longer under the
        // page's input, which goes before the relayout.
        textInput_->layoutChanged(visibleChanged);
    };
    // New insets alone (a notch on the other side after a turn) lay the screen out again too.
    if (!host_.resize(w, h, beforeRelayout)) host_.relayout(beforeRelayout);
}

bool WebFrontEnd::applyViewMetrics() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return false;
    float metrics[5] = {1, 0, 0, 0, 0};
    cvw_view_metrics(metrics);
    view->setPixelsPerPoint(metrics[0]);
    const engine::Insets insets{std::max(0.0f, metrics[1]), std::max(0.0f, metrics[2]), std::max(0.0f, metrics[3]),
                                std::max(0.0f, metrics[4])};
    if (insets == view->getSafeAreaInsets()) return false;
    view->setSafeAreaInsets(insets);
    return true;
}

void WebFrontEnd::pointer(int phase, float nx, float ny) {
    if (host_.inBackground() || !host_.application() || !takesInput()) return;
    auto* director = engine::Director::getInstance();
    const engine::Vec2 p =
        engine::host::fractionToDesign(std::clamp(nx, 0.0f, 1.0f), std::clamp(ny, 0.0f, 1.0f), director->getVisibleSize());
    auto* events = director->getEventDispatcher();
    switch (phase) {
        case 0:
            if (touching()) return;
            touchId_ = nextTouchId_++;
            host_.touch(engine::TouchPhase::Began, touchId_, p);
            break;
        case 1:
            if (touching()) host_.touch(engine::TouchPhase::Moved, touchId_, p);
            break;
        case 2:
        case 3:
            if (!touching()) return;
            host_.touch(phase == 2 ? engine::TouchPhase::Ended : engine::TouchPhase::Cancelled, touchId_, p);
            touchId_ = 0;
            break;
        default:
            break;
    }
    // At once, not with the next frame: a handler that begins editing text must run
    // inside the page's event for the phone to open its keyboard.
    if (!director->isAnimationStopped()) events->dispatchQueuedTouches();
}

void WebFrontEnd::visibility(bool hidden) {
    if (hidden) {
        if (!host_.enterBackground()) return;  // cancels the touch in progress
        gamepadKeys_.reset();
        if (store_) store_->flush();  // a hidden page may be closed without another word
        cvw_frames_pause(1);
    } else {
        if (!host_.enterForeground()) return;
        lastTime_ = nowSeconds();
        resizePending_ = true;
        cvw_frames_pause(0);
    }
}

void WebFrontEnd::pageHide() {
    if (store_) store_->flush();
}

void WebFrontEnd::glContext(bool available) {
    if (!renderer_) return;
    if (!available) {
        engine::log("render: the browser took the GL context away; drawing waits for it");
        renderer_->contextLost();
        return;
    }
    if (renderer_->restore()) {
        renderer_->setPixelSize(host_.frameWidth(), host_.frameHeight());
        renderer_->setView(engine::Director::getInstance()->getVisibleSize());
        install();  // a new generation: every texture is made again from its source
    }
}

void WebFrontEnd::pollGamepads(float dt) {
    int buttons = 0;
    float stick[2] = {0, 0};
    cvw_gamepad(&buttons, stick);
    engine::host::GamepadState state;
    state.up = buttons & 1;
    state.down = buttons & 2;
    state.left = buttons & 4;
    state.right = buttons & 8;
    state.a = buttons & 16;
    state.b = buttons & 32;
    state.stickX = stick[0];
    state.stickY = stick[1];
    // While text is edited the gamepad presses nothing; a button held through the editing
    // counts when it is pressed again.
    const bool editing = textInput_->editing();
    for (engine::Key k : gamepadKeys_.update(state, dt)) {
        if (!editing) host_.key(k);
    }
}

void WebFrontEnd::key(int code) {
    if (host_.inBackground() || !host_.application() || !takesInput() || textInput_->editing()) return;
    if (code < static_cast<int>(engine::Key::Up) || code > static_cast<int>(engine::Key::Previous)) return;
    host_.key(static_cast<engine::Key>(code));
}

bool WebFrontEnd::back() {
    if (host_.inBackground() || !host_.application()) return false;
    if (textInput_->cancel()) return true;
    return engine::requestBack();
}

}  // namespace corvanta::web

using corvanta::web::WebFrontEnd;

extern "C" {

EMSCRIPTEN_KEEPALIVE void corvanta_web_frame() {
    if (auto* f = WebFrontEnd::instance()) f->frame();
}

// EMSCRIPTEN_KEEPALIVE keeps these functions in the build although no C++ code calls them.
EMSCRIPTEN_KEEPALIVE void corvanta_web_pointer(int phase, float nx, float ny) {
    if (auto* f = WebFrontEnd::instance()) f->pointer(phase, nx, ny);
}

// The screen for tests (ScreenReport.h): a JSON text the caller frees.
EMSCRIPTEN_KEEPALIVE char* corvanta_web_describe_screen() {
    const std::string report = corvanta::web::describeScreen();
    char* copy = static_cast<char*>(std::malloc(report.size() + 1));
    if (copy) std::memcpy(copy, report.c_str(), report.size() + 1);
    return copy;
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_resized() {
    if (auto* f = WebFrontEnd::instance()) f->resized();
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_visibility(int hidden) {
    if (auto* f = WebFrontEnd::instance()) f->visibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_pagehide() {
    if (auto* f = WebFrontEnd::instance()) f->pageHide();
}

EMSCRIPTEN_KEEPALIVE int corvanta_web_back() {
    auto* f = WebFrontEnd::instance();
    return f && f->back() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_key(int code) {
    if (auto* f = WebFrontEnd::instance()) f->key(code);
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_gl_context(int available) {
    if (auto* f = WebFrontEnd::instance()) f->glContext(available != 0);
}

EMSCRIPTEN_KEEPALIVE void corvanta_web_pack_arrived(const char* bytes, int length) {
    auto* f = WebFrontEnd::instance();
    if (!f) return;
    // A null pointer or a length of 0 is how a failed fetch shows itself here; good bytes are
    // copied into a string.
    if (bytes && length > 0) f->packArrived(std::string(bytes, static_cast<size_t>(length)), true);
    else f->packArrived({}, false);
}

}  // extern "C"
