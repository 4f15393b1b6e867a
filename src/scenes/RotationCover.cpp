// The "Please Wait" cover shown over a screen while the device turns.
#include "scenes/RotationCover.h"

#include <algorithm>

#include "engine/Engine.h"
#include "scenes/SceneLayout.h"

namespace {

constexpr float kOpaqueSeconds = 0.35f;
constexpr float kFadeSeconds = 0.55f;
constexpr int kCoverSpriteZ = 99;
constexpr int kCoverLabelZ = 100;
constexpr float kCoverScale = 5000;  // larger than the usual screens
const char* const kCoverName = "rotationCover";
const char* const kCoverLabelName = "rotationCoverLabel";

engine::FiniteTimeAction* coverLifetime() {
    return engine::Sequence::create(engine::DelayTime::create(kOpaqueSeconds), engine::FadeOut::create(kFadeSeconds),
                                    engine::RemoveSelf::create(true));
}

}  // namespace

void showRotationCover(engine::Layer* layer) {
    if (!layer) return;
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();

    auto* label = engine::Label::createWithTTF("Please Wait", "fonts/arial.ttf", layout::kSmallTextSize);
    label->setName(kCoverLabelName);
    label->setAnchorPoint(engine::Vec2(0, 0));
    layer->addChild(label, kCoverLabelZ);
    label->setPosition(origin);

    auto* cover = engine::Sprite::create("whitepixel.png");
    cover->setName(kCoverName);
    layer->addChild(cover, kCoverSpriteZ);
    cover->setScale(kCoverScale, kCoverScale);
    cover->setPosition(origin + engine::Vec2(size.width / 2, size.height / 2));
    cover->setColor(engine::Color3B::BLACK);

    cover->runAction(coverLifetime());
    label->runAction(coverLifetime());
}

void fitRotationCovers(engine::Layer* layer) {
    if (!layer) return;
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    for (engine::Node* child : layer->getChildren()) {
        if (child->getName() == kCoverName) {
            child->setScale(std::max(kCoverScale, size.width), std::max(kCoverScale, size.height));
            child->setPosition(origin + engine::Vec2(size.width / 2, size.height / 2));
        } else if (child->getName() == kCoverLabelName) {
            child->setPosition(origin);
        }
    }
}
