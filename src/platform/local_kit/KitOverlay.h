#pragma once
// The local kit's two screens: a dimmed cover over the whole scene with a panel, a
// title, rows of text and a close button. Each row is as tall as its texts (a long name
// wraps); rows that do not fit above the close button go on further pages, turned by two
// buttons beside it (a heading goes over with its first row). While open it claims every touch; a tap on the close button or
// outside the panel closes it.
#include <string>
#include <vector>

#include "engine/ValueTypes.h"

namespace engine {
class Node;
}

namespace corvanta::local_kit {

struct OverlayRow {
    std::string left, middle, right;  // three columns; a heading uses `middle` only
    bool heading = false;
    bool dimmed = false;       // drawn greyed (locked achievements)
    bool highlighted = false;  // drawn in the highlight colour (the player's own rank)
};

struct OverlayContent {
    std::string title;
    std::vector<OverlayRow> rows;
    std::string close;
    std::string font;
};

// Built for the current visible area, named `name`; null when it cannot be built.
engine::Node* buildOverlay(const OverlayContent& content, const std::string& name);

// Where the parts are in the scene (for tests and the touch rule).
struct OverlayGeometry {
    engine::Rect panel;
    engine::Rect closeButton;
    engine::Rect previousPage, nextPage;  // shown only when the rows need more than one page
};
OverlayGeometry overlayGeometry(const engine::Size& visibleSize, const engine::Vec2& visibleOrigin);

}  // namespace corvanta::local_kit
