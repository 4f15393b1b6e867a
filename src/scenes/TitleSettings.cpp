// The title's settings panel: the fan of eight buttons beside Settings (the sound, music and
// colour symbols switches, achievements, credits, and the more-games, social and privacy
// pages).
#include <iterator>
#include <string>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/GameConfig.h"
#include "scenes/SceneLayout.h"
#include "scenes/Title.h"
#include "scenes/TitleButtons.h"
#include "ui/GenericMessageBox.h"

using namespace engine;
using namespace title_buttons;

namespace {

// The symbols switch says what it does in a word across the middle of its disc, where the
// disc is widest, under the shapes (drawn high on a disc a little larger than the other
// switches', so that the word fits at the smallest text size that reads on a phone).
constexpr float kSymbolsWordY = 80;
constexpr float kSymbolsWordSize = layout::kSmallTextSize;  // the smallest text that reads on a phone

void addSwitchWord(MenuItemImage* item, const std::string& english) {
    auto* word = Label::createWithSystemFont(LocalString::fromEn(english), "Arial", kSymbolsWordSize);
    word->setAlignment(TextAlign::Center);
    word->setPosition(item->getContentSize().width / 2, kSymbolsWordY);
    item->addChild(word, 1);
}

}  // namespace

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
    btnSymbols = fanButton("btn-symbols-1.png", [this] { toggleSymbols(); });
    addSwitchWord(btnSymbols, "Symbols");
    btnMore = fanButton("btn-more.png", [this] { openMore(); });
    btnSound = fanButton("btn-sound-1.png", [this] { toggleSound(); });
    btnFB = fanButton("btn-fb.png", [this] { openFB(); });
    btnTrophy = fanButton("btn-trophy.png", [this] { openTrophy(); });
    btnPrivacy = fanButton("btn-privacy.png", [this] { openPrivacy(); });
    settingsMenu->addChild(btnCredit, 6);
    settingsMenu->addChild(btnMusic, 5);
    settingsMenu->addChild(btnSymbols, 5);
    settingsMenu->addChild(btnMore, 3);
    settingsMenu->addChild(btnSound, 5);
    settingsMenu->addChild(btnFB, 2);
    settingsMenu->addChild(btnTrophy, 4);
    settingsMenu->addChild(btnPrivacy, 1);

    const DataManager* data = DataManager::getInstance();
    showSwitch(btnSound, "btn-sound", data->soundOn);
    showSwitch(btnMusic, "btn-music", data->musicOn);
    showSwitch(btnSymbols, "btn-symbols", data->symbolsOn);
}

void Title::toggleSettings(bool force) {
    if (busy && !force) return;
    playButtonSound();
    if (modesOpen) toggleModes(true);

    // The symbols switch heads the column of the other two switches, above music.
    const FanItem items[] = {
        {btnSymbols, Vec2(520, 505), 0.0f, 0.0f},
        {btnCredit, Vec2(350, 420), 0.0f, 0.0f},    {btnMusic, Vec2(520, 335), 0.05f, 0.05f},
        {btnMore, Vec2(350, 250), 0.1f, 0.1f},      {btnSound, Vec2(520, 165), 0.15f, 0.15f},
        {btnFB, Vec2(350, 80), 0.2f, 0.2f},         {btnTrophy, Vec2(520, -5), 0.25f, 0.25f},
        {btnPrivacy, Vec2(350, -90), 0.3f, 0.3f},
    };
    if (!settingsOpen) {
        settingsOpen = true;
        mainMenu->runAction(EaseSineOut::create(MoveTo::create(kOpenTime, Vec2(-kPanelShift, 0))));
        openFan(items, static_cast<int>(std::size(items)));
        Director::getInstance()->getKeyFocus()->focus(btnSymbols);  // keys go into the fan, at its top
    } else {
        settingsOpen = false;
        if (!force) mainMenu->runAction(EaseSineOut::create(MoveTo::create(kCloseTime, Vec2(0, 0))));
        closeFan(items, static_cast<int>(std::size(items)), btnSettings, &Title::settingsOpen);
        Director::getInstance()->getKeyFocus()->focus(btnSettings);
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

void Title::toggleSymbols() {
    if (busy || !settingsOpen) return;
    DataManager* data = DataManager::getInstance();
    data->symbolsOn = data->symbolsOn ? 0 : 1;
    data->saveSettings();
    playButtonSound();
    showSwitch(btnSymbols, "btn-symbols", data->symbolsOn);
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
