#pragma once
// Pointer positions of a window or page (origin top-left, y down) to design units
// (origin lower-left of the visible area, y up).
#include "engine/ValueTypes.h"

namespace engine::host {

// A point of a window of windowWidth x windowHeight points showing `visible` design units.
inline Vec2 windowToDesign(float x, float y, float windowWidth, float windowHeight, const Size& visible) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    return {x * visible.width / windowWidth, visible.height - y * visible.height / windowHeight};
}

// A position given as a fraction of the window (0..1 across, y down) to design units.
inline Vec2 fractionToDesign(float nx, float ny, const Size& visible) {
    return {nx * visible.width, visible.height - ny * visible.height};
}

}  // namespace engine::host
