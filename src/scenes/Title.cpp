// The title screen: the title card over Play, Extra Modes and Settings, the slide in and
// out, the modes fan and the launch of each mode.
#include "scenes/Title.h"

#include <algorithm>
#include <cstdio>

#include "audio/SoundManager.h"
#include "data/DailyBoard.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/SceneRoutes.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/TitleButtons.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/daily/DailyTexts.h"
#include "scenes/play/Game.h"

using namespace engine;
using namespace title_buttons;

namespace {

constexpr float kButtonsX = 253;        // main buttons stand this far from the centre line
constexpr float kButtonsY = -0.225f;    // of H
constexpr float kSecondRowDrop = 182;
constexpr float kCardY = 0.15f;         // of H
constexpr float kBobHeight = 25;
constexpr float kBobTime = 2.15f;
constexpr float kCardSlideTime = 0.65f;
constexpr float kButtonSlideTime = 0.55f;
constexpr Color4B kDailyText{60, 28, 0, 255};  // dark on the daily button's orange
constexpr float kDailyTextLeft = 134;           // right of the calendar on the daily button

// Waits, slides sideways by dx with a slight overshoot, then runs `then` if there is one, at delay
// + kButtonSlideTime. It serves the way in and the way out, and animateOut times its callback by
// it.
FiniteTimeAction* slide(float delay, float dx, FiniteTimeAction* then = nullptr) {
    auto* move = EaseBackOut::create(MoveBy::create(kButtonSlideTime, Vec2(dx, 0)));
    if (then) return Sequence::create(DelayTime::create(delay), move, then);
    return Sequence::create(DelayTime::create(delay), move);
}

}  // namespace

Scene* Title::createScene() {
    Scene* scene = Scene::create();
    if (Title* layer = Title::create()) {
        SceneLayer::addTo(scene, layer);
    } else {
        log("Title: the title could not be built\n");
    }
    return scene;
}

Title* Title::create() { return createAutoreleased<Title>(); }

bool Title::init() {
    if (!Layer::init()) return false;
    busy = true;
    settingsOpen = false;
    modesOpen = false;

    DataManager::getInstance()->loadData();
    SoundManager::getInstance()->playBGM();

    const Size size = layout::visibleSize();
    W_ = size.width;
    H_ = size.height;
    layoutH_ = H_;

    background = Sprite::create("whitepixel.png");
    background->setColor(DataManager::getInstance()->bgColor);
    gradient = Sprite::create("gradient.png");
    gradient->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    gradient->setOpacity(0);
    layout::fillScreen(background, gradient);
    addChild(background, 0);
    addChild(gradient, 0);

    mainLayer = Layer::create();
    addChild(mainLayer);
    mainLayer->setPosition(layout::visibleCentre());

    log("CURRENT LANG: %d\n", Application::getInstance() ? static_cast<int>(Application::getInstance()->getCurrentLanguage()) : 0);

    titleCard = Sprite::create(LocalString::fromEn("title-card-b-0.png"));
    titleCard->setPosition(0, (kCardY + 1) * H_);
    mainLayer->addChild(titleCard, 8);

    mainMenu = Menu::create();
    mainMenu->setPosition(layout::visibleOrigin());
    mainLayer->addChild(mainMenu, 9);

    const float rowY = kButtonsY * H_;
    btnPlay = imageButton("btn-play.png", [this] { goPlayMode(); });
    btnPlay->setAnchorPoint(Vec2(0, 0.5f));
    btnPlay->setPosition(W_ - kButtonsX, rowY);
    btnPlay->setMainButton(true);  // where the key focus starts
    btnExtraModes = imageButton("btn-extramodes.png", [this] { toggleModes(false); });
    btnExtraModes->setAnchorPoint(Vec2(0, 0.5f));
    btnExtraModes->setPosition(W_ - kButtonsX, rowY - kSecondRowDrop);
    btnSettings = imageButton("btn-settings.png", [this] { toggleSettings(false); });
    btnSettings->setAnchorPoint(Vec2(1, 0.5f));
    btnSettings->setPosition(W_ + kButtonsX, rowY - kSecondRowDrop);
    mainMenu->addChild(btnPlay);
    mainMenu->addChild(btnExtraModes);
    mainMenu->addChild(btnSettings);
    initDailyEntry(rowY + kSecondRowDrop);

    initSettingsLayer();
    initModesLayer();
    // Back closes an open fan; a title that is leaving takes the press and does nothing.
    // With nothing open the press is the platform's (it leaves the game).
    addChild(BackLevel::create([this] {
        if (settingsOpen) toggleSettings(false);
        else if (modesOpen) toggleModes(false);
        else return leaving_;
        return true;
    }));
    return true;
}

void Title::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    animateIn();
    // Today's puzzle is made in slices from now on, so that "Daily puzzle" finds it ready.
    readyDailyBoard(daily::today());
}

