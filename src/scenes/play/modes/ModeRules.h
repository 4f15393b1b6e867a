#pragma once
// The rules of one way to play, as the play scene asks for them: where the board comes
// from, what the heads-up display shows, what a solve records and sends, where a solve, a
// retry and Back lead, and which colours hide. One object per mode, alive for the whole
// run; the play scene takes the one of DataManager::mode when it is built.
#include <cstdint>
#include <string>

#include "data/GameTables.h"

namespace engine {
class Scene;
}
class DataManager;
class Game;
class GameLogicManager;
struct SavedPuzzle;

namespace play {

// What a memory mode shows grey until the right piece sits in the right place.
enum class Hidden { Nothing, Pieces, Targets };

class ModeRules {
public:
    using SceneMaker = engine::Scene* (*)();

    virtual ~ModeRules() = default;

    // The GameMode played by these rules.
    virtual int32_t mode() const = 0;
    // The mode's row in the game's table: its name, board source, numbering, whether it
    // counts moves or earns stars.
    const game_tables::Mode& table() const;
    const char* name() const { return table().name; }  // on the command line

    // --- where the board comes from
    // The board of a new puzzle, owned by the caller. By default GameLogicManager's own,
    // from the board source of the mode's table row: DataManager's stage grids, a
    // generator, or the puzzle of DataManager::dailyDate.
    virtual GameLogicManager* newBoard() const;
    // False while the mode's board is still being made (in slices, frame by frame): the
    // scene then waits with boardWaitText() in the board's place and asks again each frame.
    virtual bool boardReady() const { return true; }
    virtual std::string boardWaitText() const { return {}; }
    // Prepares DataManager as this mode's menu would before it opens the play scene:
    // curStage from `number` where the mode is numbered (out of range: logged, the first),
    // the board's file, and the sceneEntry that brings the heads-up display in as usual.
    virtual void prepareDirectStart(DataManager& data, int number) const = 0;

    // --- what the heads-up display shows
    virtual bool showsBack() const { return true; }        // the Back button
    virtual bool showsStageLabel() const { return false; }  // "Stage 07"
    bool earnsStars() const { return table().earnsStars; }  // the star meter and the puzzle's stars
    // Moves are counted, shown in the moves label and recorded move by move.
    bool countsMoves() const { return table().countsMoves; }
    // The moves label's text for a count.
    virtual std::string movesText(int moves) const;
    // The retry button starts the same puzzle again; otherwise it is a skip button that
    // asks first and then plays a new board.
    virtual bool retriesSamePuzzle() const { return false; }
    virtual Hidden hides() const { return Hidden::Nothing; }
    // The hint of the mode's first puzzles, when the board has come in.
    virtual void startHints(Game& /*game*/) const {}

    // --- what a solve records and sends
    // Kept the moment the solve lands, even while the scene is busy with something else
    // (a cleared stage).
    virtual void keepAtOnce() const {}
    // What the solve earns beyond the scene (a new best, stars), recorded, saved and sent.
    // Returns whether it was a new best.
    virtual bool recordSolve(Game& /*game*/) const { return false; }
    // The end of a solved puzzle, as the player sees it: a notice, the stars, the board
    // leaving for the next puzzle. Records what the solve earns.
    virtual void finishSolve(Game& game) const = 0;

    // --- where it leads
    // Back: the screen the mode came from.
    virtual SceneMaker backScene() const = 0;
    // After a solved board has left the screen.
    virtual SceneMaker nextAfterSolve() const;

    // --- a puzzle kept for a later run
    // The number a saved puzzle keeps beside its mode (curStage by default).
    virtual int32_t savedNumber() const;
    // Takes up what a saved puzzle keeps beyond its mode and number (nothing by default).
    virtual void takeUp(const SavedPuzzle& /*saved*/) const {}
};

// The moves label of a best and a count: "Best: 12\t\t\t\tNow: 03".
std::string bestAndNowText(int best, int moves);

// The rules of a GameMode; an unknown mode plays by stage mode's rules.
const ModeRules& modeRules(int32_t mode);
// The rules of a GameMode, or null when there is no such mode.
const ModeRules* findModeRules(int32_t mode);
// The rules named `name` on the command line, or null.
const ModeRules* modeRulesNamed(const std::string& name);

}  // namespace play
