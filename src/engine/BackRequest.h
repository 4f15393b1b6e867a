#pragma once
// The platform's "back" (a phone's back gesture, a browser's back button) presses the
// running screen's Back button: the first menu item marked with setBackButton(true) that
// is shown and enabled. Screens without one leave the request to the platform.
namespace engine {

class Node;
class MenuItem;

// The Back button that a back request would press now, or null.
MenuItem* findBackButton(Node* root);
// Presses the running scene's Back button; false when it has none to press (or a scene
// change is under way).
bool requestBack();

}  // namespace engine
