#pragma once
// Window coordinates (origin top-left, y down, in window points) to design units
// (origin lower-left of the visible area, y up).
#include "engine/ValueTypes.h"
#include "engine/host/PointerMapping.h"

namespace corvanta::sdl {

using engine::host::windowToDesign;

// A touch-screen finger position (0..1 across the window, y down) to design units.
inline engine::Vec2 fingerToDesign(float nx, float ny, const engine::Size& visible) {
    return engine::host::fractionToDesign(nx, ny, visible);
}

// The visible size in design units of a frame under the fixed-height policy.
inline engine::Size fixedHeightVisibleSize(float frameWidth, float frameHeight, float designHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return {0, designHeight};
    // ceil, with a little slack so that exact ratios (2:3 of 1280x1920) stay exact.
    float w = frameWidth * designHeight / frameHeight;
    float c = static_cast<float>(static_cast<long>(w));
    if (w - c > 1e-3f) c += 1;
    return {c, designHeight};
}

}  // namespace corvanta::sdl
