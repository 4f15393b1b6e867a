#pragma once
// The body of the two modal message boxes, GenericMessageBox (large panel) and
// GenericMessageBoxSmall (small panel): a text and up to two buttons, OK and Cancel, each
// running the caller's callback and then closing the box. Both boxes are engine nodes
// that carry this body beside their node; they differ only in the panel image and the
// button positions.
//
//   owner->busy = true;
//   auto* box = GenericMessageBox::create();
//   box->fullInit(text, [=] { owner->busy = false; }, nullptr, true, false);
//   owner->addChild(box, 99999);
//   box->show();
//
// The box handles no touches itself: its buttons live in an engine menu, and the owner
// keeps its own input quiet while the box is open. It is placed at the centre of the
// visible area when created and keeps to it when the screen changes shape. A back press
// (engine::requestBack) is its Cancel, or its OK when it shows no Cancel. Texts are
// shown as given (callers translate them).
#include <functional>
#include <string>

#include "engine/MenuItem.h"
#include "engine/ValueTypes.h"

namespace engine {
class Label;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace message_box {

// What tells the two boxes apart.
struct Layout {
    const char* panelImage;
    engine::Vec2 okPosition;  // relative to the panel centre
    engine::Vec2 cancelPosition;
};

class Body {
public:
    // setMessage, assignNoCallback, assignYesCallback, initButtons, in that order.
    void fullInit(std::string message, std::function<void()> yesCallback, std::function<void()> noCallback,
                  bool showYes, bool showNo);
    // Sets the text, wrapped at 0.85 x the panel width (also between characters without
    // spaces, for Chinese and Japanese).
    void setMessage(std::string text);
    // OK is shown iff showYes, Cancel iff showNo; a hidden button cannot be pressed.
    void initButtons(bool showYes, bool showNo);
    void assignYesCallback(std::function<void()> callback);
    void assignNoCallback(std::function<void()> callback);
    // Pops the box open from its centre (0.35 s).
    void show();
    // Ignores the buttons from now on, shrinks the box (0.35 s) and removes it.
    void kill();
    // The OK / Cancel handlers: unless the box is closing, run the callback (then the
    // button sound, when there was one) and close the box.
    void btnYesCallback(engine::Ref* sender);
    void btnNoCallback(engine::Ref* sender);

    bool killed = false;
    engine::Sprite* bg = nullptr;
    engine::Label* lblMessage = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* btnYes = nullptr;
    engine::MenuItemImage* btnNo = nullptr;
    std::function<void()> yesCallback;
    std::function<void()> noCallback;

protected:
    Body() = default;
    ~Body() = default;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Builds the panel, the message label and the menu with OK and Cancel as children of
    // `box` (the node this body belongs to), and centres the box on the visible area.
    // False when an image or the label cannot be made.
    bool build(engine::Node* box, const Layout& layout);

private:
    // A button press: ignored once killed; otherwise the callback (and then the button
    // sound, when there is a callback), then kill.
    void press(const std::function<void()>& callback);

    engine::Node* box_ = nullptr;
};

}  // namespace message_box
