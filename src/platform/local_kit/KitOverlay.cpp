#include "platform/local_kit/KitOverlay.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"

namespace corvanta::local_kit {

namespace {

constexpr float kTitleSize = 72;
constexpr float kRowSize = 52;
constexpr float kRowHeight = 84;
constexpr float kButtonWidth = 420;
constexpr float kButtonHeight = 120;
const engine::Color3B kCover{0, 0, 0};
const engine::Color3B kPanel{38, 38, 46};
const engine::Color3B kButton{70, 120, 200};
const engine::Color3B kText{240, 240, 240};
const engine::Color3B kHeading{255, 197, 55};
const engine::Color3B kDimmed{130, 130, 130};

// A plain rectangle from a small white texture, so the kit needs no image files.
engine::Sprite* rectangle(const engine::Rect& rect, const engine::Color3B& color, uint8_t opacity) {
    static const engine::Image white = [] {
        engine::Image image;
        image.width = image.height = 4;
        image.rgba.assign(4 * 4 * 4, 255);
        return image;
    }();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(white);
    engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(rect.origin);
    sprite->setScale(rect.size.width / 4, rect.size.height / 4);
    sprite->setColor(color);
    sprite->setOpacity(opacity);
    return sprite;
}

engine::Label* text(const std::string& font, const std::string& value, float size, const engine::Color3B& color,
                    const engine::Vec2& anchor, const engine::Vec2& position, float maxWidth) {
    engine::Label* label = engine::Label::createWithSystemFont(value, font, size);
    if (!label) return nullptr;
    label->setTextColor(engine::toColor4B(color));
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (maxWidth > 0) label->setMaxLineWidth(maxWidth);
    return label;
}

bool add(engine::Node* parent, engine::Node* child, int z) {
    if (!child) return false;
    parent->addChild(child, z);
    return true;
}

}  // namespace

OverlayGeometry overlayGeometry(const engine::Size& visible, const engine::Vec2& origin) {
    const float width = std::min(1100.0f, 0.9f * visible.width);
    const float height = std::min(1500.0f, 0.85f * visible.height);
    OverlayGeometry g;
    g.panel = engine::Rect(origin.x + 0.5f * (visible.width - width), origin.y + 0.5f * (visible.height - height),
                           width, height);
    g.closeButton = engine::Rect(g.panel.getMidX() - 0.5f * kButtonWidth, g.panel.getMinY() + 50, kButtonWidth,
                                 kButtonHeight);
    return g;
}

engine::Node* buildOverlay(const OverlayContent& content, const std::string& name) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const OverlayGeometry g = overlayGeometry(visible, origin);

    // The root sits at the scene's origin, so its children use scene coordinates.
    engine::Node* root = engine::Node::create();
    if (!root) return nullptr;
    root->setName(name);
    root->setContentSize(visible);

    bool ok = add(root, rectangle(engine::Rect(origin, visible), kCover, 170), 0) &&
              add(root, rectangle(g.panel, kPanel, 250), 1) &&
              add(root, text(content.font, content.title, kTitleSize, kText, engine::Vec2::ANCHOR_MIDDLE_TOP,
                             {g.panel.getMidX(), g.panel.getMaxY() - 50}, g.panel.size.width - 80),
                  2);

    const float left = g.panel.getMinX() + 60;
    const float right = g.panel.getMaxX() - 60;
    const float columnWidth = (right - left) / 3;
    float y = g.panel.getMaxY() - 200;
    const float lowest = g.closeButton.getMaxY() + 40 + kRowHeight / 2;
    for (const OverlayRow& row : content.rows) {
        if (!ok || y < lowest) break;  // rows that do not fit are left out
        if (row.heading) {
            ok = add(root, text(content.font, row.middle, kRowSize, kHeading, engine::Vec2::ANCHOR_MIDDLE,
                                {g.panel.getMidX(), y}, right - left),
                     2);
        } else {
            const engine::Color3B color = row.dimmed ? kDimmed : kText;
            ok = add(root, text(content.font, row.left, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE_LEFT, {left, y}, 0),
                     2) &&
                 add(root, text(content.font, row.middle, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE,
                                {g.panel.getMidX(), y}, row.left.empty() && row.right.empty() ? right - left : columnWidth),
                     2) &&
                 add(root, text(content.font, row.right, kRowSize, color, engine::Vec2::ANCHOR_MIDDLE_RIGHT, {right, y}, 0),
                     2);
        }
        y -= kRowHeight;
    }
    ok = ok && add(root, rectangle(g.closeButton, kButton, 255), 2) &&
         add(root, text(content.font, content.close, kRowSize, kText, engine::Vec2::ANCHOR_MIDDLE,
                        {g.closeButton.getMidX(), g.closeButton.getMidY()}, kButtonWidth - 20),
             3);
    if (!ok) return nullptr;  // the pool frees what was made

    // Every touch stops here while the overlay is open. A tap closes it when it ends on
    // the close button, or when it both began and ended outside the panel.
    auto beganOutside = std::make_shared<bool>(false);
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [g, beganOutside](engine::Touch* touch, engine::Event*) {
        *beganOutside = !g.panel.containsPoint(touch->getLocation());
        return true;
    };
    listener->onTouchEnded = [g, beganOutside, root](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 p = touch->getLocation();
        const bool onClose = g.closeButton.containsPoint(p) && g.closeButton.containsPoint(touch->getStartLocation());
        if (onClose || (*beganOutside && !g.panel.containsPoint(p))) root->removeFromParentAndCleanup(true);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);

    // The window can turn or be resized while the overlay is open: it is then built again
    // for the new visible area, with the same content and at the same place in the scene.
    root->schedule(
        [root, content, name, visible, origin](float) {
            engine::Director* d = engine::Director::getInstance();
            if (d->getVisibleSize() == visible && d->getVisibleOrigin() == origin) return;
            engine::Node* parent = root->getParent();
            engine::Node* fresh = parent ? buildOverlay(content, name) : nullptr;
            if (!fresh) return;
            const int z = root->getLocalZOrder();
            root->removeFromParentAndCleanup(true);  // root is gone from here on
            parent->addChild(fresh, z);
        },
        "kitOverlayRelayout");
    return root;
}

}  // namespace corvanta::local_kit
