#pragma once
// Where a field given in the scene's points lies on the screen, as fractions of the view
// (origin top left, y down), for the front ends to scale to window or page pixels.
#include "engine/ValueTypes.h"

namespace corvanta::text {

struct ViewBox {
    float left = 0, top = 0, width = 0, height = 0;
};

// `area` in scene points (origin bottom left) of a view showing `visible` points from
// `origin`. An empty view gives an empty box.
inline ViewBox fieldInView(const engine::Rect& area, const engine::Size& visible, const engine::Vec2& origin) {
    if (!(visible.width > 0) || !(visible.height > 0)) return {};
    return {(area.getMinX() - origin.x) / visible.width, 1 - (area.getMaxY() - origin.y) / visible.height,
            area.size.width / visible.width, area.size.height / visible.height};
}

}  // namespace corvanta::text
