#include "engine/TouchArea.h"

#include <algorithm>
#include <limits>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

namespace engine {
namespace {

bool visibleToTheRoot(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Front-most first: later children (higher z, later arrival) are drawn over earlier ones.
void collect(Node* node, std::vector<MenuItem*>& out) {
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = *it;
        if (!child->isVisible()) continue;
        collect(child, out);
        auto* item = child->asMenuItem();
        if (item && takesTouches(*item)) out.push_back(item);
    }
}

float squaredDistanceToCentre(const Rect& area, const Vec2& p) {
    const float dx = area.getMidX() - p.x;
    const float dy = area.getMidY() - p.y;
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<Rect> drawnAreaOf(const MenuItem& item) {
    const AffineTransform toWorld = item.getNodeToWorldTransform();
    if (!toWorld.isInvertible()) return std::nullopt;
    return toWorld.applyToRect(item.rect());
}

float minimumTouchSizeInDesign() {
    const GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->pointsToDesign(view->getMinimumTouchSize()) : 0.0f;
}

std::optional<Rect> touchAreaOf(const MenuItem& item) {
    std::optional<Rect> area = drawnAreaOf(item);
    if (!area) return area;
    const float minimum = minimumTouchSizeInDesign();
    const float width = std::max(area->size.width, minimum);
    const float height = std::max(area->size.height, minimum);
    return Rect(area->getMidX() - width / 2, area->getMidY() - height / 2, width, height);
}

bool takesTouches(const MenuItem& item) {
    if (!item.isVisible() || !item.isEnabled()) return false;
    const Node* parent = item.getParent();
    const Menu* menu = parent ? parent->asMenu() : nullptr;
    return menu && menu->isEnabled() && visibleToTheRoot(menu);
}

std::vector<MenuItem*> touchableItems(Node* root) {
    std::vector<MenuItem*> items;
    if (root && root->isVisible()) collect(root, items);
    return items;
}

MenuItem* touchTargetAt(Node* root, const Vec2& worldPoint) {
    const std::vector<MenuItem*> items = touchableItems(root);
    for (MenuItem* item : items) {
        const std::optional<Rect> drawn = drawnAreaOf(*item);
        if (drawn && drawn->containsPoint(worldPoint)) return item;
    }
    MenuItem* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (MenuItem* item : items) {
        const std::optional<Rect> area = touchAreaOf(*item);
        if (!area || !area->containsPoint(worldPoint)) continue;
        const float distance = squaredDistanceToCentre(*area, worldPoint);
        if (distance < nearestDistance) {
            nearest = item;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace engine
