#pragma once
// A puzzle in progress, kept in the progress store so that it outlives the process: a
// phone's browser that discards the page in the background, a closed window. Each value
// is stored with its check value, as the rest of the progress is; a puzzle whose values
// fail their checks or do not make a playable board is dropped with one log line.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Board.h"
#include "core/MoveRecord.h"

struct SavedPuzzle {
    int32_t mode = 0;        // GameMode
    int32_t stage = -1;      // curStage: the stage, the time-attack difficulty, or -1
    Grid borders{};          // the targets
    Grid pieces{};           // the pieces where they stand now
    int32_t moves = 0;       // the moves counted (time attack)
    std::vector<move_record::Move> moveRecord;  // time attack: the moves, for the service
    int32_t starWorth = 0;   // endless: the stars the puzzle is worth

    bool operator==(const SavedPuzzle&) const = default;
};

namespace saved_puzzle {

// Stores the puzzle in place of any saved before, and flushes the store.
void save(const SavedPuzzle& puzzle);
// The saved puzzle, or nothing when none is saved. A damaged one is cleared, with one log
// line, and gives nothing.
std::optional<SavedPuzzle> load();
// Forgets the saved puzzle (flushed); nothing when none is saved.
void clear();

}  // namespace saved_puzzle