void Title::animateIn() {
    if (Node* ramp = SoundManager::getInstance()->louderBGM()) addChild(ramp);

    titleCard->runAction(RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveBy::create(kBobTime, Vec2(0, kBobHeight))),
                         EaseSineInOut::create(MoveBy::create(kBobTime, Vec2(0, -kBobHeight))))));
    titleCard->runAction(EaseBackOut::create(MoveBy::create(kCardSlideTime, Vec2(0, -H_))));

    btnPlay->runAction(slide(0.15f, -W_));
    btnExtraModes->runAction(slide(0.3f, -W_));
    btnSettings->runAction(slide(0.45f, -W_));
    btnDaily->runAction(slide(0.6f, -W_));

    runAction(Sequence::create(DelayTime::create(kIntroTime), CallFunc::create([this] { busy = false; })));
}

void Title::animateOut(std::function<void()> callback) {
    if (settingsOpen) toggleSettings(true);
    if (modesOpen) toggleModes(true);

    // The card and the buttons leave by the size of the screen as it is now: after a
    // turn the size of creation could leave them in sight.
    const float W = layout::visibleSize().width;
    const float H = layout::visibleSize().height;
    titleCard->runAction(EaseBackIn::create(MoveBy::create(kCardSlideTime, Vec2(0, H))));
    btnDaily->runAction(slide(0.0f, -W));
    btnPlay->runAction(slide(0.1f, -W));
    btnExtraModes->runAction(slide(0.2f, -W, CallFunc::create([callback] {
        if (callback) callback();
    })));
    btnSettings->runAction(slide(0.3f, -W));
}

// ---------------------------------------------------------------------------------------
// The two fans

void Title::openFan(const FanItem* items, int count) {
    showDailyEntry(false);
    for (int i = 0; i < count; ++i) {
        const FanItem& f = items[i];
        f.item->setEnabled(true);
        f.item->runAction(Sequence::create(
            DelayTime::create(f.openDelay), Show::create(),
            Spawn::create(EaseBackOut::create(MoveTo::create(kOpenTime, f.openPosition)),
                          EaseBackOut::create(RotateBy::create(kOpenTime, 360)),
                          EaseSineOut::create(ScaleTo::create(kOpenTime, 1)))));
    }
}

void Title::closeFan(const FanItem* items, int count, MenuItemImage* owner, bool Title::*panelOpen) {
    showDailyEntry(true);
    const Size ownerSize = owner->getContentSize();
    const Vec2 centre(ownerSize.width / 2, ownerSize.height / 2);
    for (int i = 0; i < count; ++i) {
        const FanItem& f = items[i];
        MenuItemImage* item = f.item;
        // A folding item takes no presses: a quick second press goes to the fan's button
        // behind it and opens the fan again.
        item->setEnabled(false);
        // A panel opened again before this close has ended keeps its item shown.
        auto* hide = CallFunc::create([this, item, panelOpen] {
            if (!(this->*panelOpen)) item->setVisible(false);
        });
        item->runAction(Sequence::create(
            DelayTime::create(f.closeDelay),
            Spawn::create(EaseBackOut::create(MoveTo::create(kCloseTime, centre)),
                          EaseSineOut::create(ScaleTo::create(kCloseTime, 0))),
            hide));
    }
}

void Title::initModesLayer() {
    modesMenu = Menu::create();
    modesMenu->setPosition(0, 0);
    // As a child of the button the fan slides in, slides out and steps aside together with it, and
    // its positions are relative to the button's image.
    btnExtraModes->addChild(modesMenu);
    btnEndless = fanButton("btn-endless.png", [this] { goRandomMode(); });
    btnTimeAttack = fanButton("btn-move.png", [this] { goTimeAttackMode(); });
    btnBlind = fanButton("btn-blind.png", [this] { goBlindMode(); });
    btnReBlind = fanButton("btn-reblind.png", [this] { goReBlindMode(); });
    modesMenu->addChild(btnEndless, 4);
    modesMenu->addChild(btnTimeAttack, 6);
    modesMenu->addChild(btnBlind, 3);
    modesMenu->addChild(btnReBlind, 2);
}

void Title::toggleModes(bool force) {
    if (busy && !force) return;
    playButtonSound();
    if (settingsOpen) toggleSettings(true);

    const FanItem items[] = {
        {btnEndless, Vec2(-170, 220), 0.0f, 0.0f},
        {btnTimeAttack, Vec2(-340, 135), 0.05f, 0.05f},
        {btnBlind, Vec2(-170, 50), 0.1f, 0.1f},
        {btnReBlind, Vec2(-340, -35), 0.15f, 0.1f},
    };
    if (!modesOpen) {
        modesOpen = true;
        mainMenu->runAction(EaseSineOut::create(MoveTo::create(kOpenTime, Vec2(kPanelShift, 0))));
        openFan(items, 4);
        Director::getInstance()->getKeyFocus()->focus(btnEndless);  // keys go into the fan
    } else {
        modesOpen = false;
        if (!force) mainMenu->runAction(EaseSineOut::create(MoveTo::create(kCloseTime, Vec2(0, 0))));
        closeFan(items, 4, btnExtraModes, &Title::modesOpen);
        Director::getInstance()->getKeyFocus()->focus(btnExtraModes);
    }
}

