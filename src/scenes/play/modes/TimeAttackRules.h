#pragma once
// Time attack: four fixed puzzles solved in as few moves as possible; a new best is
// saved and sent to the puzzle's leaderboard with the moves that made it.
#include "scenes/play/modes/ModeRules.h"

namespace play {

class TimeAttackRules : public ModeRules {
public:
    int32_t mode() const override;
    void prepareDirectStart(DataManager& data, int number) const override;
    // "Best: 12    Now: 03": the saved best of the difficulty and the count.
    std::string movesText(int moves) const override;
    bool retriesSamePuzzle() const override { return true; }
    // A count below the saved best is the new best: saved and submitted.
    bool recordSolve(Game& game) const override;
    // The notice of a new best or of another try, then time-attack select.
    void finishSolve(Game& game) const override;
    SceneMaker backScene() const override;

    // The difficulty being played (curStage), or -1 when curStage is none of the four.
    static int difficulty();
};

}  // namespace play
