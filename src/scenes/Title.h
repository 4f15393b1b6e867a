#pragma once
// The title: the localised title card over the daily puzzle's button (today's date, and
// a tick once today is solved), Play, Extra Modes (a fan of four mode buttons) and
// Settings (a fan of eight settings buttons). Picking a mode writes the mode and the
// scene-entry code into DataManager and replaces the title with the stage select, the
// time-attack select or the play scene. The settings panel is in TitleSettings.cpp.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "scenes/SceneLayer.h"

class Title : public SceneLayer {
public:
    static constexpr float kIntroTime = 1.15f;   // busy until then
    static constexpr float kLeaveTime = 0.75f;   // animateOut's callback
    static constexpr float kPanelShift = 200;    // the main menu steps aside for a panel
    static constexpr float kOpenTime = 0.175f;
    static constexpr float kCloseTime = 0.15f;
    static constexpr engine::Color3B kPressedTint{200, 200, 200};

    static engine::Scene* createScene();
    static Title* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;  // runs animateIn

    void animateIn();
    // Slides everything out; callback (if any) runs 0.75 s after the start.
    void animateOut(std::function<void()> callback);

    // --- modes panel
    void initModesLayer();
    void toggleModes(bool force);
    void goPlayMode();
    void goTimeAttackMode();
    void goRandomMode();
    void goBlindMode();
    void goReBlindMode();
    // Today's daily puzzle, in one tap.
    void goDailyMode();

    // --- settings panel
    void initSettingsLayer();
    void toggleSettings(bool force);
    void toggleSound();
    void toggleMusic();
    void toggleSymbols();
    void openTrophy();
    void openMore();
    void openFB();
    void openPrivacy();
    void showCredit();

    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    bool busy = true;
    engine::Sprite* background = nullptr;
    engine::Sprite* gradient = nullptr;
    engine::Sprite* titleCard = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Menu* mainMenu = nullptr;
    engine::Layer* settingsLayer = nullptr;
    engine::MenuItemImage* btnPlay = nullptr;
    engine::MenuItemImage* btnExtraModes = nullptr;
    engine::MenuItemImage* btnSettings = nullptr;
    engine::MenuItemImage* btnDaily = nullptr;
    engine::Label* lblDailyTitle = nullptr;  // "Daily puzzle"
    engine::Label* lblDailyDate = nullptr;   // "Dec 31", "Dec 31 · Done"
    engine::Sprite* dailyTick = nullptr;     // shown once today is solved
    engine::Menu* settingsMenu = nullptr;
    engine::MenuItemImage* btnSound = nullptr;
    engine::MenuItemImage* btnMusic = nullptr;
    engine::MenuItemImage* btnSymbols = nullptr;
    engine::MenuItemImage* btnMore = nullptr;
    engine::MenuItemImage* btnFB = nullptr;
    engine::MenuItemImage* btnPrivacy = nullptr;
    engine::MenuItemImage* btnTrophy = nullptr;
    engine::MenuItemImage* btnCredit = nullptr;
    bool settingsOpen = false;
    bool modesOpen = false;
    engine::Menu* modesMenu = nullptr;
    engine::MenuItemImage* btnEndless = nullptr;
    engine::MenuItemImage* btnTimeAttack = nullptr;
    engine::MenuItemImage* btnBlind = nullptr;
    engine::MenuItemImage* btnReBlind = nullptr;

protected:
    Title() = default;
    friend Title* engine::createAutoreleased<Title>();

private:
    // One fan item: where it goes when its panel opens and its delays.
    struct FanItem {
        engine::MenuItemImage* item;
        engine::Vec2 openPosition;
        float openDelay;
        float closeDelay;
    };
    void openFan(const FanItem* items, int count);
    // The daily button steps out of the way of an open fan (whose items open over it).
    void showDailyEntry(bool shown);
    void initDailyEntry(float rowY);
    // The items shrink into the centre of `owner`'s image; each is hidden at the end unless
    // its panel was opened again meanwhile.
    void closeFan(const FanItem* items, int count, engine::MenuItemImage* owner, bool Title::*panelOpen);
    void launch(std::function<void()> closure);
    void openPage(const std::string& setting);
    // Sets both images of a switch to "<stem>-<value>.png".
    void showSwitch(engine::MenuItemImage* item, const std::string& stem, int value);

    bool leaving_ = false;  // a mode was launched: the title slides out
    float W_ = 0, H_ = 0;  // the visible size when the layer was made
    float layoutH_ = 0;    // the visible height the card and the buttons stand for
};
