/*
 * Passes a front end's services, lifecycle events, input and frames on to the Director and the
 * launched application. The services and the kit are stored apart and merged at each install, so
 * their setters can be called in either order. Until launch has supplied an application, a resize
 * only records the size. The ids of touches still down are kept so that going to the background
 * can cancel them.
 */
#include "engine/host/FrontEndHost.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/GLView.h"

namespace engine {
namespace {

constexpr const char* kViewName = "corvanta";

}  // namespace

float FrontEndHost::frameTime(double elapsedSeconds) {
    // A 0.25 s stall yields 0.1, and a negative interval yields 0.
    return std::clamp(static_cast<float>(elapsedSeconds), 0.0f, kMaxFrameTime);
}

void FrontEndHost::setServices(const PlatformServices& services) {
    services_ = services;
    install();
}

void FrontEndHost::setServicesKit(ServicesKit* kit) {
    kit_ = kit;
    install();
}

void FrontEndHost::install() {
    // Merges into a copy, so services_ stays as given; kit_ replaces the caller's kit even when it
    // is null.
    PlatformServices services = services_;
    services.kit = kit_;
    Platform::install(services);
}

bool FrontEndHost::launch(Application& app, int frameWidth, int frameHeight) {
    application_ = &app;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    app.initGLContextAttrs();
    auto* director = Director::getInstance();
    // A view left from an earlier launch is kept and only given the new size.
    if (GLView* view = director->getOpenGLView()) {
        view->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    } else {
        director->setOpenGLView(
            GLView::createWithFrameSize(kViewName, static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
    }
    if (!app.applicationDidFinishLaunching()) {
        log("app: the game did not start");
        return false;
    }
    return true;
}

void FrontEndHost::setFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

bool FrontEndHost::resize(int width, int height, const std::function<void(bool visibleChanged)>& beforeRelayout) {
    if (width <= 0 || height <= 0 || (width == frameWidth_ && height == frameHeight_)) return false;
    frameWidth_ = width;
    frameHeight_ = height;
    auto* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view || !application_) return true;
    const bool designed = view->hasDesignResolution();
    // Read before setFrameSize so the same design can be applied again to the new frame;
    // visibleBefore has to be the old size for the comparison below.
    const Size design = view->getDesignResolutionSize();
    const ResolutionPolicy policy = view->getResolutionPolicy();
    const Size visibleBefore = director->getVisibleSize();
    application_->applicationScreenSizeWillChange();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (designed) view->setDesignResolutionSize(design.width, design.height, policy);
    // Runs once the view has its new layout, but before the renderer and the application are told
    // of it.
    if (beforeRelayout) beforeRelayout(director->getVisibleSize() != visibleBefore);
    if (services_.renderer) services_.renderer->setView(director->getVisibleSize());
    application_->applicationScreenSizeDidChange(width, height);
    return true;
}

bool FrontEndHost::enterBackground() {
    // A repeated call stops here, so the application is notified once per change.
    if (background_) return false;
    background_ = true;
    // Comes first, so the cancellations are injected before the application hears of the
    // background.
    cancelTouches();
    if (application_) application_->applicationDidEnterBackground();
    return true;
}

bool FrontEndHost::enterForeground() {
    if (!background_) return false;
    background_ = false;
    if (application_) application_->applicationWillEnterForeground();
    return true;
}

void FrontEndHost::touch(TouchPhase phase, int id, const Vec2& designPoint) {
    // Other phases leave the set alone, and a repeated Began for one id is still a single entry.
    if (phase == TouchPhase::Began) liveTouches_.insert(id);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) liveTouches_.erase(id);
    Director::getInstance()->getEventDispatcher()->injectTouch(phase, id, designPoint);
}

void FrontEndHost::cancelTouches() {
    const Vec2 nowhere(-1, -1);
    auto* events = Director::getInstance()->getEventDispatcher();
    // Injects directly because touch() would erase the id from liveTouches_ while this loop is
    // iterating over it.
    for (int id : liveTouches_) events->injectTouch(TouchPhase::Cancelled, id, nowhere);
    liveTouches_.clear();
}

void FrontEndHost::key(Key key) { Director::getInstance()->getEventDispatcher()->injectKey(key); }

void FrontEndHost::step(float dt) { Director::getInstance()->mainLoop(dt); }

}  // namespace engine
