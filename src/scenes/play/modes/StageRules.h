#pragma once
// Stage mode: the packaged stages one after the other, each cleared stage saved.
#include "scenes/play/modes/ModeRules.h"

namespace play {

class StageRules : public ModeRules {
public:
    int32_t mode() const override;
    void prepareDirectStart(DataManager& data, int number) const override;
    // Stage 1 has no Back button: its only way back is the phone's back gesture.
    bool showsBack() const override;
    bool showsStageLabel() const override { return true; }
    bool retriesSamePuzzle() const override { return true; }
    void startHints(Game& game) const override;
    void keepAtOnce() const override;
    void finishSolve(Game& game) const override;
    SceneMaker backScene() const override;
    // The next stage, or stage select after every tenth one (and after the last).
    SceneMaker nextAfterSolve() const override;
};

}  // namespace play
