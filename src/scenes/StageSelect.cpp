// Stage select: the stage tiles in their groups flying in, the pulse on the first uncleared
// stage, the More button that opens the next group, and the way into a stage.
#include "scenes/StageSelect.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/SceneRoutes.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"
#include "services/ServiceIds.h"

using namespace engine;

namespace {

constexpr Color3B kControlColor{233, 233, 233};
constexpr uint8_t kBackOpacity = 175;
constexpr uint8_t kUnlockOpacity = 205;
constexpr uint8_t kLabelOpacity = 175;
constexpr uint8_t kPingOpacity = 125;
constexpr float kPingScale = 3.5f;
constexpr float kPingGrowTime = 2.35f;
constexpr float kPingFadeTime = 2.0f;
constexpr float kStepDelay = 0.035f;  // per group and row
constexpr float kInTime = 0.5f;
constexpr float kOutTime = 0.35f;
constexpr float kBackTime = 0.65f;
// The control tiles: a cell frame whose lower edge leaves room for the word on it.
constexpr const char* kLabelledTile = "btn-labelled-tile.png";
const Vec2 kLabelOffset(-35, -35);
const Vec2 kLabelOutOffset(-25, -25);

// The colour code of a cleared tile of group g: 1, 2, 3, 5, 6, 7, 1, 2 (never 4).
int groupColour(int g) {
    const int q = g % 6;
    return q <= 2 ? q + 1 : q + 2;
}

FiniteTimeAction* pingGrowth() {
    return Spawn::create(EaseSineOut::create(ScaleTo::create(kPingGrowTime, kPingScale)),
                         EaseSineIn::create(FadeOut::create(kPingFadeTime)));
}

}  // namespace

Scene* StageSelect::createScene() {
    Scene* scene = Scene::create();
    if (StageSelect* layer = StageSelect::create()) {
        SceneLayer::addTo(scene, layer);
    } else {
        log("StageSelect: the stage select could not be built\n");
    }
    return scene;
}

StageSelect* StageSelect::create() { return createAutoreleased<StageSelect>(); }

StageSelect::~StageSelect() = default;

int StageSelect::groupsToShow(int unlocked) { return std::clamp(unlocked, 1, kGroups); }

bool StageSelect::init() {
    if (!Layer::init()) return false;
    DataManager* data = DataManager::getInstance();

    background = Sprite::create("whitepixel.png");
    layout::fillScreen(background);
    background->setColor(data->bgColor);
    addChild(background, 0);

    shownGroups = groupsToShow(data->unlockedGroups);
    if (shownGroups != data->unlockedGroups) {
        log("StageSelect: %d groups open is out of range, showing %d\n", data->unlockedGroups, shownGroups);
    }

    mainLayer = Layer::create();
    mainLayer->setPosition(layout::visibleCentre());
    addChild(mainLayer, 0);
    stageMenu = Menu::create();
    stageMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(stageMenu, 2);
    controlMenu = Menu::create();
    controlMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(controlMenu, 2);

    btnBack = MenuItemImage::create(kLabelledTile, kLabelledTile, [this](Ref*) { goTitleScene(); });
    btnBack->setBackButton(true);  // the phone's back gesture presses it
    btnBack->setColor(kControlColor);
    btnBack->setOpacity(kBackOpacity);
    const int s = layout::imageWidth(btnBack);
    lblBack = Label::createWithSystemFont(LocalString::fromEn("Back"), "Arial", layout::kSmallTextSize);
    lblBack->setOpacity(kLabelOpacity);
    layout::placeTileLabel(btnBack, lblBack, s);
    controlMenu->addChild(btnBack);

    btnUnlock = MenuItemImage::create(kLabelledTile, kLabelledTile, [this](Ref*) { unlockNextLevel(); });
    btnUnlock->setColor(kControlColor);
    btnUnlock->setOpacity(kUnlockOpacity);
    auto* lblMore = Label::createWithSystemFont("More", "Arial", layout::kSmallTextSize);
    lblMore->setOpacity(kLabelOpacity);
    layout::placeTileLabel(btnUnlock, lblMore, s);
    controlMenu->addChild(btnUnlock);
    placeControls();

    earliestUncleared = data->getEarliestUnclearedStage();

    checkIfShowUnlockButton();
    initStageButtons2();
    animatePingUnlock();
    return true;
}

