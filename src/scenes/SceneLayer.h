#pragma once
// The base of every screen's own layer, the child named "sceneLayer" of its scene. It
// takes the game's two orientation hooks: GameApp calls onScreenWillRotate() before the
// window changes shape and onScreenRotate(width, height) after the view got its new
// frame size and design resolution.
#include "engine/Engine.h"

class SceneLayer : public engine::Layer {
public:
    // The defaults do nothing.
    virtual void onScreenRotate(int width, int height);
    virtual void onScreenWillRotate();
};
