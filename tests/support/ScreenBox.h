#pragma once
// A node's content rectangle on the screen: the axis-aligned box of its four corners in
// world space (design units), whatever its parents' positions, scales and turns.
#include <algorithm>

#include "engine/Node.h"

namespace enginetest {

inline engine::Rect screenBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(s.width, 0), engine::Vec2(0, s.height),
                                engine::Vec2(s.width, s.height)}) {
        const engine::Vec2 p = node->convertToWorldSpace(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return engine::Rect(left, bottom, right - left, top - bottom);
}

}  // namespace enginetest
