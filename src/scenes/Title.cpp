#include "scenes/Title.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/GameConfig.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"
#include "ui/GenericMessageBox.h"

using namespace engine;

namespace {

constexpr float kButtonsX = 253;        // main buttons stand this far from the centre line
constexpr float kButtonsY = -0.225f;    // of H
constexpr float kSecondRowDrop = 182;
constexpr float kCardY = 0.15f;         // of H
constexpr float kBobHeight = 25;
constexpr float kBobTime = 2.15f;
constexpr float kCardSlideTime = 0.65f;
constexpr float kButtonSlideTime = 0.55f;

// An image button with one image for both states; pressed, the selected image is tinted.
MenuItemImage* imageButton(const std::string& image, std::function<void()> action) {
    auto* item = MenuItemImage::create(image, image, [action](Ref*) { action(); });
    if (Sprite* selected = item->getSelectedImage()) selected->setColor(Title::kPressedTint);
    return item;
}

// A fan item: made at (0, 0), scale 0 and hidden.
MenuItemImage* fanButton(const std::string& image, std::function<void()> action) {
    MenuItemImage* item = imageButton(image, std::move(action));
    item->setPosition(0, 0);
    item->setScale(0);
    item->setVisible(false);
    return item;
}

FiniteTimeAction* slide(float delay, float dx, FiniteTimeAction* then = nullptr) {
    auto* move = EaseBackOut::create(MoveBy::create(kButtonSlideTime, Vec2(dx, 0)));
    if (then) return Sequence::create(DelayTime::create(delay), move, then);
    return Sequence::create(DelayTime::create(delay), move);
}

void playButtonSound() { SoundManager::getInstance()->playSFXFor(SFX::Button, 0); }

}  // namespace

Scene* Title::createScene() {
    Scene* scene = Scene::create();
    if (Title* layer = Title::create()) {
        scene->addChild(layer, 0, "sceneLayer");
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
    btnExtraModes = imageButton("btn-extramodes.png", [this] { toggleModes(false); });
    btnExtraModes->setAnchorPoint(Vec2(0, 0.5f));
    btnExtraModes->setPosition(W_ - kButtonsX, rowY - kSecondRowDrop);
    btnSettings = imageButton("btn-settings.png", [this] { toggleSettings(false); });
    btnSettings->setAnchorPoint(Vec2(1, 0.5f));
    btnSettings->setPosition(W_ + kButtonsX, rowY - kSecondRowDrop);
    mainMenu->addChild(btnPlay);
    mainMenu->addChild(btnExtraModes);
    mainMenu->addChild(btnSettings);

    initSettingsLayer();
    initModesLayer();
    return true;
}

void Title::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    animateIn();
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

    runAction(Sequence::create(DelayTime::create(kIntroTime), CallFunc::create([this] { busy = false; })));
}

void Title::animateOut(std::function<void()> callback) {
    if (settingsOpen) toggleSettings(true);
    if (modesOpen) toggleModes(true);

    // The buttons leave by the width of the screen as it is now: after a turn to
    // landscape the width of creation would leave them in sight.
    const float W = layout::visibleSize().width;
    titleCard->runAction(EaseBackIn::create(MoveBy::create(kCardSlideTime, Vec2(0, H_))));
    btnPlay->runAction(slide(0.1f, -W));
    btnExtraModes->runAction(slide(0.2f, -W, CallFunc::create([callback] {
        if (callback) callback();
    })));
    btnSettings->runAction(slide(0.3f, -W));
}

// ---------------------------------------------------------------------------------------
// The two fans

void Title::openFan(const FanItem* items, int count) {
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
    } else {
        modesOpen = false;
        if (!force) mainMenu->runAction(EaseSineOut::create(MoveTo::create(kCloseTime, Vec2(0, 0))));
        closeFan(items, 4, btnExtraModes, &Title::modesOpen);
    }
}

// ---------------------------------------------------------------------------------------
// Mode launches

void Title::launch(std::function<void()> closure) {
    if (busy) return;
    busy = true;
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
            Director::getInstance()->replaceScene(Game::createScene());
        } else {
            Director::getInstance()->replaceScene(StageSelect::createScene());
        }
    });
}

void Title::goTimeAttackMode() {
    launch([] {
        DataManager* data = DataManager::getInstance();
        data->sceneEntry = SceneEntry::TitleToSelect;
        data->mode = GameMode::TimeAttack;
        Director::getInstance()->replaceScene(TimeAttackSelect::createScene());
    });
}

namespace {

std::function<void()> generatedMode(int32_t mode) {
    return [mode] {
        DataManager* data = DataManager::getInstance();
        data->sceneEntry = SceneEntry::TitleToPlay;
        data->curStage = -1;
        data->mode = mode;
        Director::getInstance()->replaceScene(Game::createScene());
    };
}

}  // namespace

void Title::goRandomMode() { launch(generatedMode(GameMode::Endless)); }
void Title::goBlindMode() { launch(generatedMode(GameMode::Blind)); }
void Title::goReBlindMode() { launch(generatedMode(GameMode::ReBlind)); }

