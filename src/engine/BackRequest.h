#pragma once
// The platform's "back" (a phone's back gesture, a browser's back button, Escape or a
// gamepad's B) closes one level of what is on screen: the front-most open level first (a
// box, a panel, a fan, an overlay: each is a BackLevel node in the scene while it is
// open), else the screen's Back button (a menu item marked with setBackButton(true)).
// Levels and buttons are asked front-most first, in drawing order reversed; hidden
// ones, and buttons that are disabled or in a disabled menu, are skipped. Only when
// nothing takes the press is it left to the platform (to leave the game or the page).
#include <functional>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class MenuItem;

// One level a back press can close. Its handler returns whether it took the press;
// one that declines (say a fan that is closed) lets the press go on to the next level
// behind it. Add it to the node that is open, so that it goes when that node goes.
class BackLevel : public Node {
public:
    static BackLevel* create(std::function<bool()> onBack);
    BackLevel* asBackLevel() override { return this; }
    bool back() { return onBack_ && onBack_(); }

protected:
    BackLevel() = default;
    friend BackLevel* createAutoreleased<BackLevel>();

private:
    std::function<bool()> onBack_;
};

// The front-most shown and enabled Back button under `root`, or null.
MenuItem* findBackButton(Node* root);
// The one entry point of a back press: closes the front-most open level of the running
// scene, or presses its Back button. False when nothing took it; while a scene change is
// under way the press is dropped (true), as touches are.
bool requestBack();

}  // namespace engine
