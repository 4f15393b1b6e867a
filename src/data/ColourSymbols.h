#pragma once
// The colour symbols: one shape per piece colour, for players who tell colours apart
// poorly. Each colour's symbol image and the ink it is drawn in, chosen from the palette
// so that the symbol stands out on its piece (WCAG's 3:1 contrast for graphics).
#include <string>

#include "engine/ValueTypes.h"

namespace colour_symbols {

inline constexpr int kFirstColour = 1;
inline constexpr int kLastColour = 7;
inline constexpr engine::Color3B kDarkInk{38, 38, 46};
inline constexpr engine::Color3B kLightInk{255, 255, 255};

// "symbol-<code>.png" for a piece colour, empty for every other code.
std::string imageFor(int code);
// The ink of a colour's symbol: the dark or the light one, whichever stands out more on
// the piece colour.
engine::Color3B inkFor(int code);

// WCAG 2 relative luminance (0 black to 1 white) of an sRGB colour, and the contrast ratio
// of two colours (1 to 21).
double relativeLuminance(const engine::Color3B& colour);
double contrastRatio(const engine::Color3B& a, const engine::Color3B& b);

}  // namespace colour_symbols
