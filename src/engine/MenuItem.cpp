#include "engine/MenuItem.h"

#include "engine/Sprite.h"
#include "engine/platform/Platform.h"

namespace engine {

// ------------------------------------------------------------------ MenuItem

MenuItem::MenuItem() { anchor_ = Vec2(0.5f, 0.5f); }

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->init();
    item->callback_ = std::move(callback);
    item->autorelease();
    return item;
}

bool MenuItem::init() { return Node::init(); }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    Callback cb = callback_;  // the callback may replace or free the item
    retain();
    cb(this);
    release();
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

Rect MenuItem::rect() const {
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height);
}

// ------------------------------------------------------------------ MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->initWithSprites(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    MenuItem::init();
    callback_ = std::move(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Sprite*& slot, Sprite* image) {
    if (image == slot) return;
    if (image && image->getParent()) {
        log("engine: a menu item image that already has a parent is ignored");
        return;
    }
    bool had = slot != nullptr;
    uint64_t order = had ? slot->getOrderOfArrival() : 0;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        setInheritsParentTint(image, true);
        if (had) {
            image->setOrderOfArrival(order);
            sortAllChildren();
        }
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Sprite* image) {
    replaceImage(normal_, image);
    setContentSize(normal_ ? normal_->getContentSize() : Size(0, 0));
}

void MenuItemSprite::setSelectedImage(Sprite* image) { replaceImage(selected_image_, image); }

void MenuItemSprite::setDisabledImage(Sprite* image) { replaceImage(disabled_, image); }

void MenuItemSprite::updateImagesVisibility() {
    if (enabled_ || !disabled_) {
        bool showSelected = enabled_ && selected_ && selected_image_;
        if (normal_) normal_->setVisible(!showSelected);
        if (selected_image_) selected_image_->setVisible(showSelected);
        if (disabled_) disabled_->setVisible(false);
    } else {
        if (normal_) normal_->setVisible(false);
        if (selected_image_) selected_image_->setVisible(false);
        disabled_->setVisible(true);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ------------------------------------------------------------------ MenuItemImage

MenuItemImage* MenuItemImage::create() {
    auto* item = new MenuItemImage();
    item->initWithSprites(nullptr, nullptr, nullptr, nullptr);
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    auto* item = new MenuItemImage();
    item->initWithSprites(Sprite::create(normalImage), selectedImage.empty() ? nullptr : Sprite::create(selectedImage),
                          nullptr, std::move(callback));
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    auto* item = new MenuItemImage();
    item->initWithSprites(Sprite::create(normalImage), selectedImage.empty() ? nullptr : Sprite::create(selectedImage),
                          disabledImage.empty() ? nullptr : Sprite::create(disabledImage), std::move(callback));
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalImage(const std::string& imageName) { setNormalImage(Sprite::create(imageName)); }

void MenuItemImage::setSelectedImage(const std::string& imageName) { setSelectedImage(Sprite::create(imageName)); }

void MenuItemImage::setDisabledImage(const std::string& imageName) { setDisabledImage(Sprite::create(imageName)); }

}  // namespace engine
