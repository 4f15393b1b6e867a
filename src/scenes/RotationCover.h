#pragma once
// The "Please Wait" cover that every scene layer shows when the window is about to change
// shape: a black full-screen sprite and a small label, opaque for 0.35 s, then fading out,
// gone 0.9 s after the call. It takes no touches.
namespace engine {
class Layer;
}

void showRotationCover(engine::Layer* layer);

// Stretches the covers on the layer over the visible area as it is now: made for the old
// shape, a cover would leave part of a much wider or taller new screen bare.
void fitRotationCovers(engine::Layer* layer);
