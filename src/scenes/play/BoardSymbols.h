#pragma once
// The colour symbols on the board, when the player has switched them on: each piece
// carries its colour's symbol at its centre (a child sprite, so it travels and scales
// with the piece), and each coloured target a small mark of the same symbol in its
// top-left corner, drawn over whatever piece sits there.
#include "engine/Engine.h"

namespace board_symbols {

// The name of the symbol sprite among its owner's children.
inline constexpr const char* kName = "symbol";
// A target's mark, against the piece's symbol: smaller, and this far from the target's
// centre on each axis, towards its top-left corner.
inline constexpr float kMarkScale = 0.55f;
inline constexpr float kMarkOffset = 48;

// Whether the player has switched the symbols on.
bool enabled();

// Gives a piece sprite the symbol of colour `code` (replacing one it had); a code that
// is no colour leaves it without.
void putOnPiece(engine::Sprite* piece, int code);
// Gives a target sprite the mark of colour `code`; an empty target has none.
void putOnTarget(engine::Sprite* target, int code);

// The symbol of a piece or target, or null.
engine::Sprite* symbolOf(const engine::Node* owner);
// Shows or hides the symbol of a piece or target by fading it over `seconds`.
void show(engine::Node* owner, bool shown, float seconds);

}  // namespace board_symbols
