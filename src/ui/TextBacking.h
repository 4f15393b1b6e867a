#pragma once
// A plate behind a label's text, so that the text reads over whatever passes under it.
// The plate is the label's own child, drawn just before the text: it moves, turns and
// scales with the label, and the label passes its opacity on to it (a label fading in
// brings its plate in with it). A plate of the background's colour is invisible where
// nothing but the background lies under the label; it covers or dims only the art that
// comes in between.
#include <cstdint>

#include "engine/Engine.h"

namespace textbacking {

// Puts a plate of `colour` and `opacity` behind the label's text: its box's width and the
// band its glyphs fill, `margin` larger on each side; returns it (owned by the label).
engine::Sprite* add(engine::Label* label, const engine::Color3B& colour, uint8_t opacity, const engine::Size& margin);

// Sizes the plate to the label's box again, after its text changed. Nothing without a plate.
void fit(engine::Label* label);

}  // namespace textbacking
