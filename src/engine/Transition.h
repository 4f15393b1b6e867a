#pragma once
// Scene transitions: a Scene subclass given to Director::replaceScene.
//
// TransitionCrossFade::create(0.15f, scene): at the switch point the new scene enters
// (onEnter) while the old one stays on screen; both are drawn while the new one fades in
// over the duration; touches are dropped meanwhile. When the fade ends the old scene gets
// onExit and cleanup and is released, the new one becomes the running scene and gets
// onEnterTransitionDidFinish.
#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    TransitionScene* asTransition() override { return this; }
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    // 0 at start .. 1 at the end.
    float getProgress() const;
    bool isFinished() const { return finished_; }

    void visit(RenderContext& context, const AffineTransform& parentToWorld) override;

    // Engine use (Director).
    void start(Scene* outScene);   // the scene on screen when the transition begins
    void advance(float dt);
    void complete();  // out scene exits and is cleaned up; in scene gets its finish hook
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* scene);
    virtual void drawScenes(RenderContext& context, const AffineTransform& parentToWorld) = 0;
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool completed_ = false;
};

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);

protected:
    TransitionCrossFade() = default;
    void drawScenes(RenderContext& context, const AffineTransform& parentToWorld) override;
};

}  // namespace engine
