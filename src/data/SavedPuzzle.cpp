// The saved puzzle's values in the progress store: one integer each under "datp<index>",
// its check value under "datq<index>" (the progress store's check, with a salt of its
// own per index). Index 0 says whether a puzzle is saved.
#include "data/SavedPuzzle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"

namespace saved_puzzle {
namespace {

// The base is odd and the step is 2, so every index gets an odd salt of its own: index 0 uses
// 1299709, index 1 uses 1299711. A stored puzzle passes its checks only while this base stays the
// same.
constexpr int32_t kSaltBase = 1299709;
constexpr int kCells = kBoardSize * kBoardSize;
// The indexes of the values.
constexpr int kSaved = 0, kMode = 1, kStage = 2, kMoves = 3, kStarWorth = 4, kRecordLength = 5;
// With a board of six by six, kCells is 36: the targets take indexes 6 to 41, the pieces 42 to 77,
// and the moves start at 78. The record comes last because its length varies, so it can grow
// without moving another value.
constexpr int kBorders = 6;
constexpr int kPieces = kBorders + kCells;
constexpr int kRecord = kPieces + kCells;

std::string key(const char* stem, int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d", stem, index);
    return buf;
}

int32_t salt(int index) { return kSaltBase + 2 * index; }

// Writes a value and its check as a pair, without flushing: save and clear flush once after their
// last put.
void put(int index, int32_t value) {
    engine::KeyValueStore& store = engine::Platform::store();
    store.setIntegerForKey(key("datp", index), value);
    store.setIntegerForKey(key("datq", index), DataManager::getEncryptedValue(value, salt(index)));
}

// The value at `index`, false when it is missing or fails its check.
bool get(int index, int32_t* value) {
    // The out value is written even when the check fails, so callers must go by the result before
    // using it.
    engine::KeyValueStore& store = engine::Platform::store();
    *value = store.getIntegerForKey(key("datp", index), 0);
    // A missing check value never passes.
    const int32_t wrong = DataManager::getEncryptedValue(*value, salt(index)) ^ 1;
    // Flipping the lowest bit of the expected check gives a default that differs from it, whatever
    // the value is.
    const int32_t check = store.getIntegerForKey(key("datq", index), wrong);
    return DataManager::checkHash(*value, check, salt(index));
}

// One decimal digit per part: row 2, column 4, direction 1 gives 241. This needs the column and
// the direction to stay below 10.
int32_t encodeMove(const move_record::Move& m) { return m.row * 100 + m.col * 10 + m.direction; }

bool decodeMove(int32_t code, move_record::Move* m) {
    // 553 is row 5, column 5, direction 3. The range test alone is not enough: 360 lies within it
    // but decodes to column 6, which the last line refuses.
    if (code < 0 || code > 553) return false;
    m->row = code / 100;
    m->col = code / 10 % 10;
    m->direction = code % 10;
    return m->row < kBoardSize && m->col < kBoardSize && m->direction <= Direction::Down;
}

bool validCode(int32_t code) { return code >= CellCode::NoCell && code <= CellCode::LastColor; }

// Why the puzzle cannot be played, or null when it can.
const char* problemWith(const SavedPuzzle& p) {
    // The tests run in order, since later ones rely on earlier ones: the mode must be found before
    // its numbering is read, and both grids must hold valid codes before a GameLogicManager is
    // built on them.
    const game_tables::Mode* mode = game_tables::findMode(p.mode);
    if (!mode) return "an unknown mode";
    if (!game_tables::validNumber(*mode, p.stage)) {
        return mode->numbering == game_tables::Numbering::Stage ? "no such stage" : "no such difficulty";
    }
    if (p.moves < 0 || p.moves > move_record::kMaxMoves) return "a move count out of range";
    // Only modes that count moves tie the count to the record; in the others the two may differ.
    if (mode->countsMoves && static_cast<size_t>(p.moves) != p.moveRecord.size()) {
        return "a move count that is not its record's";
    }
    if (p.starWorth < 0 || p.starWorth > 9) return "a star worth out of range";
    int cells = 0;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            const int32_t target = p.borders[r][c], piece = p.pieces[r][c];
            if (!validCode(target) || !validCode(piece)) return "a cell code out of range";
            // A position is either on the board in both grids or off it in both, so a piece never
            // stands where there is no target cell.
            if ((target == CellCode::NoCell) != (piece == CellCode::NoCell)) return "grids of two shapes";
            cells += target != CellCode::NoCell;
        }
    }
    if (cells == 0) return "a board without cells";
    if (GameLogicManager(p.borders, p.pieces).isStageCleared()) return "a board already solved";
    return nullptr;
}

}  // namespace

void save(const SavedPuzzle& puzzle) {
    put(kSaved, 1);
    put(kMode, puzzle.mode);
    put(kStage, puzzle.stage);
    put(kMoves, puzzle.moves);
    put(kStarWorth, puzzle.starWorth);
    // load refuses a length above kMaxMoves, so a longer record is cut here to its first kMaxMoves
    // moves.
    const size_t length = std::min(puzzle.moveRecord.size(), static_cast<size_t>(move_record::kMaxMoves));
    put(kRecordLength, static_cast<int32_t>(length));
    for (int i = 0; i < kCells; ++i) {
        put(kBorders + i, puzzle.borders[i / kBoardSize][i % kBoardSize]);
        put(kPieces + i, puzzle.pieces[i / kBoardSize][i % kBoardSize]);
    }
    // A shorter record leaves the tail of a longer earlier one in the store. That tail is never
    // read, because load stops at the stored length.
    for (size_t i = 0; i < length; ++i) put(kRecord + static_cast<int>(i), encodeMove(puzzle.moveRecord[i]));
    engine::Platform::store().flush();
}

std::optional<SavedPuzzle> load() {
    int32_t saved = 0;
    // After clear the marker is a 0 with a valid check, so its value is tested as well as its
    // check.
    if (!get(kSaved, &saved) || saved != 1) return std::nullopt;
    SavedPuzzle p;
    int32_t length = 0;
    // The chain stops at the first failure, and the length is bounded here before it drives the
    // loop over the moves.
    bool ok = get(kMode, &p.mode) && get(kStage, &p.stage) && get(kMoves, &p.moves) &&
              get(kStarWorth, &p.starWorth) && get(kRecordLength, &length) && length >= 0 &&
              length <= move_record::kMaxMoves;
    for (int i = 0; ok && i < kCells; ++i) {
        ok = get(kBorders + i, &p.borders[i / kBoardSize][i % kBoardSize]) &&
             get(kPieces + i, &p.pieces[i / kBoardSize][i % kBoardSize]);
    }
    for (int i = 0; ok && i < length; ++i) {
        int32_t code = 0;
        move_record::Move move;
        ok = get(kRecord + i, &code) && decodeMove(code, &move);
        if (ok) p.moveRecord.push_back(move);
    }
    // The puzzle is judged only when every value was read; otherwise the grids could be half
    // filled.
    const char* problem = ok ? problemWith(p) : "a value that fails its check";
    if (problem) {
        engine::log("store: the saved puzzle is dropped: %s\n", problem);
        clear();
        return std::nullopt;
    }
    return p;
}

void clear() {
    // None saved (or cleared already): no write.
    if (engine::Platform::store().getIntegerForKey(key("datp", kSaved), 0) == 0) return;
    // Only the marker changes. The other values stay in the store, unread, until the next save
    // overwrites them.
    put(kSaved, 0);
    engine::Platform::store().flush();
}

}  // namespace saved_puzzle
