/*
 * Connects the in-memory doubles to the engine's global Platform and Director, and turns test
 * actions into frames. Time passes only through frame(): the stepping and touch helpers all end
 * there, so a test decides exactly how many frames run.
 */
#include "support/EngineTestEnv.h"

#include <cmath>

namespace enginetest {

EngineTestEnv::EngineTestEnv(float frameWidth, float frameHeight) {
    // The services point at this object's own members, so the installation is valid only as long
    // as the object lives.
    engine::PlatformServices services;
    services.renderer = &renderer;
    services.text = &text;
    services.audio = &audio;
    services.store = &store;
    services.files = &files;
    services.images = &images;
    services.app = &app;
    services.kit = &kit;
    engine::Director::getInstance()->reset();
    engine::Platform::install(services);
    engine::GLView* view = engine::GLView::create("corvanta-test");
    engine::Director::getInstance()->setOpenGLView(view);
    // Needs the view set just above, which it fetches back from the Director.
    setFrameSize(frameWidth, frameHeight);
}

EngineTestEnv::~EngineTestEnv() {
    // The Director lets go of its scenes while the doubles are still installed. The members are
    // destroyed after this body, so the pointers to them are replaced first.
    engine::Director::getInstance()->reset();
    engine::Platform::install(engine::PlatformServices{});
}

void EngineTestEnv::addImage(const std::string& name, int width, int height, Color4B color) {
    files.add(name, FakeImageDecoder::encode(width, height, color));
}

void EngineTestEnv::setFrameSize(float width, float height) {
    engine::GLView* view = director()->getOpenGLView();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(1280, 1920, engine::ResolutionPolicy::FIXED_HEIGHT);
    renderer.pixels = Size(width, height);
}

void EngineTestEnv::runScene(engine::Scene* scene, float dt) {
    director()->runWithScene(scene);
    frame(dt);
}

void EngineTestEnv::frame(float dt) { director()->mainLoop(dt); }

void EngineTestEnv::step(float seconds, float dt) {
    // A step of zero or less would never use up the time, and the loop would not end.
    if (dt <= 0) return;
    double left = seconds;
    // The small tolerance lets a last frame that rounding left a hair short still count as whole.
    // For 0.04 s at 1/60 s, two whole frames run and the remainder is about 0.0067 s.
    while (left > double(dt) - 1e-7) {
        frame(dt);
        left -= double(dt);
    }
    if (left > 1e-6) frame(float(left));
}

void EngineTestEnv::stepFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

void EngineTestEnv::press(const Vec2& p, int id, float dt) {
    director()->getEventDispatcher()->dispatchTouchBegan(id, p);
    frame(dt);
}

void EngineTestEnv::move(const Vec2& p, int id, float dt) {
    director()->getEventDispatcher()->dispatchTouchMoved(id, p);
    frame(dt);
}

void EngineTestEnv::release(const Vec2& p, int id, float dt) {
    director()->getEventDispatcher()->dispatchTouchEnded(id, p);
    frame(dt);
}

void EngineTestEnv::cancel(const Vec2& p, int id, float dt) {
    director()->getEventDispatcher()->dispatchTouchCancelled(id, p);
    frame(dt);
}

void EngineTestEnv::tap(const Vec2& p, int id, float dt) {
    press(p, id, dt);
    release(p, id, dt);
}

void EngineTestEnv::swipe(const Vec2& from, const Vec2& to, int moves, int id, float dt) {
    press(from, id, dt);
    for (int i = 1; i <= moves; ++i) {
        // Dividing by moves + 1 keeps the moves short of the end, which the release supplies: 3
        // moves fall at 1/4, 1/2 and 3/4 of the way, five frames in all. With 0 moves only the
        // press and the release remain.
        float f = float(i) / float(moves + 1);
        move(from + (to - from) * f, id, dt);
    }
    release(to, id, dt);
}

}  // namespace enginetest
