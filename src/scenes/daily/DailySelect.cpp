// The daily select: the seven days with their results, the streak, and the way into a
// day's puzzle.
#include "scenes/daily/DailySelect.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "data/DailyBoard.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/SceneRoutes.h"
#include "scenes/daily/DailyTexts.h"

using namespace engine;

namespace {

constexpr Color3B kControlColor{233, 233, 233};
constexpr uint8_t kControlOpacity = 175;
constexpr const char* kLabelledTile = "btn-labelled-tile.png";
constexpr const char* kRowImage = "daily-row.png";
constexpr float kRowWidth = 880;      // the row image's width
constexpr float kSideMargin = 50;     // rows keep this far from the screen's sides
constexpr float kTitleY = 0.40f;      // of H
constexpr float kFirstRowY = 0.215f;  // of H: today's row
constexpr float kLargestRowPitch = 180;
constexpr float kBackTime = 0.65f;
constexpr float kInTime = 0.35f;
constexpr float kOutTime = 0.25f;
// How often the rows look for counts whose puzzles are made (in slices, frame by frame),
// the first time once the rows have slid in.
constexpr float kCountsEvery = 0.75f;
constexpr Color4B kRowText{52, 36, 74, 255};  // dark on the light plates
constexpr Color3B kOpenDay{233, 233, 233};
constexpr int kSolvedColour = 1;  // palette colours of the plates
constexpr int kTodayColour = 3;

FiniteTimeAction* after(float delay, ActionInterval* move) {
    return Sequence::create(DelayTime::create(delay), move);
}

}  // namespace

Scene* DailySelect::createScene() {
    Scene* scene = Scene::create();
    if (DailySelect* layer = DailySelect::create()) {
        SceneLayer::addTo(scene, layer);
    } else {
        log("DailySelect: the daily select could not be built\n");
    }
    return scene;
}

DailySelect* DailySelect::create() { return createAutoreleased<DailySelect>(); }

bool DailySelect::init() {
    if (!Layer::init()) return false;
    DataManager::getInstance()->loadData();
    const CalendarDate today = daily::today();

    background = Sprite::create("whitepixel.png");
    layout::fillScreen(background);
    background->setColor(DataManager::getInstance()->bgColor);
    addChild(background, 0);

    mainLayer = Layer::create();
    mainLayer->setPosition(layout::visibleCentre());
    addChild(mainLayer);

    lblTitle = Label::createWithSystemFont(LocalString::fromEn("A puzzle a day"), "Arial", 64);
    lblTitle->setAlignment(TextAlign::Center);
    mainLayer->addChild(lblTitle);
    lblStreak = Label::createWithSystemFont(daily_texts::streakText(daily::currentStreak(), daily::bestStreak()),
                                            "Arial", 44);
    lblStreak->setAlignment(TextAlign::Center);
    mainLayer->addChild(lblStreak);
    lblInfo = Label::createWithSystemFont(
        LocalString::fromEn("The same puzzle for everyone, every day.\nA day's world board closes a day later."), "Arial",
        layout::kSmallTextSize);
    lblInfo->setAlignment(TextAlign::Center);
    lblInfo->setOpacity(210);
    mainLayer->addChild(lblInfo);

    dayMenu = Menu::create();
    dayMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(dayMenu, 2);
    for (int i = 0; i < kDays; ++i) {
        days[i] = daily::addDays(today, -i);
        const int best = bestMoves[i] = daily::bestMoves(days[i]);
        const bool solved = best != daily::kNotSolved;
        btnDay[i] = MenuItemImage::create(kRowImage, kRowImage, [this, i](Ref*) { goPlayDay(i); });
        btnDay[i]->setColor(solved ? DataManager::getPieceColor(kSolvedColour)
                                   : i == 0 ? DataManager::getPieceColor(kTodayColour) : kOpenDay);
        if (Sprite* pressed = btnDay[i]->getSelectedImage()) pressed->setOpacity(kControlOpacity);
        btnDay[i]->setMainButton(i == 0);  // where the key focus starts
        dayMenu->addChild(btnDay[i]);

        const Size plate = btnDay[i]->getContentSize();
        lblDay[i] = Label::createWithSystemFont(daily_texts::dayName(days[i], today), "Arial", 48);
        lblDay[i]->setAnchorPoint(Vec2(0, 0.5f));
        lblDay[i]->setTextColor(kRowText);
        lblDay[i]->setPosition(40, plate.height * 0.66f);
        btnDay[i]->addChild(lblDay[i]);
        lblResult[i] = Label::createWithSystemFont("", "Arial", layout::kSmallTextSize);
        showResult(i, daily::knownBestPossible(days[i]).value_or(0));
        lblResult[i]->setAnchorPoint(Vec2(0, 0.5f));
        lblResult[i]->setTextColor(kRowText);
        lblResult[i]->setPosition(40, plate.height * 0.3f);
        btnDay[i]->addChild(lblResult[i]);
        tick[i] = Sprite::create("daily-tick.png");
        tick[i]->setPosition(plate.width - 70, plate.height / 2 + 4);
        tick[i]->setVisible(solved);
        btnDay[i]->addChild(tick[i]);
    }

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
    placeRows();
    return true;
}

