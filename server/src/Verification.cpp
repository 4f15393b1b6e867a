// Decode, a cheap length check, then the replay with the game's move rule.
#include "Verification.h"

#include <vector>

#include "core/MoveRecord.h"

namespace corvanta::scores {

// The first check that fails returns, so score stays 0 unless the verdict is Solved, and refusedAt
// stays -1 unless it is Refused.
Verdict verifySolve(const Grid& borders, const Grid& pieces, int optimum, const std::string& text) {
    Verdict v;
    std::vector<move_record::Move> moves;
    std::string error;
    if (!move_record::decode(text, moves, error)) {
        v.kind = Verdict::Malformed;
        v.message = "the move list is not well formed: " + error;
        return v;
    }
    // With an optimum of 12, a list of 11 moves stops here and one of 12 goes on to the replay.
    if (static_cast<int>(moves.size()) < optimum) {
        v.kind = Verdict::TooShort;
        v.message = "the puzzle cannot be solved in " + std::to_string(moves.size()) + " moves";
        return v;
    }
    const move_record::ReplayResult r = move_record::replay(borders, pieces, moves);
    if (!r.legal) {
        v.kind = Verdict::Refused;
        v.refusedAt = r.refusedAt;
        // refusedAt counts from 0 but the message from 1: index 4 reads as "move 5".
        v.message = "move " + std::to_string(r.refusedAt + 1) + " is refused by the board";
        return v;
    }
    if (!r.solved) {
        v.kind = Verdict::NotSolved;
        v.message = "the moves do not leave the puzzle solved";
        return v;
    }
    v.kind = Verdict::Solved;
    // Never below optimum, as shorter lists returned earlier.
    v.score = static_cast<int>(moves.size());
    return v;
}

}  // namespace corvanta::scores
