#pragma once
// Layout helpers shared by the menu scenes: everything is placed from the engine's visible
// origin and size at the moment of the call.
#include <algorithm>

#include "engine/Engine.h"

namespace layout {

// The size of the game's smallest texts: 12 CSS pixels on a 360-point-wide phone, the
// narrowest, where one point is three design units.
constexpr float kSmallTextSize = 36;

// The pitch between neighbouring buttons: the drawn pitch grown to the engine's minimum
// touch size, so that each keeps its whole touch area, but never past `largest`, where the
// screen's layout would no longer fit (a small landscape window cannot give ten rows of
// touch size).
inline float buttonPitch(float drawnPitch, float largest) {
    return std::clamp(engine::minimumTouchSizeInDesign(), drawnPitch, std::max(drawnPitch, largest));
}

inline engine::Vec2 visibleOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }
inline engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
inline engine::Vec2 visibleCentre() {
    const engine::Size s = visibleSize();
    return visibleOrigin() + engine::Vec2(s.width / 2, s.height / 2);
}

// The safe area's insets in design units: the edges of the screen that a notch, a rounded
// corner or the home bar covers (none on most screens).
inline engine::Insets safeInsets() {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    return view ? view->getSafeAreaInsetsInDesign() : engine::Insets{};
}

// A button's place given from the screen's centre in fractions of its size, moved inside
// the safe area: away from each edge it stands towards by that edge's inset.
inline engine::Vec2 cornerPlace(float xFraction, float yFraction, const engine::Size& size,
                                const engine::Insets& insets = safeInsets()) {
    float x = xFraction * size.width;
    float y = yFraction * size.height;
    if (xFraction > 0) x -= insets.right;
    if (xFraction < 0) x += insets.left;
    if (yFraction > 0) y -= insets.top;
    if (yFraction < 0) y += insets.bottom;
    return engine::Vec2(x, y);
}

// The full-screen background (the one-pixel image stretched over the visible area) and,
// when given, the gradient over it (its image is 2048 units high).
inline void fillScreen(engine::Sprite* background, engine::Sprite* gradient = nullptr) {
    const engine::Size s = visibleSize();
    if (background) {
        background->setPosition(visibleCentre());
        background->setScale(s.width, s.height);
    }
    if (gradient) {
        gradient->setPosition(visibleCentre());
        gradient->setScale(s.width, s.height / 2048);
    }
}

// The width of a menu item's normal image, cut to an integer (where the labels of the
// tile buttons go).
inline int imageWidth(engine::MenuItemSprite* item) {
    if (!item) return 0;
    engine::Node* image = item->getNormalImage();
    return static_cast<int>(image ? image->getContentSize().width : item->getContentSize().width);
}

// The label under a tile button: at (s/2, s/2 - 45) inside it.
inline void placeTileLabel(engine::MenuItemSprite* button, engine::Label* label, int s) {
    label->setPosition(s / 2.0f, s / 2.0f - 45);
    button->addChild(label);
}

}  // namespace layout
