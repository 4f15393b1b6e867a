// The endless star meter: the bar that fills with the stars earned, and the achievements
// at 20, 50, 100 and 200 stars.
#include "scenes/play/StarBar.h"

#include <algorithm>
#include <cstdio>

#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/SceneLayout.h"
#include "services/SDKBoxBridge.h"
#include "services/ServiceIds.h"
#include "ui/TextBacking.h"

using namespace engine;

namespace {

constexpr float kMarkerX[5] = {-400, -200, 0, 200, 400};
// The colour each marker takes once its stage is full (the first marker is never tinted).
constexpr int kMarkerColorCode[5] = {0, 1, 2, 3, 5};

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

StarBar* StarBar::create() { return createAutoreleased<StarBar>(); }

bool StarBar::init() {
    if (!Node::init()) return false;
    DataManager* data = DataManager::getInstance();

    count = data->coins;
    maxCount = kMaxCount;

    lblHint = Label::createWithSystemFont(LocalString::fromEn("Earn stars to unlock achievements"), "Arial", 36);
    lblHint->setAlignment(TextAlign::Center);
    lblHint->setPosition(0, 50);
    lblHint->setOpacity(0);
    addChild(lblHint);
    lblHint->runAction(Sequence::create(FadeIn::create(1.65f), DelayTime::create(4.25f), FadeOut::create(2.0f)));

    for (int i = 0; i < 5; ++i) {
        markers[i] = Sprite::create("border-3.png");
        markers[i]->setScale(0.5f);
        markers[i]->setPosition(kMarkerX[i], 0);
        addChild(markers[i], 3);
    }

    track = Sprite::create("whitepixel.png");
    track->setScale(kLength, 4);
    track->setOpacity(175);
    track->setPosition(0, 0);
    addChild(track, 0);

    fill = Sprite::create("whitepixel.png");
    fill->setAnchorPoint(Vec2(0, 0.5f));
    fill->setPosition(-kLength / 2, 0);
    fill->setScaleY(6);
    fill->setScaleX(0);
    addChild(fill, 1);
    fill->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(1.35f, 255, 237, 175), TintTo::create(1.35f, 255, 255, 255))));

    lblCount = Label::createWithTTF("000/000", "fonts/arial.ttf", layout::kSmallTextSize);
    addChild(lblCount, 6);
    // The count stands on the markers' lower edges as it moves along: a plate of the
    // background's colour keeps their strokes out of its digits.
    textbacking::add(lblCount, data->bgColor, 255, Size(4, 0));

    given20 = data->achievementFlags[1] != 0;
    given50 = data->achievementFlags[2] != 0;
    given100 = data->achievementFlags[3] != 0;
    given200 = data->achievementFlags[4] != 0;
    updateMeter();
    return true;
}

float StarBar::fillLength(int stars) {
    const float v = clampf(float(stars), 0, kMaxCount);
    return 200 * (clampf(v, 0, 20) / 20) + 200 * (clampf(v - 20, 0, 30) / 30) +
           200 * (clampf(v - 50, 0, 50) / 50) + 200 * (clampf(v - 100, 0, 100) / 100);
}

void StarBar::updateMeter() {
    const float length = fillLength(count);
    fill->setScaleX(length);

    int target = 0;
    int reached = 0;  // markers 1 .. reached take their colours
    if (count < 20) {
        target = 20;
    } else if (count < 50) {
        target = 50;
        reached = 1;
    } else if (count < 100) {
        target = 100;
        reached = 2;
    } else if (count < 200) {
        target = 200;
        reached = 3;
    } else {
        reached = 4;
    }
    for (int i = 1; i <= reached; ++i) markers[i]->setColor(DataManager::getPieceColor(kMarkerColorCode[i]));

    char text[32];
    if (count < kMaxCount) {
        std::snprintf(text, sizeof text, "%02d/%02d", count, target);
    } else {
        std::snprintf(text, sizeof text, "%02d", count);
    }
    lblCount->setPosition(length - kLength / 2, -25);
    lblCount->setString(text);
    textbacking::fit(lblCount);

    // A ring spreads from the end of the fill.
    auto* ring = Sprite::create("border-3.png");
    ring->setOpacity(125);
    ring->setPosition(length - kLength / 2, 0);
    addChild(ring, 99);
    ring->runAction(Sequence::create(Spawn::create(EaseSineOut::create(ScaleTo::create(0.75f, 3.5f)),
                                                   EaseSineIn::create(FadeOut::create(0.7f))),
                                     RemoveSelf::create()));
}

void StarBar::increaseMeterByOne() {
    ++count;
    updateMeter();

    const char* name = nullptr;
    bool* given = nullptr;
    int flag = 0;
    if (count >= 200 && !given200) {
        name = service_ids::kEndless200, given = &given200, flag = 4;
    } else if (count >= 100 && !given100) {
        name = service_ids::kEndless100, given = &given100, flag = 3;
    } else if (count >= 50 && !given50) {
        name = service_ids::kEndless50, given = &given50, flag = 2;
    } else if (count >= 20 && !given20) {
        name = service_ids::kEndless20, given = &given20, flag = 1;
    } else {
        return;
    }
    SDKBoxBridge::unlockAchievement(name);
    *given = true;
    DataManager* data = DataManager::getInstance();
    data->achievementFlags[flag] = 1;
    data->saveData();
}
