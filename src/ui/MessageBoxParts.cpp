#include "ui/MessageBoxParts.h"

#include <memory>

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

bool build(engine::Node* box, const Layout& layout, engine::MenuItem::Callback onYes,
           engine::MenuItem::Callback onNo, Parts& parts) {
    parts.bg = engine::Sprite::create(layout.panelImage);
    if (!parts.bg) return false;
    parts.bg->setPosition(engine::Vec2::ZERO);
    box->addChild(parts.bg, 0);

    parts.lblMessage = engine::Label::createWithTTF("message here", "fonts/arial.ttf", kFontSize);
    if (!parts.lblMessage) return false;
    parts.lblMessage->setSystemFontName("Arial");
    parts.lblMessage->setSystemFontSize(kFontSize);
    parts.lblMessage->setAlignment(engine::TextAlign::Center);
    parts.lblMessage->setMaxLineWidth(kWrapFraction * parts.bg->getContentSize().width);
    parts.lblMessage->setTextColor(engine::toColor4B(DataManager::getBaseColor(1, 2)));
    parts.lblMessage->setPosition(0, 100);
    box->addChild(parts.lblMessage, 2);

    parts.btnYes = makeButton("btn-ok.png", layout.okPosition, std::move(onYes));
    parts.btnNo = makeButton("btn-cancel.png", layout.cancelPosition, std::move(onNo));
    if (!parts.btnYes || !parts.btnNo) return false;
    parts.menu = engine::Menu::create(parts.btnYes, parts.btnNo);
    if (!parts.menu) return false;
    parts.menu->setPosition(engine::Vec2::ZERO);
    box->addChild(parts.menu, 2);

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

void setMessage(engine::Label* label, const engine::Sprite* panel, const std::string& text) {
    if (!label) return;
    const float width = kWrapFraction * (panel ? panel->getContentSize().width : 0.0f);
    label->setString(text);
    label->setMaxLineWidth(width);
    label->setLineBreakWithoutSpace(true);
    label->setWidth(width);
}

void initButtons(engine::MenuItem* yes, engine::MenuItem* no, bool showYes, bool showNo) {
    if (yes) yes->setVisible(showYes);
    if (no) no->setVisible(showNo);
}

void show(engine::Node* box) {
    box->setScale(0);
    engine::Action* pop = engine::EaseBackOut::create(engine::ScaleTo::create(kAnimationSeconds, 1));
    pop->setTag(kShowActionTag);
    box->runAction(pop);
}

void kill(engine::Node* box, bool& killed) {
    if (killed) return;
    killed = true;
    box->stopActionByTag(kShowActionTag);
    box->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::ScaleTo::create(kAnimationSeconds, 0)),
        engine::CallFunc::create([box] { box->removeFromParentAndCleanup(true); })));
}

void press(engine::Node* box, bool& killed, const std::function<void()>& callback) {
    if (killed) return;
    // The callback may remove the box's owner or replace the scene: keep the box (and
    // so `killed` and the callback itself) alive until the press is handled.
    engine::RefPtr<engine::Node> keep(box);
    if (callback) {
        const std::function<void()> run = callback;  // the callback may replace itself
        run();
        SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    }
    kill(box, killed);
}

}  // namespace message_box
