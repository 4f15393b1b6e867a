#pragma once
// The key focus: the button that Return or Space presses. The Director owns one.
//
// On every screen the focus starts on its main button (MenuItem::setMainButton), or the
// first button in reading order. A key no listener took moves it: Up, Left and Previous
// (Shift+Tab) to the button before in reading order (top to bottom, then left to right
// by position on screen), Down, Right and Next (Tab) to the one after, round at the ends;
// Confirm presses it; Back is the platform back (engine::requestBack). The buttons are the
// shown and enabled menu items of the running scene, or of its front-most shown focus
// scope (Node::setKeyFocusScope: a message box, an overlay).
//
// The focus is drawn as a ring around its button once a key has been pressed, never
// before: a player who only touches sees nothing of it.
#include <string>
#include <vector>

#include "engine/Key.h"
#include "engine/Ref.h"
#include "engine/ValueTypes.h"

namespace engine {

class MenuItem;
class Node;
class Scene;
struct RenderContext;

class KeyFocus {
public:
    KeyFocus() = default;
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // A key was pressed (the dispatcher tells, whoever takes it): the focus is drawn from now on.
    void keyPressed() { keysUsed_ = true; }
    bool keysUsed() const { return keysUsed_; }

    // A key no listener took. Returns whether it did anything.
    bool handle(Key key);
    // The button that has the focus now, or null when the screen has none.
    MenuItem* focused();
    // Gives the focus to a button (a fan's first button as the fan opens): it has it as
    // soon as, and whenever, it can take it; the main button stands in until then.
    void focus(MenuItem* item);

    // While hidden the ring is not drawn (a screen that draws its own focus, such as the
    // play scene's cursor).
    void setRingHidden(bool hidden) { ringHidden_ = hidden; }
    bool isRingHidden() const { return ringHidden_; }
    // The image the ring is drawn with: one white texel, stretched (none: no ring).
    void setRingImage(const std::string& imageName);
    // Where the ring is drawn now, in design units (an empty rectangle when it is not).
    Rect ringRect();
    // Draws the ring over the running scene (the Director, after the scene).
    void draw(RenderContext& context);

    // For a screen whose buttons are not menu items (an overlay drawing its own): a ring
    // node of the same look (null without a ring image), placed by placeRing in its
    // parent's space around a box from ringAround.
    Node* createRing() const;
    static Rect ringAround(const Rect& box);
    static void placeRing(Node* ring, const Rect& outer);

    // Forgets everything, keys used included (Director::reset).
    void reset();

    // The buttons keys can focus under root now, in reading order.
    static std::vector<MenuItem*> focusableItems(Node* root);
    // A node's content rectangle in design units (the box around its four corners).
    static Rect worldBox(const Node* node);

private:
    void forgetStaleScene();
    void buildRing();

    MenuItem* focused_ = nullptr;  // never dereferenced unless found among the buttons
    const Scene* scene_ = nullptr;  // the scene focused_ belongs to, compared only
    bool keysUsed_ = false;
    bool ringHidden_ = false;
    std::string ringImage_;
    Node* ring_ = nullptr;  // retained
};

}  // namespace engine
