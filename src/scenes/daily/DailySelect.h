#pragma once
// The daily select: today's puzzle and the six days before, newest first, each with its
// date, whether it is solved and the player's best against the fewest moves possible,
// under the streak and the best streak. A day starts its puzzle in the play scene; Back
// returns to the title. Days before today count on their day's board, not for the streak.
//
// Once a day or Back has been pressed the scene is leaving: every further press is
// ignored, so one press makes one scene change.
#include <array>
#include <functional>

#include "engine/Engine.h"
#include "scenes/SceneLayer.h"
#include "scenes/daily/DailyLinks.h"

class DailySelect : public SceneLayer {
public:
    static constexpr int kDays = daily::kDaysShown;
    static constexpr float kBackRise = 500;

    static engine::Scene* createScene();
    static DailySelect* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;  // runs animateIn

    void goPlayDay(int index);  // 0 = today
    void goTitleScene();
    void animateIn();
    void animateOut(std::function<void()> then);

    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    bool isLeaving() const { return leaving_; }

    engine::Sprite* background = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Menu* dayMenu = nullptr;
    engine::Menu* controlMenu = nullptr;
    engine::MenuItemImage* btnBack = nullptr;
    engine::Label* lblBack = nullptr;
    engine::Label* lblTitle = nullptr;
    engine::Label* lblStreak = nullptr;
    engine::Label* lblInfo = nullptr;
    std::array<CalendarDate, kDays> days{};  // days[0] is today
    std::array<engine::MenuItemImage*, kDays> btnDay{};
    std::array<engine::Label*, kDays> lblDay{};     // "Today", "Dec 30"
    std::array<engine::Label*, kDays> lblResult{};  // "Solved in 9 · fewest 8"
    std::array<engine::Sprite*, kDays> tick{};      // shown on a solved day
    std::array<int, kDays> bestMoves{};             // the player's, daily::kNotSolved when not solved

protected:
    DailySelect() = default;
    friend DailySelect* engine::createAutoreleased<DailySelect>();

private:
    void placeBack();
    void placeRows();
    // Makes the best possible count of one day that has none shown yet, today's first,
    // one at a time from the end of the entrance, so that the screen comes at once and
    // the solver's time (a few tenths of a second a day) is spread out.
    void fillBestPossible();
    void showResult(int index, int bestPossible);
    bool leaving_ = false;
    bool entered_ = false;  // the entrance has run (a relayout before it only re-places)
};
