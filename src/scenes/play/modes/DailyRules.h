#pragma once
// The daily puzzle: one board for everyone on a date, played like time attack (moves
// counted, the date and the fewest possible moves on screen). A solve is recorded for
// the streak and the date's best, sent to the date's board, and shown on a result card;
// Back and the card lead to the daily select screen.
#include "scenes/play/modes/ModeRules.h"

struct CalendarDate;

namespace play {

class DailyRules : public ModeRules {
public:
    int32_t mode() const override;
    // The date is DataManager::dailyDate, set before: curStage -1.
    void prepareDirectStart(DataManager& data, int number) const override;
    // "2026-12-31    Fewest: 41    Now: 07".
    std::string movesText(int moves) const override;
    bool boardReady() const override;
    std::string boardWaitText() const override;
    bool retriesSamePuzzle() const override { return true; }
    // Recorded (streak, the date's best) and sent with the moves that made it, on every
    // solve: the service keeps the best. Returns whether it was a new best for the date.
    bool recordSolve(Game& game) const override;
    struct Recorded {
        bool newBest = false;           // the fewest moves of this date on this device
        bool countedForStreak = false;  // the first solve of today's own puzzle
    };
    static Recorded record(Game& game);
    // The fireworks and the result card; closing it goes to the daily select screen.
    void finishSolve(Game& game) const override;
    SceneMaker backScene() const override;
    // A saved daily puzzle keeps its date as its day number.
    int32_t savedNumber() const override;
    void takeUp(const SavedPuzzle& saved) const override;

    // The player's calendar date now (the daily screens' today: the device's local date,
    // or the one a test sets).
    static CalendarDate today();
};

}  // namespace play