void DailySelect::showResult(int index, int bestPossible) {
    lblResult[index]->setString(daily_texts::resultText(bestMoves[index], bestPossible));
}

void DailySelect::fillBestPossible() {
    if (leaving_) return;  // the slide out runs smoothly
    // The puzzles are made in slices, a bounded piece each frame, in the rows' order; a
    // row's count shows once its puzzle is made.
    bool allKnown = true;
    for (int i = 0; i < kDays; ++i) {
        if (daily::knownBestPossible(days[i])) continue;
        const DailyPuzzle* puzzle = readyDailyBoard(days[i]);
        if (!puzzle) {
            allKnown = false;
            continue;
        }
        daily::rememberBestPossible(days[i], puzzle->best);
        showResult(i, puzzle->best);
    }
    if (allKnown) unschedule("dailyBestPossible");
}

void DailySelect::placeBack() {
    const Size size = layout::visibleSize();
    btnBack->setPosition(layout::cornerPlace(0.425f, 0.45f, size));
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->setPosition(btnBack->getPosition() + Vec2(0, kBackRise));
    }
}

// The headings and the rows at their start places, one screen width right of rest. On a
// screen narrower than a row the rows are drawn smaller, whole.
void DailySelect::placeRows() {
    const Size size = layout::visibleSize();
    const float W = size.width;
    const float H = size.height;
    const float scale = std::min(1.0f, (W - 2 * kSideMargin) / kRowWidth);
    lblTitle->setPosition(W, kTitleY * H);
    lblStreak->setPosition(W, kTitleY * H - 92);
    lblInfo->setPosition(W, kTitleY * H - 180);
    const float pitch = layout::buttonPitch(btnDay[0]->getContentSize().height * scale + 30, kLargestRowPitch);
    for (int i = 0; i < kDays; ++i) {
        btnDay[i]->setScale(scale);
        btnDay[i]->setPosition(W, kFirstRowY * H - i * pitch);
    }
}

void DailySelect::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    entered_ = true;
    animateIn();
    schedule([this](float) { fillBestPossible(); }, kCountsEvery, "dailyBestPossible");
}

void DailySelect::animateIn() {
    const float W = layout::visibleSize().width;
    if (DataManager::getInstance()->sceneEntry == SceneEntry::TitleToSelect) {
        btnBack->runAction(EaseBackOut::create(MoveBy::create(kBackTime, Vec2(0, -kBackRise))));
    } else if (Node* ramp = SoundManager::getInstance()->louderBGM()) {
        addChild(ramp);
    }
    int n = 0;
    for (Node* node : {static_cast<Node*>(lblTitle), static_cast<Node*>(lblStreak), static_cast<Node*>(lblInfo)}) {
        node->runAction(after(0.05f * n++, EaseBackOut::create(MoveBy::create(kInTime, Vec2(-W, 0)))));
    }
    for (int i = 0; i < kDays; ++i) {
        btnDay[i]->runAction(after(0.15f + i * 0.06f, EaseBackOut::create(MoveBy::create(kInTime, Vec2(-W, 0)))));
    }
}

void DailySelect::animateOut(std::function<void()> then) {
    const float W = layout::visibleSize().width;
    for (int i = 0; i < kDays; ++i) {
        btnDay[i]->runAction(after(i * 0.05f, EaseBackIn::create(MoveBy::create(kOutTime, Vec2(-W, 0)))));
    }
    for (Node* node : {static_cast<Node*>(lblTitle), static_cast<Node*>(lblStreak), static_cast<Node*>(lblInfo)}) {
        node->runAction(after(0.3f, EaseBackIn::create(MoveBy::create(kInTime, Vec2(-W, 0)))));
    }
    runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([then] {
        if (then) then();
    })));
}

void DailySelect::goPlayDay(int index) {
    if (leaving_ || index < 0 || index >= kDays) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    const CalendarDate date = days[index];
    animateOut([date] { daily::play(date, SceneEntry::TimeAttackSelectToPlay); });
}

void DailySelect::goTitleScene() {
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);
    btnBack->runAction(EaseBackIn::create(MoveBy::create(kBackTime, Vec2(0, kBackRise))));
    animateOut([] { SceneRoutes::showTitle(); });
}

void DailySelect::onScreenWillRotate() { showRotationCover(this); }

void DailySelect::onScreenRotate(int, int) {
    layout::fillScreen(background);
    mainLayer->setPosition(layout::visibleCentre());
    controlMenu->setPosition(layout::visibleOrigin());
    dayMenu->setPosition(layout::visibleOrigin());
    // Moves still running would add their remaining steps to the new ones.
    btnBack->stopAllActions();
    for (Node* node : {static_cast<Node*>(lblTitle), static_cast<Node*>(lblStreak), static_cast<Node*>(lblInfo)}) {
        node->stopAllActions();
    }
    for (MenuItemImage* row : btnDay) row->stopAllActions();
    placeBack();
    placeRows();
    // While leaving the rows stay off screen: the next scene is on its way. Before the
    // entrance they wait for it.
    if (entered_ && !leaving_) animateIn();
}
