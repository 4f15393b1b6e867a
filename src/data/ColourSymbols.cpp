/*
 * Names the symbol image of a colour code and picks its ink by comparing how strongly the dark and
 * the light ink contrast with the piece colour, using luminances computed from linearised sRGB
 * channels.
 */
#include "data/ColourSymbols.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"

namespace colour_symbols {

std::string imageFor(int code) {
    if (code < kFirstColour || code > kLastColour) return {};
    return "symbol-" + std::to_string(code) + ".png";
}

engine::Color3B inkFor(int code) {
    const engine::Color3B piece = DataManager::getPieceColor(code);
    return contrastRatio(kDarkInk, piece) >= contrastRatio(kLightInk, piece) ? kDarkInk : kLightInk;
}

namespace {

double linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const engine::Color3B& colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrastRatio(const engine::Color3B& a, const engine::Color3B& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter: black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace colour_symbols
