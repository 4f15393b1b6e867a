#pragma once
// The modes that play generated boards, entered from the title and left back to it:
// endless, blind and re-blind.
#include "scenes/play/modes/ModeRules.h"

namespace play {

class GeneratedRules : public ModeRules {
public:
    // Not numbered: curStage is -1.
    void prepareDirectStart(DataManager& data, int number) const override;
    SceneMaker backScene() const override;
};

// Endless: each solved puzzle's stars fill the meter, which unlocks achievements.
class EndlessRules : public GeneratedRules {
public:
    int32_t mode() const override;
    // The puzzle's stars are added to the saved total and reported.
    bool recordSolve(Game& game) const override;
    // The stars fly into the meter, then the board leaves for a new one.
    void finishSolve(Game& game) const override;
};

// The memory modes: part of the colours grey until the right piece sits in the right
// place. A solve earns nothing to keep; its notice offers another board.
class MemoryRules : public GeneratedRules {
public:
    void finishSolve(Game& game) const override;
};

// Blind: the pieces are grey.
class BlindRules : public MemoryRules {
public:
    int32_t mode() const override;
    Hidden hides() const override { return Hidden::Pieces; }
    void startHints(Game& game) const override;
};

// Re-blind: the targets are grey.
class ReBlindRules : public MemoryRules {
public:
    int32_t mode() const override;
    Hidden hides() const override { return Hidden::Targets; }
    void startHints(Game& game) const override;
};

}  // namespace play