void StageSelect::placeControls() {
    const Size size = layout::visibleSize();
    btnBack->setPosition(layout::cornerPlace(0.425f, 0.45f, size));
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->setPosition(btnBack->getPosition() + Vec2(0, kBackRise));
    }
    btnUnlock->setPosition(layout::cornerPlace(0.425f, -0.45f, size));
}

void StageSelect::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    entered_ = true;
    animateIn();
}

// The rows grow apart to the touch size, up to where the top row meets the Back button.
float StageSelect::restPitch() { return layout::buttonPitch(kRestPitch, kLargestRestPitch); }

Vec2 StageSelect::getFinalPosition(int group, int row) const {
    const float c = static_cast<float>(shownGroups - 1);
    const float pitch = restPitch();
    return Vec2(-pitch * c / 2 + pitch * group, pitch * 4.5f - pitch * row);
}

Vec2 StageSelect::getStartPosition(int group, int row) const {
    const float W = layout::visibleSize().width;
    const float c = static_cast<float>(shownGroups - 1);
    const float pitch = std::max(kStartPitch, restPitch() + (kStartPitch - kRestPitch));
    return Vec2(W - pitch * c / 2 + pitch * group, pitch * 4.5f - pitch * row);
}

Vec2 StageSelect::getLabelStartPosition(int group, int row) const {
    const float W = layout::visibleSize().width;
    return getStartPosition(group, row) + Vec2(W - 35, -35);
}

void StageSelect::initStageButtons2() {
    const DataManager* data = DataManager::getInstance();
    for (int g = 0; g < kGroups; ++g) {
        for (int r = 0; r < kRows; ++r) {
            const int k = kRows * g + r;
            auto* button =
                MenuItemImage::create("border-3.png", "border-3.png", [this, k](Ref*) { goPlayStage(k + 1); });
            stageMenu->addChild(button);
            stageButtons.push_back(button);
            button->setPosition(getStartPosition(g, r));
            if (data->cleared[k] == 1) button->setColor(DataManager::getPieceColor(groupColour(g)));

            auto* label = Label::createWithTTF(std::to_string(k + 1), "fonts/arial.ttf", layout::kSmallTextSize);
            label->setColor(Color3B::WHITE);
            label->setPosition(getLabelStartPosition(g, r));
            mainLayer->addChild(label, 99);
            stageLabels.push_back(label);
            label->setVisible((k + 1) % 10 == 0);

            if (k == earliestUncleared) {
                button->setMainButton(true);  // where the key focus starts
                auto* ping = Sprite::create("border-3.png");
                const Size image = button->getContentSize();
                ping->setPosition(image.width / 2, image.height / 2);
                ping->setOpacity(kPingOpacity);
                button->addChild(ping, 99);
                ping->runAction(RepeatForever::create(
                    Sequence::create(pingGrowth(), DelayTime::create(1.0f),
                                     ScaleTo::create(0, 1), FadeTo::create(0, kPingOpacity))));
            }
        }
    }
}

void StageSelect::animateIn() {
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->runAction(EaseBackOut::create(MoveBy::create(kBackTime, Vec2(0, -kBackRise))));
    } else if (Node* ramp = SoundManager::getInstance()->louderBGM()) {
        addChild(ramp);
    }
    for (int g = 0; g < shownGroups; ++g) {
        for (int r = 0; r < kRows; ++r) {
            const int k = kRows * g + r;
            const Vec2 rest = getFinalPosition(g, r);
            const float delay = (g + r) * kStepDelay;
            stageButtons[k]->runAction(Sequence::create(
                DelayTime::create(delay), EaseBackOut::create(MoveTo::create(kInTime, rest))));
            stageLabels[k]->runAction(Sequence::create(
                DelayTime::create(delay), EaseBackOut::create(MoveTo::create(kInTime, rest + kLabelOffset))));
        }
    }
}

