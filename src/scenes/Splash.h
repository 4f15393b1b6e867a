#pragma once
// The splash: loads the saved progress, starts the music, signs the player in, shows the
// studio logo for 1.4 s and hands over to the title. It cannot be skipped.
#include "engine/Engine.h"
#include "scenes/SceneLayer.h"

class Splash : public SceneLayer {
public:
    static constexpr float kTintTime = 0.35f;
    static constexpr float kLogoFadeTime = 0.45f;
    static constexpr float kLogoHoldTime = 0.55f;
    static constexpr float kLogoLeaveTime = 0.4f;

    // An engine scene holding a new Splash under the name "sceneLayer".
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;

    // The logo's entrance and exit, then the title. Started by the set-up itself.
    void animateIn();

    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    engine::Sprite* background = nullptr;
    engine::Sprite* gradient = nullptr;
    engine::Sprite* logo = nullptr;
    engine::Layer* mainLayer = nullptr;

protected:
    Splash() = default;
    friend Splash* engine::createAutoreleased<Splash>();
};
