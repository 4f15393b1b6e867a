// The colour symbols' images and inks: one symbol per colour, and an ink that keeps WCAG's
// 3:1 contrast for graphics on everything the symbol is drawn over.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/ColourSymbols.h"
#include "data/DataManager.h"

namespace {

using engine::Color3B;
namespace cs = colour_symbols;

constexpr double kGraphicsContrast = 3.0;

TEST(ColourSymbols, ContrastRatioFollowsWcag) {
    struct Case {
        Color3B a, b;
        double ratio;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {0, 0, 0}, 21.0},      // either order
        {{106, 120, 255}, {106, 120, 255}, 1.0},  // a colour on itself
        {{118, 118, 118}, {255, 255, 255}, 4.54},  // the grey that just passes 4.5:1 on white
        {{255, 0, 0}, {255, 255, 255}, 4.0},
        {{0, 0, 255}, {0, 0, 0}, 2.44},            // blue weighs least
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(cs::contrastRatio(c.a, c.b), c.ratio, 0.01)
            << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b) << " on " << int(c.b.r) << "," << int(c.b.g)
            << "," << int(c.b.b);
    }
}

TEST(ColourSymbols, EveryColourHasItsOwnSymbolAndNothingElseHasOne) {
    std::set<std::string> images;
    for (int code = cs::kFirstColour; code <= cs::kLastColour; ++code) {
        const std::string image = cs::imageFor(code);
        EXPECT_EQ(image, "symbol-" + std::to_string(code) + ".png");
        images.insert(image);
    }
    EXPECT_EQ(images.size(), 7u);
    for (int code : {-1, 0, 8, 99}) EXPECT_EQ(cs::imageFor(code), "") << code;
}

// On a piece the symbol stands on the piece's own colour. A target's mark stands over
// whatever is under the target's corner: the board's base greys, a piece of any colour,
// a grey hidden piece of blind, and the target's own frame.
TEST(ColourSymbols, InkStandsOutOnThePieceAndUnderEveryTargetMark) {
    std::vector<std::pair<const char*, Color3B>> under = {
        {"base", DataManager::getBaseColor(2, 0)},
        {"base shade 1", DataManager::getBaseColor(2, 1)},
        {"base shade 2", DataManager::getBaseColor(2, 2)},
        {"hidden grey", Color3B(175, 175, 175)},
    };
    for (int code = cs::kFirstColour; code <= cs::kLastColour; ++code) {
        under.emplace_back("piece", DataManager::getPieceColor(code));
    }
    for (int code = cs::kFirstColour; code <= cs::kLastColour; ++code) {
        SCOPED_TRACE("colour " + std::to_string(code));
        const Color3B piece = DataManager::getPieceColor(code);
        const Color3B ink = cs::inkFor(code);
        EXPECT_TRUE(ink == cs::kDarkInk || ink == cs::kLightInk);
        EXPECT_GE(cs::contrastRatio(ink, piece), kGraphicsContrast);
        // The better of the two inks was taken.
        const Color3B other = ink == cs::kDarkInk ? cs::kLightInk : cs::kDarkInk;
        EXPECT_GE(cs::contrastRatio(ink, piece), cs::contrastRatio(other, piece));
        for (const auto& [what, colour] : under) {
            EXPECT_GE(cs::contrastRatio(ink, colour), kGraphicsContrast)
                << "the mark over " << what << " " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
        }
    }
}

}  // namespace
