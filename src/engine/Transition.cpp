#include "engine/Transition.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    in_->retain();
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0) return 1.0f;
    return float(std::clamp(elapsed_ / double(duration_), 0.0, 1.0));
}

void TransitionScene::start(Scene* outScene) {
    if (outScene) outScene->retain();
    if (out_) out_->release();
    out_ = outScene;
    elapsed_ = 0;
    finished_ = duration_ <= 0;
}

void TransitionScene::advance(float dt) {
    if (finished_) return;
    elapsed_ += double(std::max(0.0f, dt));
    if (elapsed_ >= double(duration_) - kTimeEpsilon) finished_ = true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    if (in_ && !in_->isRunning()) in_->onEnter();
}

void TransitionScene::complete() {
    if (completed_) return;
    completed_ = true;
    finished_ = true;
    if (out_) {
        Scene* out = out_;
        out_ = nullptr;
        if (out->isRunning()) out->onExit();
        out->cleanup();
        out->release();
    }
    if (in_ && in_->isRunning()) in_->onEnterTransitionDidFinish();
}

void TransitionScene::onExit() { Scene::onExit(); }

void TransitionScene::cleanup() { Scene::cleanup(); }

void TransitionScene::visit(RenderContext& context, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    drawScenes(context, parentToWorld);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    auto* t = new TransitionCrossFade();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionCrossFade::drawScenes(RenderContext& context, const AffineTransform& parentToWorld) {
    float alpha = context.alpha;
    if (out_ && !completed_) out_->visit(context, parentToWorld);
    if (in_) {
        context.alpha = alpha * getProgress();
        in_->visit(context, parentToWorld);
        context.alpha = alpha;
    }
}

}  // namespace engine
