// Time-attack select: the four difficulty rows with their best move counts, their
// leaderboards, and the way into a time-attack puzzle.
#include "scenes/TimeAttackSelect.h"

#include <cstdio>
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
constexpr uint8_t kControlOpacity = 175;
constexpr float kRowOffset = 225;  // difficulty buttons left of the centre, ranks right
constexpr float kInfoY = 0.25f;    // of H
constexpr float kLargestRowPitch = 180;  // rows grown for touch stay below the explanation
constexpr float kBackTime = 0.65f;
// The control tiles: a cell frame whose lower edge leaves room for the word on it.
constexpr const char* kLabelledTile = "btn-labelled-tile.png";
constexpr float kInTime = 0.35f;
constexpr float kOutTime = 0.25f;
constexpr float kInfoTime = 0.35f;
constexpr int kRowColours[TimeAttackSelect::kDifficulties] = {1, 2, 3, 5};

FiniteTimeAction* after(float delay, ActionInterval* move) {
    return Sequence::create(DelayTime::create(delay), move);
}

}  // namespace

Scene* TimeAttackSelect::createScene() {
    Scene* scene = Scene::create();
    if (TimeAttackSelect* layer = TimeAttackSelect::create()) {
        SceneLayer::addTo(scene, layer);
    } else {
        log("TimeAttackSelect: the time-attack select could not be built\n");
    }
    return scene;
}

TimeAttackSelect* TimeAttackSelect::create() { return createAutoreleased<TimeAttackSelect>(); }

TimeAttackSelect::~TimeAttackSelect() = default;

std::string TimeAttackSelect::leaderboardName(int difficulty) {
    return service_ids::timeAttackBoard(difficulty);
}

std::string TimeAttackSelect::bestText(int difficulty, int best) {
    char number[16];
    std::snprintf(number, sizeof number, ": %02d", best);
    return LocalString::fromEn(DataManager::getTALabel(difficulty)) + "   " + LocalString::fromEn("Best") + number;
}

bool TimeAttackSelect::init() {
    if (!Layer::init()) return false;
    const Size size = layout::visibleSize();

    background = Sprite::create("whitepixel.png");
    layout::fillScreen(background);
    background->setColor(DataManager::getInstance()->bgColor);
    addChild(background, 0);

    mainLayer = Layer::create();
    mainLayer->setPosition(layout::visibleCentre());
    addChild(mainLayer);
    difficultyMenu = Menu::create();
    difficultyMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(difficultyMenu, 2);

    lblInfo = Label::createWithSystemFont(
        LocalString::fromEn("Solve each puzzle with minimal moves.\nSee how you do against the rest of the world!"),
        "Arial", 42);
    lblInfo->setAlignment(TextAlign::Center);
    lblInfo->setPosition(size.width, kInfoY * size.height);
    mainLayer->addChild(lblInfo);

    controlMenu = Menu::create();
    controlMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(controlMenu, 2);

    btnBack = MenuItemImage::create(kLabelledTile, kLabelledTile, [this](Ref*) { goTitleScene(); });
    btnBack->setBackButton(true);  // the phone's back gesture presses it
    btnBack->setColor(kControlColor);
    btnBack->setOpacity(kControlOpacity);
    lblBack = Label::createWithSystemFont(LocalString::fromEn("Back"), "Arial", layout::kSmallTextSize);
    lblBack->setOpacity(kControlOpacity);
    layout::placeTileLabel(btnBack, lblBack, layout::imageWidth(btnBack));
    controlMenu->addChild(btnBack);
    placeBack();

    initButtons();
    return true;
}

void TimeAttackSelect::placeBack() {
    const Size size = layout::visibleSize();
    btnBack->setPosition(layout::cornerPlace(0.425f, 0.45f, size));
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->setPosition(btnBack->getPosition() + Vec2(0, kBackRise));
    }
}

void TimeAttackSelect::initButtons() {
    const DataManager* data = DataManager::getInstance();
    for (int i = 0; i < kDifficulties; ++i) {
        bestValues[i] = data->taBest[i];
        btnDifficulty[i] = MenuItemImage::create("border-3.png", "border-3.png", [this, i](Ref*) { goPlayStage(i); });
        btnDifficulty[i]->setColor(DataManager::getPieceColor(kRowColours[i]));
        btnDifficulty[i]->setMainButton(i == 0);  // where the key focus starts
        difficultyMenu->addChild(btnDifficulty[i]);

        lblBest[i] = Label::createWithSystemFont(bestText(i, bestValues[i]), "Arial", 36);
        lblBest[i]->setAlignment(TextAlign::Center);
        lblBest[i]->setAnchorPoint(Vec2(0, 0.5f));
        mainLayer->addChild(lblBest[i]);

        btnRank[i] = MenuItemImage::create("btn-rank.png", "btn-rank.png", [this, i](Ref*) { showLBFor(i); });
        difficultyMenu->addChild(btnRank[i]);
    }
    placeRows();
}

