// A message box's text and buttons: building them, the pop open and the shrink away, and
// what a press of OK or Cancel does.
#include "ui/MessageBoxBody.h"

#include <memory>
#include <utility>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/Engine.h"

namespace message_box {

namespace {

constexpr float kFontSize = 56;
constexpr float kWrapFraction = 0.85f;
constexpr float kAnimationSeconds = 0.35f;
constexpr float kButtonScale = 0.5f;
constexpr uint8_t kPressedOpacity = 175;
constexpr int kShowActionTag = 0x5b0c;

engine::MenuItemImage* makeButton(const std::string& image, const engine::Vec2& position,
                                  engine::MenuItem::Callback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(image, image, std::move(callback));
    if (!item) return nullptr;
    if (engine::Sprite* pressed = item->getSelectedImage()) pressed->setOpacity(kPressedOpacity);
    item->setScale(kButtonScale);
    item->setPosition(position);
    return item;
}

engine::Vec2 visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    return engine::Vec2(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
}

}  // namespace

bool Body::build(engine::Node* box, const Layout& layout) {
    box_ = box;
    bg = engine::Sprite::create(layout.panelImage);
    if (!bg) return false;
    bg->setPosition(engine::Vec2::ZERO);
    box->addChild(bg, 0);

    lblMessage = engine::Label::createWithTTF("message here", "fonts/arial.ttf", kFontSize);
    if (!lblMessage) return false;
    lblMessage->setSystemFontName("Arial");
    lblMessage->setSystemFontSize(kFontSize);
    lblMessage->setAlignment(engine::TextAlign::Center);
    lblMessage->setMaxLineWidth(kWrapFraction * bg->getContentSize().width);
    lblMessage->setTextColor(engine::toColor4B(DataManager::getBaseColor(1, 2)));
    lblMessage->setPosition(0, 100);
    box->addChild(lblMessage, 2);

    btnYes = makeButton("btn-ok.png", layout.okPosition, [this](engine::Ref* sender) { btnYesCallback(sender); });
    btnNo = makeButton("btn-cancel.png", layout.cancelPosition, [this](engine::Ref* sender) { btnNoCallback(sender); });
    if (!btnYes || !btnNo) return false;
    menu = engine::Menu::create(btnYes, btnNo);
    if (!menu) return false;
    menu->setPosition(engine::Vec2::ZERO);
    box->addChild(menu, 2);
    // Keys: the box keeps the focus while it is open and Return presses OK (Escape is
    // the back press below).
    box->setKeyFocusScope(true);
    btnYes->setMainButton(true);

    // Back is the box's Cancel, or its OK when it has no Cancel; a closing box takes the
    // press and does nothing more.
    box->addChild(engine::BackLevel::create([this] {
        if (killed) return true;
        if (btnNo && btnNo->isVisible()) btnNoCallback(nullptr);
        else if (btnYes && btnYes->isVisible()) btnYesCallback(nullptr);
        return true;
    }));

    box->setPosition(visibleCentre());
    // When the screen turns or changes shape while the box is open, the box moves with
    // the centre of the screen: left where it was it could stand off the new screen, its
    // buttons out of reach.
    auto centre = std::make_shared<engine::Vec2>(visibleCentre());
    box->schedule(
        [box, centre](float) {
            const engine::Vec2 now = visibleCentre();
            if (now == *centre) return;
            box->setPosition(box->getPosition() + (now - *centre));
            *centre = now;
        },
        "messageBoxFollowsScreen");
    return true;
}

void Body::fullInit(std::string message, std::function<void()> yes, std::function<void()> no, bool showYes,
                    bool showNo) {
    setMessage(std::move(message));
    assignNoCallback(std::move(no));
    assignYesCallback(std::move(yes));
    initButtons(showYes, showNo);
}

void Body::setMessage(std::string text) {
    if (!lblMessage) return;
    const float width = kWrapFraction * (bg ? bg->getContentSize().width : 0.0f);
    lblMessage->setString(text);
    lblMessage->setMaxLineWidth(width);
    lblMessage->setLineBreakWithoutSpace(true);
    lblMessage->setWidth(width);
}

void Body::initButtons(bool showYes, bool showNo) {
    if (btnYes) btnYes->setVisible(showYes);
    if (btnNo) btnNo->setVisible(showNo);
}

void Body::assignYesCallback(std::function<void()> callback) { yesCallback = std::move(callback); }
void Body::assignNoCallback(std::function<void()> callback) { noCallback = std::move(callback); }

void Body::show() {
    box_->setScale(0);
    engine::Action* pop = engine::EaseBackOut::create(engine::ScaleTo::create(kAnimationSeconds, 1));
    pop->setTag(kShowActionTag);
    box_->runAction(pop);
}

void Body::kill() {
    if (killed) return;
    killed = true;
    engine::Node* box = box_;
    box->stopActionByTag(kShowActionTag);
    box->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(kAnimationSeconds, 0)),
        engine::CallFunc::create([box] { box->removeFromParentAndCleanup(true); })));
}

void Body::btnYesCallback(engine::Ref* /*sender*/) { press(yesCallback); }
void Body::btnNoCallback(engine::Ref* /*sender*/) { press(noCallback); }

void Body::press(const std::function<void()>& callback) {
    if (killed) return;
    // The callback may remove the box's owner or replace the scene: keep the box (and
    // so `killed` and the callback itself) alive until the press is handled.
    engine::RefPtr<engine::Node> keep(box_);
    if (callback) {
        const std::function<void()> run = callback;  // the callback may replace itself
        run();
        SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    }
    kill();
}

}  // namespace message_box