// ---------------------------------------------------------------------------------------
// Mode launches

void Title::launch(std::function<void()> closure) {
    if (busy) return;
    busy = true;
    log("Title: leaving for another screen\n");
    leaving_ = true;
    playButtonSound();
    animateOut(std::move(closure));
}

void Title::goPlayMode() {
    launch([] {
        DataManager* data = DataManager::getInstance();
        data->sceneEntry = SceneEntry::TitleToSelect;
        data->mode = GameMode::Stage;
        if (data->cleared[0] == 0) {
            // A first-time player starts playing at once.
            data->curStage = 1;
            data->loadStageDataFromFile(1, "s");
            SceneRoutes::showPlay();
        } else {
            SceneRoutes::showStageSelect();
        }
    });
}

void Title::goTimeAttackMode() {
    launch([] {
        DataManager* data = DataManager::getInstance();
        data->sceneEntry = SceneEntry::TitleToSelect;
        data->mode = GameMode::TimeAttack;
        SceneRoutes::showTimeAttackSelect();
    });
}

namespace {

std::function<void()> generatedMode(int32_t mode) {
    return [mode] {
        DataManager* data = DataManager::getInstance();
        data->sceneEntry = SceneEntry::TitleToPlay;
        data->curStage = -1;
        data->mode = mode;
        SceneRoutes::showPlay();
    };
}

}  // namespace

void Title::goDailyMode() {
    launch([] { daily::play(daily::today(), SceneEntry::TitleToPlay); });
}

void Title::goRandomMode() { launch(generatedMode(GameMode::Endless)); }
void Title::goBlindMode() { launch(generatedMode(GameMode::Blind)); }
void Title::goReBlindMode() { launch(generatedMode(GameMode::ReBlind)); }

// ---------------------------------------------------------------------------------------
// The daily puzzle's button: a row above Play, as wide as Play, with the calendar at its
// left and the words and today's date on the rest; a tick on its corner once today is
// solved.

void Title::initDailyEntry(float rowY) {
    const CalendarDate today = daily::today();
    const bool done = daily::solved(today);
    btnDaily = imageButton("btn-daily.png", [this] { goDailyMode(); });
    btnDaily->setAnchorPoint(Vec2(0, 0.5f));
    btnDaily->setPosition(W_ - kButtonsX, rowY);
    btnDaily->setCascadeOpacityEnabled(true);  // its words fade with it
    mainMenu->addChild(btnDaily);

    const Size size = btnDaily->getContentSize();
    // The words stand in the middle of the part right of the calendar, drawn smaller (down
    // to the smallest text size) where a language's words are wider than that part.
    const float textX = (kDailyTextLeft + size.width) / 2;
    const float textWidth = size.width - kDailyTextLeft - 16;
    lblDailyTitle = Label::createWithSystemFont(LocalString::fromEn("Daily puzzle"), "Arial", 48);
    lblDailyTitle->setTextColor(kDailyText);
    lblDailyTitle->setPosition(textX, 0.66f * size.height);
    const float wide = lblDailyTitle->getContentSize().width;
    if (wide > textWidth) lblDailyTitle->setScale(std::max(textWidth / wide, layout::kSmallTextSize / 48));
    btnDaily->addChild(lblDailyTitle);
    const std::string date = daily_texts::dateText(today);
    lblDailyDate = Label::createWithSystemFont(
        done ? daily_texts::fill("{date} · Done", {{"date", date}}) : date, "Arial", layout::kSmallTextSize);
    lblDailyDate->setTextColor(kDailyText);
    lblDailyDate->setPosition(textX, 0.3f * size.height);
    btnDaily->addChild(lblDailyDate);
    dailyTick = Sprite::create("daily-tick.png");
    dailyTick->setPosition(size.width - 14, size.height - 10);
    dailyTick->setVisible(done);
    btnDaily->addChild(dailyTick, 2);
}

void Title::showDailyEntry(bool shown) {
    if (!btnDaily) return;
    btnDaily->setEnabled(shown);
    btnDaily->stopActionByTag(0xda1);
    Action* fade = FadeTo::create(kOpenTime, shown ? 255 : 0);
    fade->setTag(0xda1);
    btnDaily->runAction(fade);
}

// ---------------------------------------------------------------------------------------
// Orientation

void Title::onScreenRotate(int, int) {
    layout::fillScreen(background, gradient);
    mainLayer->setPosition(layout::visibleCentre());
    // The card and the buttons stand at fractions of the screen height, which changes
    // with the shape of the screen: they keep to them, also while sliding in.
    const float H = layout::visibleSize().height;
    const float taller = H - layoutH_;
    titleCard->setPositionY(titleCard->getPositionY() + kCardY * taller);
    for (MenuItemImage* button : {btnDaily, btnPlay, btnExtraModes, btnSettings}) {
        button->setPositionY(button->getPositionY() + kButtonsY * taller);
    }
    layoutH_ = H;
}

void Title::onScreenWillRotate() { showRotationCover(this); }