// The rows and the explanation at their start places, one screen width right of rest.
void TimeAttackSelect::placeRows() {
    const Size size = layout::visibleSize();
    const float W = size.width;
    lblInfo->setPosition(W, kInfoY * size.height);
    for (int i = 0; i < kDifficulties; ++i) {
        const float h = static_cast<float>(layout::imageWidth(btnDifficulty[i]));
        const float y = (1 - i) * layout::buttonPitch(h, kLargestRowPitch);
        btnDifficulty[i]->setPosition(W - kRowOffset, y);
        lblBest[i]->setPosition(W - kRowOffset + h / 2, y);
        btnRank[i]->setPosition(W + kRowOffset, y);
    }
}

void TimeAttackSelect::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    entered_ = true;
    animateIn();
}

void TimeAttackSelect::animateIn() {
    const float W = layout::visibleSize().width;
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->runAction(EaseBackOut::create(MoveBy::create(kBackTime, Vec2(0, -kBackRise))));
    } else if (Node* ramp = SoundManager::getInstance()->louderBGM()) {
        addChild(ramp);
    }
    lblInfo->runAction(after(0.5f, EaseBackOut::create(MoveBy::create(kInfoTime, Vec2(-W, 0)))));
    for (int i = 0; i < kDifficulties; ++i) {
        const float delay = i * 0.125f;
        for (Node* node : {static_cast<Node*>(btnDifficulty[i]), static_cast<Node*>(lblBest[i]),
                           static_cast<Node*>(btnRank[i])}) {
            node->runAction(after(delay, EaseBackOut::create(MoveBy::create(kInTime, Vec2(-W, 0)))));
        }
    }
}

void TimeAttackSelect::animateOut(std::function<void()> then) {
    const float W = layout::visibleSize().width;
    for (int i = 0; i < kDifficulties; ++i) {
        const float delay = i * 0.1f;
        for (Node* node : {static_cast<Node*>(btnDifficulty[i]), static_cast<Node*>(lblBest[i]),
                           static_cast<Node*>(btnRank[i])}) {
            node->runAction(after(delay, EaseBackIn::create(MoveBy::create(kOutTime, Vec2(-W, 0)))));
        }
    }
    lblInfo->runAction(after(0.4f, EaseBackIn::create(MoveBy::create(kInfoTime, Vec2(-W, 0)))));
    runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([then] {
        if (then) then();
    })));
}

void TimeAttackSelect::showLBFor(int difficulty) {
    if (leaving_) return;
    SDKBoxBridge::openLeaderboard(leaderboardName(difficulty));
}

void TimeAttackSelect::goPlayStage(int difficulty) {
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    DataManager* data = DataManager::getInstance();
    data->sceneEntry = SceneEntry::TimeAttackSelectToPlay;
    data->curStage = difficulty;
    data->loadStageDataFromFile(difficulty, "ta");
    animateOut([] { SceneRoutes::showPlay(); });
}

void TimeAttackSelect::goTitleScene() {
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    btnBack->runAction(EaseBackIn::create(MoveBy::create(kBackTime, Vec2(0, kBackRise))));
    animateOut([] { SceneRoutes::showTitle(); });
}

void TimeAttackSelect::onScreenWillRotate() { showRotationCover(this); }

void TimeAttackSelect::onScreenRotate(int, int) {
    layout::fillScreen(background);
    mainLayer->setPosition(layout::visibleCentre());
    controlMenu->setPosition(layout::visibleOrigin());
    // Moves still running would add their remaining steps to the new ones.
    btnBack->stopAllActions();
    lblInfo->stopAllActions();
    for (int i = 0; i < kDifficulties; ++i) {
        btnDifficulty[i]->stopAllActions();
        lblBest[i]->stopAllActions();
        btnRank[i]->stopAllActions();
    }
    placeBack();
    placeRows();
    // While leaving the rows stay off screen: the next scene is on its way. Before the
    // entrance they wait for it.
    if (entered_ && !leaving_) animateIn();
}
