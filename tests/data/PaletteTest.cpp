// Palette and difficulty labels.
#include <gtest/gtest.h>

#include "data/DataManager.h"

namespace {

using engine::Color3B;

TEST(Palette, PieceColours) {
    // Codes 0 to 7 have colours of their own. The last three cases, on either side of that range
    // and far beyond it, share one dark grey.
    const std::pair<int, Color3B> cases[] = {
        {0, {250, 250, 250}}, {1, {50, 206, 190}},  {2, {255, 81, 80}},  {3, {255, 197, 55}},
        {4, {232, 223, 195}}, {5, {106, 120, 255}}, {6, {182, 112, 255}}, {7, {255, 150, 44}},
        {-1, {55, 55, 55}},   {8, {55, 55, 55}},    {99, {55, 55, 55}},
    };
    for (const auto& [code, colour] : cases) EXPECT_EQ(DataManager::getPieceColor(code), colour) << code;
}

TEST(Palette, BackgroundAndBaseColours) {
    // Indices 0 to 3 are real backgrounds; 4 and -1 show that anything just outside falls back to
    // near black.
    const std::pair<int, Color3B> backgrounds[] = {
        {0, {67, 40, 75}}, {1, {45, 57, 75}}, {2, {53, 74, 59}}, {3, {75, 39, 39}}, {4, {10, 10, 10}}, {-1, {10, 10, 10}},
    };
    for (const auto& [index, colour] : backgrounds) EXPECT_EQ(DataManager::getBGColor(index), colour) << index;
    // Both layers use the same three shades. Index 3 gives the same white as index 0.
    for (int layer : {1, 2}) {
        EXPECT_EQ(DataManager::getBaseColor(layer, 0), Color3B(255, 255, 255));
        EXPECT_EQ(DataManager::getBaseColor(layer, 1), Color3B(233, 233, 233));
        EXPECT_EQ(DataManager::getBaseColor(layer, 2), Color3B(211, 211, 211));
        EXPECT_EQ(DataManager::getBaseColor(layer, 3), Color3B(255, 255, 255));
    }
}

TEST(Palette, DifficultyLabels) {
    const char* labels[] = {"EASY", "MEDIUM", "HARD", "V.HARD"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DataManager::getTALabel(i), labels[i]);
    // One past the end and one before the start both give a text instead of reading outside the
    // labels.
    EXPECT_EQ(DataManager::getTALabel(4), "ERROR");
    EXPECT_EQ(DataManager::getTALabel(-1), "ERROR");
}

}  // namespace
