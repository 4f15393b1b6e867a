#pragma once
// The "Please Wait" cover that every scene layer shows when the window is about to change
// shape: a black full-screen sprite and a small label, opaque for 0.35 s, then fading out,
// gone 0.9 s after the call. It takes no touches.
namespace engine {
class Layer;
}

void showRotationCover(engine::Layer* layer);
