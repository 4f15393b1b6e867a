#pragma once
// What the two message boxes share: they are separate node classes with the same
// behaviour, differing only in the panel image and the button positions, so each one
// keeps its own fields and hands them to these functions.
#include <functional>
#include <string>

#include "engine/MenuItem.h"
#include "engine/ValueTypes.h"

namespace engine {
class Label;
class Menu;
class Node;
class Sprite;
}  // namespace engine

namespace message_box {

struct Layout {
    const char* panelImage;
    engine::Vec2 okPosition;      // relative to the panel centre
    engine::Vec2 cancelPosition;
};

struct Parts {
    engine::Sprite* bg = nullptr;
    engine::Label* lblMessage = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* btnYes = nullptr;
    engine::MenuItemImage* btnNo = nullptr;
};

// Builds the panel, the message label and the menu with OK (bound to onYes) and Cancel
// (onNo) as children of `box`, and centres the box on the visible area.
bool build(engine::Node* box, const Layout& layout, engine::MenuItem::Callback onYes,
           engine::MenuItem::Callback onNo, Parts& parts);
// The text, wrapped at 0.85 x the panel's width.
void setMessage(engine::Label* label, const engine::Sprite* panel, const std::string& text);
void initButtons(engine::MenuItem* yes, engine::MenuItem* no, bool showYes, bool showNo);
void show(engine::Node* box);
// Sets `killed`, shrinks the box and removes it from its parent. Once only.
void kill(engine::Node* box, bool& killed);
// A button press: ignored once `killed`; otherwise the callback (and then the button
// sound, when there is a callback), then kill.
void press(engine::Node* box, bool& killed, const std::function<void()>& callback);

}  // namespace message_box
