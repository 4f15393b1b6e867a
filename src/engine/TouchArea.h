#pragma once
// Where menu items take touches.
//
// An item's drawn area is the bounding box of its content rectangle in world (design)
// units. Its touch area is the drawn area grown about its centre, in width and height, to
// the view's minimum touch size (GLView::setMinimumTouchSize, in points) where it is
// smaller. A touch inside an item's drawn area belongs to that item; a touch that is only
// inside touch areas goes to the item whose centre is nearest, across every menu of the
// scene, so that an enlarged area never takes a tap meant for a neighbour.
//
// An item takes touches when it is visible and enabled, the menu holding it is enabled,
// and the menu and all its ancestors are visible.
#include <optional>
#include <vector>

#include "engine/ValueTypes.h"

namespace engine {

class MenuItem;
class Node;

// The item's drawn area; none while it is at scale 0.
std::optional<Rect> drawnAreaOf(const MenuItem& item);
// The drawn area grown to the minimum touch size; none while it is at scale 0.
std::optional<Rect> touchAreaOf(const MenuItem& item);
// The smallest touch area, in design units at the view's current scale (0 without a view).
float minimumTouchSizeInDesign();

// Whether the item takes touches now (the rule above).
bool takesTouches(const MenuItem& item);
// Every item under `root` (nested menus included) that takes touches, front-most first.
std::vector<MenuItem*> touchableItems(Node* root);
// The item under `root` that a touch at the world point goes to, or nullptr.
MenuItem* touchTargetAt(Node* root, const Vec2& worldPoint);

}  // namespace engine
