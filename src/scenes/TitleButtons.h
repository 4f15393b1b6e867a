#pragma once
// The title's buttons, shared by its main menu, the modes fan and the settings fan.
#include <functional>
#include <string>
#include <utility>

#include "audio/SoundManager.h"
#include "engine/Engine.h"
#include "scenes/Title.h"

namespace title_buttons {

using engine::MenuItemImage;
using engine::Ref;
using engine::Sprite;

// An image button with one image for both states; pressed, the selected image is tinted.
inline MenuItemImage* imageButton(const std::string& image, std::function<void()> action) {
    auto* item = MenuItemImage::create(image, image, [action](Ref*) { action(); });
    if (Sprite* selected = item->getSelectedImage()) selected->setColor(Title::kPressedTint);
    return item;
}

// A fan item: made at (0, 0), scale 0 and hidden.
inline MenuItemImage* fanButton(const std::string& image, std::function<void()> action) {
    MenuItemImage* item = imageButton(image, std::move(action));
    item->setPosition(0, 0);
    item->setScale(0);
    item->setVisible(false);
    return item;
}

inline void playButtonSound() { SoundManager::getInstance()->playSFXFor(SFX::Button, 0); }

}  // namespace title_buttons
