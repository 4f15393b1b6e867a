#pragma once
// The base of every screen's own layer, the child named "sceneLayer" of its scene. It
// takes the game's two orientation hooks: GameApp calls onScreenWillRotate() before the
// window changes shape and onScreenRotate(width, height) after the view got its new
// frame size and design resolution; and keepInProgress() when the app goes to the
// background.
#include "engine/Engine.h"

class SceneLayer : public engine::Layer {
public:
    SceneLayer();
    ~SceneLayer() override;

    // Adds `layer` to `scene` as its "sceneLayer".
    static void addTo(engine::Scene* scene, SceneLayer* layer);
    // The scene's "sceneLayer" when that is a SceneLayer, else nullptr.
    static SceneLayer* of(const engine::Scene* scene);

    // The defaults do nothing.
    virtual void onScreenRotate(int width, int height);
    virtual void onScreenWillRotate();
    // The app may not come back: what the screen would lose is saved (the puzzle being
    // played). The default has nothing to keep.
    virtual void keepInProgress() const;
};
