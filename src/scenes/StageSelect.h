#pragma once
// Stage select: the hand-made stages as tiles in columns of ten (group g holds stages
// 10g + 1 at the top to 10g + 10 at the bottom). Only the opened groups are shown, centred
// side by side; cleared stages wear their group's colour and the first uncleared one
// pulses. When every shown stage is cleared an unlock button ("More") opens the next
// group. Back returns to the title.
//
// Once a stage or Back has been pressed the scene is leaving: every further press is
// ignored, so one press makes one scene change.
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "scenes/SceneLayer.h"

class StageSelect : public SceneLayer {
public:
    static constexpr int kGroups = 8;
    static constexpr int kRows = 10;
    static constexpr int kMaxOpenGroups = 6;   // the unlock button stops there
    static constexpr float kRestPitch = 138;   // between tiles at rest
    static constexpr float kStartPitch = 148;  // between tiles waiting off screen
    static constexpr float kLargestRestPitch = 159;  // rows grown for touch stop there
    static constexpr float kBackRise = 500;

    static engine::Scene* createScene();
    static StageSelect* create();
    ~StageSelect() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;  // runs animateIn

    void initStageButtons2();
    // The resting place of a tile (menu coordinates, relative to the screen centre).
    engine::Vec2 getFinalPosition(int group, int row) const;
    // Where a tile waits before it slides in: off the right edge of the screen.
    engine::Vec2 getStartPosition(int group, int row) const;
    // Where a tile's number label waits: one more screen width to the right of its tile.
    engine::Vec2 getLabelStartPosition(int group, int row) const;

    void animateIn();
    void animateOut(std::function<void()> then);
    void animatePingUnlock();
    static float restPitch();
    void checkIfShowUnlockButton();
    void unlockNextLevel();
    void goTitleScene();
    void goPlayStage(int stageNumber);

    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    bool isLeaving() const { return leaving_; }

    int shownGroups = 1;
    std::vector<engine::MenuItemImage*> stageButtons;
    std::vector<engine::Label*> stageLabels;
    engine::Sprite* background = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Menu* stageMenu = nullptr;
    engine::Menu* controlMenu = nullptr;
    engine::MenuItemImage* btnBack = nullptr;
    engine::Label* lblBack = nullptr;
    int earliestUncleared = -1;
    engine::MenuItemImage* btnUnlock = nullptr;
    // The ping running on the unlock button, if any (owned by mainLayer).
    engine::Sprite* unlockPing = nullptr;

protected:
    StageSelect() = default;
    friend StageSelect* engine::createAutoreleased<StageSelect>();

private:
    // The number of groups to show for a stored count: 1 to 8.
    static int groupsToShow(int unlocked);
    void placeControls();
    bool leaving_ = false;
    bool entered_ = false;  // the entrance has run (a relayout before it only re-places)
};
