// Encoding, decoding and replaying the moves of a played puzzle.
#include "core/MoveRecord.h"

#include "core/GameLogicManager.h"

namespace move_record {

namespace {
constexpr int kDigitsPerMove = 3;
}

Move undo(const Move& m) {
    switch (m.direction) {
        case Direction::Left: return {m.row, m.col - 1, Direction::Right};
        case Direction::Right: return {m.row, m.col + 1, Direction::Left};
        case Direction::Up: return {m.row - 1, m.col, Direction::Down};
        default: return {m.row + 1, m.col, Direction::Up};
    }
}

std::string encode(const std::vector<Move>& moves) {
    std::string text;
    text.reserve(moves.size() * kDigitsPerMove);
    for (const Move& m : moves) {
        text += static_cast<char>('0' + m.row);
        text += static_cast<char>('0' + m.col);
        text += static_cast<char>('0' + m.direction);
    }
    return text;
}

bool decode(const std::string& text, std::vector<Move>& moves, std::string& error) {
    moves.clear();
    if (text.size() % kDigitsPerMove != 0) {
        error = "the move list has " + std::to_string(text.size()) + " characters, not a multiple of three";
        return false;
    }
    const size_t count = text.size() / kDigitsPerMove;
    if (count > static_cast<size_t>(kMaxMoves)) {
        error = "the move list has " + std::to_string(count) + " moves, more than " + std::to_string(kMaxMoves);
        return false;
    }
    const auto digit = [](char c, int last) { return c >= '0' && c <= '0' + last ? c - '0' : -1; };
    std::vector<Move> decoded;
    decoded.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char* group = text.data() + i * kDigitsPerMove;
        const Move m{digit(group[0], kBoardSize - 1), digit(group[1], kBoardSize - 1), digit(group[2], Direction::Down)};
        if (m.row < 0 || m.col < 0 || m.direction < 0) {
            error = "move " + std::to_string(i + 1) + " (\"" + std::string(group, kDigitsPerMove) +
                    "\") is not a row 0-5, a column 0-5 and a direction 0-3";
            return false;
        }
        decoded.push_back(m);
    }
    moves = std::move(decoded);
    return true;
}

ReplayResult replay(const Grid& borders, const Grid& pieces, const std::vector<Move>& moves) {
    GameLogicManager board(borders, pieces);
    ReplayResult result;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        const int moved = board.moveFrom(m.row, m.col, m.direction);
        // The rule accepts only moves into an empty neighbour on the board; a start spot on
        // a position that is not a cell of the board never comes from a swipe.
        if (moved != m.direction || borders[m.row][m.col] == CellCode::NoCell) {
            result.refusedAt = static_cast<int>(i);
            return result;
        }
    }
    result.legal = true;
    result.solved = board.isStageCleared();
    return result;
}

}  // namespace move_record