// ---------------------------------------------------------------------------------------
// Settings panel

void Title::showSwitch(MenuItemImage* item, const std::string& stem, int value) {
    const std::string image = stem + "-" + std::to_string(value ? 1 : 0) + ".png";
    item->setNormalImage(image);
    item->setSelectedImage(image);
    if (Sprite* selected = item->getSelectedImage()) selected->setColor(kPressedTint);
}

void Title::initSettingsLayer() {
    settingsLayer = Layer::create();
    settingsLayer->setPosition(0, 0);
    btnSettings->addChild(settingsLayer, -1);
    settingsMenu = Menu::create();
    settingsMenu->setPosition(0, 0);
    settingsLayer->addChild(settingsMenu);

    btnCredit = fanButton("btn-credit.png", [this] { showCredit(); });
    btnMusic = fanButton("btn-music-1.png", [this] { toggleMusic(); });
    btnMore = fanButton("btn-more.png", [this] { openMore(); });
    btnSound = fanButton("btn-sound-1.png", [this] { toggleSound(); });
    btnFB = fanButton("btn-fb.png", [this] { openFB(); });
    btnTrophy = fanButton("btn-trophy.png", [this] { openTrophy(); });
    btnPrivacy = fanButton("btn-privacy.png", [this] { openPrivacy(); });
    settingsMenu->addChild(btnCredit, 6);
    settingsMenu->addChild(btnMusic, 5);
    settingsMenu->addChild(btnMore, 3);
    settingsMenu->addChild(btnSound, 5);
    settingsMenu->addChild(btnFB, 2);
    settingsMenu->addChild(btnTrophy, 4);
    settingsMenu->addChild(btnPrivacy, 1);

    const DataManager* data = DataManager::getInstance();
    showSwitch(btnSound, "btn-sound", data->soundOn);
    showSwitch(btnMusic, "btn-music", data->musicOn);
}

void Title::toggleSettings(bool force) {
    if (busy && !force) return;
    playButtonSound();
    if (modesOpen) toggleModes(true);

    const FanItem items[] = {
        {btnCredit, Vec2(350, 420), 0.0f, 0.0f},    {btnMusic, Vec2(520, 335), 0.05f, 0.05f},
        {btnMore, Vec2(350, 250), 0.1f, 0.1f},      {btnSound, Vec2(520, 165), 0.15f, 0.15f},
        {btnFB, Vec2(350, 80), 0.2f, 0.2f},         {btnTrophy, Vec2(520, -5), 0.25f, 0.25f},
        {btnPrivacy, Vec2(350, -90), 0.3f, 0.3f},
    };
    if (!settingsOpen) {
        settingsOpen = true;
        mainMenu->runAction(EaseSineOut::create(MoveTo::create(kOpenTime, Vec2(-kPanelShift, 0))));
        openFan(items, 7);
    } else {
        settingsOpen = false;
        if (!force) mainMenu->runAction(EaseSineOut::create(MoveTo::create(kCloseTime, Vec2(0, 0))));
        closeFan(items, 7, btnSettings, &Title::settingsOpen);
    }
}

void Title::toggleSound() {
    if (busy || !settingsOpen) return;
    SoundManager::getInstance()->toggleSFXVol();
    playButtonSound();
    showSwitch(btnSound, "btn-sound", DataManager::getInstance()->soundOn);
}

void Title::toggleMusic() {
    if (busy || !settingsOpen) return;
    SoundManager::getInstance()->toggleBGMVol();
    playButtonSound();
    showSwitch(btnMusic, "btn-music", DataManager::getInstance()->musicOn);
}

void Title::openTrophy() { Platform::kit().showAchievements(); }

void Title::openPage(const std::string& setting) {
    if (busy || !settingsOpen) return;
    playButtonSound();
    const std::string address = game_config::pageAddress(setting);
    if (address.empty()) return;
    log("settings: opening %s\n", address.c_str());
    if (!Platform::app().openURL(address)) log("settings: could not open %s\n", address.c_str());
}

void Title::openMore() { openPage(game_config::moreGamesPage()); }
void Title::openFB() { openPage(game_config::socialPage()); }
void Title::openPrivacy() { openPage(game_config::privacyPage()); }

void Title::showCredit() {
    if (busy || !settingsOpen) return;
    GenericMessageBox* box = GenericMessageBox::create();
    if (!box) {
        log("Title: the credits box could not be built\n");
        return;
    }
    busy = true;
    box->fullInit(game_config::creditsText(), [this] { busy = false; }, nullptr, true, false);
    addChild(box, 99999);
    box->show();
}

// ---------------------------------------------------------------------------------------
// Orientation

void Title::onScreenRotate(int, int) {
    layout::fillScreen(background, gradient);
    mainLayer->setPosition(layout::visibleCentre());
}

void Title::onScreenWillRotate() { showRotationCover(this); }
