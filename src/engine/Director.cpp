#include "engine/Director.h"

#include "engine/EventDispatcher.h"
#include "engine/KeyFocus.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/actions/ActionManager.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

TransitionScene* transitionOf(Scene* scene) { return scene ? scene->asTransition() : nullptr; }

}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    scheduler_->setActionManager(actionManager_);
    eventDispatcher_ = new EventDispatcher();
    keyFocus_ = new KeyFocus();
    textureCache_ = new TextureCache();
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(); }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(0, 0); }

float Director::getContentScale() const { return view_ ? view_->getScaleY() : 1.0f; }

Scene* Director::getContentScene() const {
    if (auto* t = transitionOf(running_)) return t->getInScene();
    return running_;
}

bool Director::isInTransition() const { return transitionOf(running_) != nullptr; }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    replaceScene(scene);
    if (!running_ && !inFrame_) switchScenes();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::switchScenes() {
    // A cross-fade whose time is up: the new scene takes over.
    if (auto* t = transitionOf(running_); t && (t->isFinished() || next_)) {
        Scene* in = t->getInScene();
        in->retain();
        running_ = in;
        eventDispatcher_->setEnabled(true);
        t->complete();
        if (t->isRunning()) t->onExit();
        t->cleanup();
        t->release();
        sceneGone_ = true;
    }
    if (!next_) return;
    Scene* next = next_;
    next_ = nullptr;
    Scene* old = running_;
    if (next == old) {
        next->release();
        return;
    }
    running_ = next;
    if (auto* t = transitionOf(next)) {
        eventDispatcher_->setEnabled(false);
        t->start(old);  // the old scene stays on screen (and running) during the fade
        if (old) old->release();
        t->onEnter();
        t->onEnterTransitionDidFinish();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
        sceneGone_ = true;
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    if (animationStopped_) return;
    if (!(dt > 0)) dt = 0;
    inFrame_ = true;
    deltaTime_ = dt;
    ++frames_;
    totalTime_ += dt;

    eventDispatcher_->dispatchQueuedTouches();
    scheduler_->update(dt);
    if (auto* t = transitionOf(running_)) t->advance(dt * scheduler_->getTimeScale());
    switchScenes();
    drawFrame();
    inFrame_ = false;
    AutoreleasePool::getInstance().clear();
    if (sceneGone_) {
        // Once the old scene is freed, the images only it showed need not stay decoded.
        sceneGone_ = false;
        textureCache_->removeUnusedTextures();
    }
}

void Director::drawFrame() {
    Renderer* renderer = Platform::renderer();
    if (!renderer) return;
    renderer->setView(getVisibleSize());
    renderer->beginFrame(clearColor_);
    if (running_) {
        RenderContext context;
        context.renderer = renderer;
        running_->visit(context, AffineTransform::IDENTITY);
        keyFocus_->draw(context);
    }
    renderer->endFrame();
}

void Director::end() {
    if (view_) view_->end();
}

void Director::reset() {
    if (next_) {
        Scene* n = next_;
        next_ = nullptr;
        n->release();
    }
    if (running_) {
        Scene* r = running_;
        running_ = nullptr;
        if (auto* t = transitionOf(r)) {
            t->complete();
            if (Scene* in = t->getInScene(); in && in->isRunning()) {
                in->onExit();
                in->cleanup();
            }
        }
        if (r->isRunning()) {
            r->onExitTransitionDidStart();
            r->onExit();
        }
        r->cleanup();
        r->release();
    }
    eventDispatcher_->resetTouches();
    eventDispatcher_->clearQueuedTouches();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    keyFocus_->reset();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    textureCache_->removeAllTextures();
    setOpenGLView(nullptr);
    inFrame_ = false;
    sceneGone_ = false;
    AutoreleasePool::getInstance().clear();
    // Objects freed by the drain may have left actions or listeners behind.
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::getInstance().clear();
    animationInterval_ = 1.0 / 60;
    displayStats_ = false;
    animationStopped_ = false;
    clearColor_ = Color3B::BLACK;
    frames_ = 0;
    totalTime_ = 0;
    deltaTime_ = 0;
}

}  // namespace engine
