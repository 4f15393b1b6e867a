#include "engine/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/BackRequest.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace engine {
namespace {

constexpr float kRingGap = 6;        // between the button and the ring, design units
constexpr float kRingWidth = 8;      // the light line
constexpr float kRingOutline = 4;    // the dark line around it, for light backgrounds
constexpr Color3B kRingColor{255, 255, 255};
constexpr Color3B kRingOutlineColor{40, 40, 48};

bool enabledMenus(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (auto* menu = n->asMenu(); menu && !menu->isEnabled()) return false;
    }
    return true;
}

// The front-most shown focus scope under node (drawn last), or null.
Node* frontScope(Node* node) {
    if (!node->isVisible()) return nullptr;
    Node* found = node->isKeyFocusScope() ? node : nullptr;
    // Children in drawing order: whatever comes later is in front.
    for (Node* child : node->getChildren()) {
        if (Node* inner = frontScope(child)) {
            if (child->getLocalZOrder() >= 0 || !found) found = inner;
        }
    }
    return found;
}

void collect(Node* node, std::vector<MenuItem*>& out) {
    if (!node->isVisible()) return;
    if (auto* item = node->asMenuItem()) {
        const Rect box = KeyFocus::worldBox(item);
        if (item->isEnabled() && item->isRunning() && box.size.width > 0 && box.size.height > 0 &&
            enabledMenus(item)) {
            out.push_back(item);
        }
    }
    for (Node* child : node->getChildren()) collect(child, out);
}

Scene* runningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->asTransition()) return nullptr;
    return scene;
}

}  // namespace

KeyFocus::~KeyFocus() {
    if (ring_) ring_->release();
}

Rect KeyFocus::worldBox(const Node* node) {
    const AffineTransform toWorld = node->getNodeToWorldTransform();
    const Size size = node->getContentSize();
    const Vec2 corners[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                             toWorld.apply(Vec2(0, size.height)), toWorld.apply(Vec2(size.width, size.height))};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top)) return Rect();
    return Rect(left, bottom, right - left, top - bottom);
}

std::vector<MenuItem*> KeyFocus::focusableItems(Node* root) {
    std::vector<MenuItem*> items;
    if (!root) return items;
    Node* scope = frontScope(root);
    collect(scope ? scope : root, items);
    struct Placed {
        MenuItem* item;
        Rect box;
    };
    std::vector<Placed> placed;
    for (MenuItem* item : items) placed.push_back({item, worldBox(item)});
    // Top to bottom by the buttons' centres; a button whose centre lies within the first
    // one's height of a row's first button is in that row; each row left to right.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.getMidY() > b.box.getMidY(); });
    std::vector<MenuItem*> ordered;
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        const float rowTop = placed[start].box.getMidY();
        const float reach = placed[start].box.size.height / 2;
        while (end < placed.size() && rowTop - placed[end].box.getMidY() < reach) ++end;
        std::stable_sort(placed.begin() + static_cast<long>(start), placed.begin() + static_cast<long>(end),
                         [](const Placed& a, const Placed& b) { return a.box.getMidX() < b.box.getMidX(); });
        for (size_t i = start; i < end; ++i) ordered.push_back(placed[i].item);
        start = end;
    }
    return ordered;
}

void KeyFocus::forgetStaleScene() {
    const Scene* scene = runningScene();
    if (scene != scene_) {
        scene_ = scene;
        focused_ = nullptr;
    }
}

MenuItem* KeyFocus::focused() {
    forgetStaleScene();
    const std::vector<MenuItem*> items = focusableItems(runningScene());
    if (items.empty()) return nullptr;
    if (std::find(items.begin(), items.end(), focused_) != items.end()) return focused_;
    // The kept button is hidden for now (a folded fan, a box on top): the main button
    // stands in, and the kept one has the focus again once it can take it.
    auto main = std::find_if(items.begin(), items.end(), [](MenuItem* i) { return i->isMainButton(); });
    return main != items.end() ? *main : items.front();
}

void KeyFocus::focus(MenuItem* item) {
    forgetStaleScene();
    focused_ = item;
}

bool KeyFocus::handle(Key key) {
    if (key == Key::Back) return requestBack();
    MenuItem* current = focused();
    if (!current) return false;
    if (key == Key::Confirm) {
        current->activate();
        return true;
    }
    const std::vector<MenuItem*> items = focusableItems(runningScene());
    const auto at = std::find(items.begin(), items.end(), current) - items.begin();
    if (at >= static_cast<long>(items.size())) return false;
    const long count = static_cast<long>(items.size());
    const bool forward = key == Key::Down || key == Key::Right || key == Key::Next;
    focused_ = items[static_cast<size_t>((at + (forward ? 1 : count - 1)) % count)];
    return true;
}

void KeyFocus::setRingImage(const std::string& imageName) {
    ringImage_ = imageName;
    if (ring_) {
        ring_->release();
        ring_ = nullptr;
    }
}

Rect KeyFocus::ringRect() {
    if (!keysUsed_ || ringHidden_) return Rect();
    MenuItem* item = focused();
    if (!item) return Rect();
    return ringAround(worldBox(item));
}

// Eight bars: four dark ones, and four light ones inside them.
Node* KeyFocus::createRing() const {
    if (ringImage_.empty()) return nullptr;
    Node* ring = Node::create();
    for (int i = 0; i < 8; ++i) {
        Sprite* bar = Sprite::create(ringImage_);
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setColor(i < 4 ? kRingOutlineColor : kRingColor);
        ring->addChild(bar);
    }
    return ring;
}

void KeyFocus::buildRing() {
    if (ring_) return;
    ring_ = createRing();
    if (ring_) ring_->retain();
}

void KeyFocus::draw(RenderContext& context) {
    const Rect outer = ringRect();
    if (outer.size.width <= 0) return;
    buildRing();
    if (!ring_) return;
    placeRing(ring_, outer);
    ring_->visit(context, AffineTransform::IDENTITY);
}

Rect KeyFocus::ringAround(const Rect& box) {
    const float out = kRingGap + kRingWidth + kRingOutline;
    return Rect(box.origin.x - out, box.origin.y - out, box.size.width + 2 * out, box.size.height + 2 * out);
}

void KeyFocus::placeRing(Node* ring, const Rect& outer) {
    auto place = [](Node* bar, float x, float y, float w, float h) {
        const Size s = bar->getContentSize();
        if (s.width <= 0 || s.height <= 0) return;
        bar->setPosition(Vec2(x, y));
        bar->setScale(w / s.width, h / s.height);
    };
    const auto& bars = ring->getChildren();
    if (bars.size() < 8) return;
    for (int layer = 0; layer < 2; ++layer) {
        const float inset = layer == 0 ? 0 : kRingOutline;
        const float width = layer == 0 ? kRingWidth + 2 * kRingOutline : kRingWidth;
        const float x = outer.origin.x + inset, y = outer.origin.y + inset;
        const float w = outer.size.width - 2 * inset, h = outer.size.height - 2 * inset;
        Node* const* b = &bars[static_cast<size_t>(layer * 4)];
        place(b[0], x, y, w, width);                  // bottom
        place(b[1], x, y + h - width, w, width);      // top
        place(b[2], x, y, width, h);                  // left
        place(b[3], x + w - width, y, width, h);      // right
    }
}

void KeyFocus::reset() {
    focused_ = nullptr;
    scene_ = nullptr;
    keysUsed_ = false;
    ringHidden_ = false;
    if (ring_) {
        ring_->release();
        ring_ = nullptr;
    }
}

}  // namespace engine