void StageSelect::animateOut(std::function<void()> then) {
    const float W = layout::visibleSize().width;
    for (int g = 0; g < shownGroups; ++g) {
        for (int r = 0; r < kRows; ++r) {
            const int k = kRows * g + r;
            const Vec2 out = getFinalPosition(g, r) - Vec2(W, 0);
            const float delay = (g + r) * kStepDelay;
            stageButtons[k]->runAction(
                Sequence::create(DelayTime::create(delay), EaseBackIn::create(MoveTo::create(kOutTime, out))));
            stageLabels[k]->runAction(Sequence::create(
                DelayTime::create(delay), EaseBackOut::create(MoveTo::create(kOutTime, out + kLabelOutOffset))));
        }
    }
    const float last = (shownGroups + 8) * kStepDelay + 0.285f;
    runAction(Sequence::create(DelayTime::create(last), CallFunc::create([then] {
        if (then) then();
    })));
}

void StageSelect::checkIfShowUnlockButton() {
    DataManager* data = DataManager::getInstance();
    const int cleared = data->getTotalClearedCount();
    // Every stage of the shown groups cleared, and fewer than six groups open. (With stages
    // played only from here this is exactly 10, 20, ... 50 cleared with 1 to 5 groups open;
    // stages cleared beyond the open groups do not hide the button for good.)
    bool show = data->unlockedGroups >= 1 && data->unlockedGroups < kMaxOpenGroups;
    for (int k = 0; show && k < kRows * data->unlockedGroups; ++k) show = data->cleared[k] == 1;
    btnUnlock->setVisible(show);

    if (cleared >= 50 && data->achievementFlags[0] == 0) {
        SDKBoxBridge::unlockAchievement(service_ids::kStageModeClear);
        data->achievementFlags[0] = 1;
        data->saveData();
    }
}

void StageSelect::animatePingUnlock() {
    if (!btnUnlock->isVisible()) return;
    auto* ping = Sprite::create(kLabelledTile);
    ping->setOpacity(kPingOpacity);
    ping->setPosition(btnUnlock->getPosition());
    mainLayer->addChild(ping, 99);
    unlockPing = ping;
    // One call removes the ping and starts the next: a removal with cleanup would stop the
    // sequence before a later step of it could run.
    ping->runAction(Sequence::create(pingGrowth(), CallFunc::create([this, ping] {
        if (unlockPing == ping) unlockPing = nullptr;
        ping->removeFromParent();
        animatePingUnlock();
    })));
}

void StageSelect::unlockNextLevel() {
    if (leaving_ || !btnUnlock->isVisible()) return;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    DataManager* data = DataManager::getInstance();
    data->unlockedGroups += 1;
    shownGroups = groupsToShow(data->unlockedGroups);
    btnUnlock->setVisible(false);
    data->saveData();
    data->sceneEntry = SceneEntry::Direct;
    animateIn();
}

void StageSelect::goTitleScene() {
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    btnBack->runAction(EaseBackIn::create(MoveBy::create(kBackTime, Vec2(0, kBackRise))));
    animateOut([] { SceneRoutes::showTitle(); });
}

void StageSelect::goPlayStage(int stageNumber) {
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    DataManager* data = DataManager::getInstance();
    data->sceneEntry = SceneEntry::StageSelectToPlay;
    data->curStage = stageNumber;
    data->loadStageDataFromFile(stageNumber, "s");
    animateOut([] { SceneRoutes::showPlay(); });
}

void StageSelect::onScreenWillRotate() { showRotationCover(this); }

void StageSelect::onScreenRotate(int, int) {
    layout::fillScreen(background);
    mainLayer->setPosition(layout::visibleCentre());
    controlMenu->setPosition(layout::visibleOrigin());
    // Moves still running would add their remaining steps to the new ones.
    btnBack->stopAllActions();
    btnUnlock->stopAllActions();
    placeControls();
    for (int g = 0; g < kGroups; ++g) {
        for (int r = 0; r < kRows; ++r) {
            const int k = kRows * g + r;
            stageButtons[k]->stopAllActions();
            stageLabels[k]->stopAllActions();
            stageButtons[k]->setPosition(getStartPosition(g, r));
            // The labels wait with their tiles: left where they were, those of unopened
            // groups would show beside no tile on a screen more than twice as wide.
            stageLabels[k]->setPosition(getLabelStartPosition(g, r));
        }
    }
    // A ping on its way keeps growing where the unlock button is now.
    if (unlockPing) unlockPing->setPosition(btnUnlock->getPosition());
    // While leaving the tiles stay off screen: the next scene is on its way. Before the
    // entrance they wait for it.
    if (entered_ && !leaving_) animateIn();
}
