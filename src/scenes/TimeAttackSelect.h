#pragma once
// Time-attack select: the four fixed puzzles (easy, medium, hard, very hard) in rows, each
// with its best move count and a button for its leaderboard, under a two-line
// explanation; Back returns to the title.
//
// Once a difficulty or Back has been pressed the scene is leaving: every further press is
// ignored, so one press makes one scene change.
#include <array>
#include <functional>

#include "engine/Engine.h"

class TimeAttackSelect : public engine::Layer {
public:
    static constexpr int kDifficulties = 4;
    static constexpr float kBackRise = 500;

    static engine::Scene* createScene();
    static TimeAttackSelect* create();
    ~TimeAttackSelect() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;  // runs animateIn

    void initButtons();
    void showLBFor(int difficulty);
    void goPlayStage(int difficulty);
    void goTitleScene();
    void animateIn();
    void animateOut(std::function<void()> then);

    void onScreenRotate(int width, int height) override;
    void onScreenWillRotate() override;

    bool isLeaving() const { return leaving_; }

    // The leaderboard of a difficulty: one of service_ids::kTimeAttackBoards, "" for any other.
    static std::string leaderboardName(int difficulty);
    // "EASY   Best: 07" (translated).
    static std::string bestText(int difficulty, int best);

    engine::Sprite* background = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Menu* difficultyMenu = nullptr;
    engine::Menu* controlMenu = nullptr;
    engine::MenuItemImage* btnBack = nullptr;
    engine::Label* lblBack = nullptr;
    engine::Label* lblInfo = nullptr;
    std::array<int, kDifficulties> bestValues{};
    std::array<engine::Label*, kDifficulties> lblBest{};
    std::array<engine::MenuItemImage*, kDifficulties> btnDifficulty{};
    std::array<engine::MenuItemImage*, kDifficulties> btnRank{};

protected:
    TimeAttackSelect() = default;
    friend TimeAttackSelect* engine::createAutoreleased<TimeAttackSelect>();

private:
    void placeBack();
    void placeRows();
    bool leaving_ = false;
    bool entered_ = false;  // the entrance has run (a relayout before it only re-places)
};
