#pragma once
// What every example shares: the command line (--offscreen, --frames N, --screenshot FILE)
// and the desktop front end that opens the window and runs the frames. An example only
// builds its first scene.
#include <functional>

#include "engine/Engine.h"

namespace examples {

// The size the examples lay themselves out in: 720 x 1080 design units, the height fixed,
// so a wider window shows more at the sides.
inline constexpr float kDesignWidth = 720;
inline constexpr float kDesignHeight = 1080;

// Opens a window titled `title` (or runs offscreen), starts the engine and runs the scene
// `firstScene` makes until the window closes or the frames asked for have run. Returns the
// exit code for main.
int runExample(int argc, char** argv, const char* title, std::function<engine::Scene*()> firstScene);

// A sprite filling the visible area in one colour (the packaged one-pixel white image,
// scaled and tinted).
engine::Sprite* makeBackground(const engine::Color3B& colour);

}  // namespace examples
