#pragma once
// Buttons inside a Menu. Anchor (0.5, 0.5); content size = the normal image's size.
// The images are children of the item at its lower-left corner; the item's colour and
// opacity tint its images (not its other children, such as a label).
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class MenuItemSprite;
class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    static MenuItem* create();
    static MenuItem* create(Callback callback);
    bool init() override;
    MenuItem* asMenuItem() override { return this; }
    // This item as one drawn with images, or nullptr.
    virtual MenuItemSprite* asMenuItemSprite() { return nullptr; }
    const MenuItemSprite* asMenuItemSprite() const { return const_cast<MenuItem*>(this)->asMenuItemSprite(); }

    // Fires the callback with the item as sender (when enabled).
    virtual void activate();
    // Pressed / released look.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Marks the screen's Back button: the platform's back request presses it (BackRequest.h).
    void setBackButton(bool back) { backButton_ = back; }
    bool isBackButton() const { return backButton_; }
    // Marks the screen's main button: where the key focus starts (KeyFocus.h).
    void setMainButton(bool main) { mainButton_ = main; }
    bool isMainButton() const { return mainButton_; }

    // The content rectangle in the item's own space: (0, 0, width, height).
    Rect rect() const;

protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool backButton_ = false;
    bool mainButton_ = false;
};

// An item shown with sprites: the normal image, and while pressed the selected image
// (the normal one when there is none); the disabled image while disabled, if given.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Callback callback = nullptr);
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);
    MenuItemSprite* asMenuItemSprite() override { return this; }

    // Replacing an image keeps the old one's drawing place among the item's children.
    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);
    void setDisabledImage(Sprite* image);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_image_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);
    void replaceImage(Sprite*& slot, Sprite* image);
    void updateImagesVisibility();
    Sprite* normal_ = nullptr;
    Sprite* selected_image_ = nullptr;
    Sprite* disabled_ = nullptr;
};

// An item made from image names (loaded like Sprite::create).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);

    // Replace an image by name.
    void setNormalImage(const std::string& imageName);
    void setSelectedImage(const std::string& imageName);
    void setDisabledImage(const std::string& imageName);
    using MenuItemSprite::setDisabledImage;
    using MenuItemSprite::setNormalImage;
    using MenuItemSprite::setSelectedImage;

protected:
    MenuItemImage() = default;
};

}  // namespace engine
