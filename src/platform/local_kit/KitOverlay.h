#pragma once
// The local kit's two screens, drawn like the game's message boxes: a dimmed cover over
// the whole scene with the dark panel and its four colour marks, a title (and a line under
// it), rows on light plates and a close button tinted from the game's palette. Each row is
// as tall as its texts (a long name wraps); rows that do not fit above the close button go
// on further pages, turned by two buttons beside it (a heading goes over with its first
// row). While open it claims every touch; a tap on the close button or outside the panel
// closes it, and so does a back press (engine::requestBack), which cancels the editor
// instead while one is open.
//
// Sizes follow the smallest phone the game is made for (360 x 640 CSS px, either way up):
// every button and the field are at least 48 x 48 of its pixels, every text at least 12,
// on any window whose short side is at least 360 pixels. The buttons are menu items, in
// the engine's order of menu items.
//
// A kit built on the local one can add a bar under the title with a button (the player's
// name and "Change"), and an editing panel in place of the rows: a field, a hint, a
// message and OK and Cancel. Their handlers run inside the tap's touch handler, where a
// browser lets a page open its keyboard.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ValueTypes.h"

namespace engine {
class Node;
}

namespace corvanta::local_kit {

struct OverlayRow {
    OverlayRow(std::string left = {}, std::string middle = {}, std::string right = {}, bool heading = false,
               bool dimmed = false, bool highlighted = false)
        : left(std::move(left)), middle(std::move(middle)), right(std::move(right)), heading(heading), dimmed(dimmed),
          highlighted(highlighted) {}
    std::string left, middle, right;  // three columns; a heading uses `middle` only
    bool heading = false;
    bool dimmed = false;       // drawn greyed (locked achievements)
    bool highlighted = false;  // drawn in the highlight colour (the player's own rank)
    std::string icon;          // an image drawn at the row's start (faint when dimmed), or none
    std::string detail;        // a smaller second line under the middle text, or none
};

// A bar under the title: what something is, its value now, and a button to change it.
struct OverlayAction {
    std::string label;   // e.g. "Your name"
    std::string value;   // e.g. the name
    std::string button;  // e.g. "Change"
    std::function<void()> onTap;
};

// Editing one line of text, shown in place of the rows and the bar.
struct OverlayEditor {
    std::string text;       // the text so far
    std::string composing;  // the part an input method has not chosen yet, drawn apart after it
    bool editing = false;   // the front end is editing: the field is outlined and has a caret
    std::string hint;       // the rule, always shown
    std::string message;    // about the last attempt, or empty
    std::string ok, cancel;
    bool okEnabled = true;  // false while an answer is awaited: drawn faint, taps ignored
    std::function<void()> onField, onOk, onCancel;
};

struct OverlayContent {
    std::string title;
    std::string subtitle;  // a smaller line under the title, or none
    std::vector<OverlayRow> rows;
    std::string close;
    std::string font;
    std::optional<OverlayAction> action;
    std::optional<OverlayEditor> editor;
    // The player closed the screen (the close button or a tap outside the panel); it is
    // gone when this runs. Not called when the screen is replaced or laid out again.
    std::function<void()> onClose;
};

// Built for the current visible area, named `name`; null when it cannot be built.
engine::Node* buildOverlay(const OverlayContent& content, const std::string& name);

// Where the parts are in the scene (for tests and the touch rule).
struct OverlayGeometry {
    engine::Rect panel;
    engine::Rect closeButton;
    engine::Rect previousPage, nextPage;  // shown only when the rows need more than one page
    engine::Rect actionBar, actionButton;  // with an action
    engine::Rect editor, editField, okButton, cancelButton;  // with an editor
};
OverlayGeometry overlayGeometry(const engine::Size& visibleSize, const engine::Vec2& visibleOrigin);

// Scene units in one CSS pixel of the smallest phone: a window's short side is 360 of them.
float phonePixel(const engine::Size& visibleSize);

}  // namespace corvanta::local_kit
