#pragma once
// The card a solved daily puzzle shows over the play scene: the moves against the fewest
// possible, the world rank for the day among its players (it updates when the service's
// answer arrives, and says the result is waiting to be sent until then), the streak and
// the best streak, a Share button and a Continue button.
//
//   auto* card = DailyResultCard::create({date, moves, best, counted}, [=] { ...go on... });
//   owner->addChild(card, 99999);
//
// The card is modal: it takes every touch, the keys stay on its two buttons, and a back
// press is Continue. Continue runs onClose once, then the card shrinks away.
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "scenes/daily/DailyLinks.h"

struct DailySolveSummary {
    CalendarDate date;
    int moves = 0;
    int best = 0;                   // the fewest moves possible
    bool countedForStreak = false;  // the first solve of today's own puzzle
};

class DailyResultCard : public engine::Layer {
public:
    static DailyResultCard* create(const DailySolveSummary& solve, std::function<void()> onClose);
    ~DailyResultCard() override;
    void onEnter() override;
    void onExit() override;

    void shareResult();
    void close();
    // The rank line again, from what the service has told.
    void refreshRank();

    const DailySolveSummary& summary() const { return solve_; }
    bool isClosing() const { return closing_; }

    engine::Sprite* shade = nullptr;  // dims the play scene behind
    engine::Node* card = nullptr;     // the panel and everything on it
    engine::Sprite* panel = nullptr;
    engine::Label* lblTitle = nullptr;
    engine::Label* lblMoves = nullptr;
    engine::Label* lblBest = nullptr;
    engine::Label* lblRank = nullptr;
    engine::Label* lblStreak = nullptr;
    engine::Label* lblNote = nullptr;
    engine::Label* lblShared = nullptr;  // "Copied" once shared to the clipboard, "Shared" to the share sheet
    engine::Menu* menu = nullptr;
    engine::MenuItemImage* btnShare = nullptr;
    engine::MenuItemImage* btnContinue = nullptr;
    std::string sharedText;  // the last text handed to the share

protected:
    DailyResultCard() = default;
    friend DailyResultCard* engine::createAutoreleased<DailyResultCard>();

private:
    bool build();
    void fitToScreen();

    DailySolveSummary solve_;
    std::function<void()> onClose_;
    bool closing_ = false;
    int rankSubscription_ = 0;
    // False once the card is gone: a share's answer can come after that.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    float cardScale_ = 1;
};
