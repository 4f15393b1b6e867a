// A stage drawn by the desktop renderer from the packaged images: each piece shows its
// palette colour at its cell centre, each target its frame around it, and the board is
// centred on the screen, in portrait and in landscape.
//
// Set CORVANTA_PLAY_RENDER_DIR to a directory to keep the frames as PNG files.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "PlayTestSupport.h"
#include "data/ColourSymbols.h"
#include "platform/sdl/ResourceFiles.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"

namespace playtest {
namespace {

const char* kTargets =
    ". . . . . ."
    ". 1 2 3 . ."
    ". 5 0 6 . ."
    ". 7 2 0 . ."
    ". . . . . ."
    ". . . . . .";
const char* kPieces =
    ". . . . . ."
    ". 1 3 2 . ."
    ". 0 5 6 . ."
    ". 7 0 2 . ."
    ". . . . . ."
    ". . . . . .";

struct Frame {
    engine::Image image;
    engine::Size visible;
    Color3B at(Vec2 design) const {
        const float sx = float(image.width) / visible.width;
        const float sy = float(image.height) / visible.height;
        const int x = int(design.x * sx);
        const int y = int((visible.height - design.y) * sy);
        const uint8_t* p = &image.rgba[size_t(4 * (y * image.width + x))];
        return Color3B(p[0], p[1], p[2]);
    }
};

// The gradient overlay adds a little light (most near the top of the screen).
bool close(Color3B seen, Color3B expected) {
    auto near = [](int s, int e) { return s >= e - 2 && s <= std::min(255, e + 24); };
    return near(seen.r, expected.r) && near(seen.g, expected.g) && near(seen.b, expected.b);
}

void expectColour(Color3B seen, Color3B expected, const std::string& where) {
    EXPECT_TRUE(close(seen, expected)) << where << ": seen (" << int(seen.r) << ", " << int(seen.g) << ", "
                                       << int(seen.b) << "), expected (" << int(expected.r) << ", " << int(expected.g)
                                       << ", " << int(expected.b) << ")";
}

// Somewhere between two points (a band a few pixels wide) shows the colour.
void expectColourBetween(const Frame& frame, Vec2 from, Vec2 to, Color3B expected, const std::string& where) {
    for (int i = 0; i <= 16; ++i) {
        if (close(frame.at(from + (to - from) * (i / 16.0f)), expected)) return;
    }
    ADD_FAILURE() << where << ": colour not found";
}

void savePng(const engine::Image& image, const std::string& name) {
    const char* dir = std::getenv("CORVANTA_PLAY_RENDER_DIR");
    if (!dir || !*dir) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, 4 * image.width, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    IMG_SavePNG(surface, (std::string(dir) + "/" + name).c_str());
    SDL_FreeSurface(surface);
}

class Render : public ::testing::TestWithParam<engine::Size> {};

TEST_P(Render, StageShowsPiecesAndTargetsCentredOnScreen) {
    const engine::Size frameSize = GetParam();
    // Made before the test environment, so that they outlive the textures it frees.
    auto renderer = corvanta::sdl::SdlRenderer::createOffscreen(int(frameSize.width), int(frameSize.height));
    ASSERT_NE(renderer, nullptr);
    corvanta::sdl::ResourceFiles files(CORVANTA_TEST_RESOURCES);
    ASSERT_TRUE(files.exists("piece-3.png")) << "the packaged resources are built into " << CORVANTA_TEST_RESOURCES;
    corvanta::sdl::SdlImageDecoder images;
    enginetest::EngineTestEnv env(frameSize.width, frameSize.height);
    engine::Platform::install(engine::PlatformServices{renderer.get(), &env.text, &env.audio, &env.store, &files,
                                                       &images, &env.app, &env.kit});

    DataManager* data = DataManager::getInstance();
    data->loadData();
    data->mode = GameMode::Stage;
    data->curStage = 5;
    data->sceneEntry = SceneEntry::StageSelectToPlay;
    data->bgColor = DataManager::getBGColor(2);
    data->borders = grid(kTargets);
    data->pieces = grid(kPieces);
    env.runScene(Game::createScene());
    env.step(1.5f, 0.1f);  // in place and settled (every frame is drawn: few of them)

    auto* game = dynamic_cast<Game*>(env.runningScene()->getChildByName("sceneLayer"));
    ASSERT_NE(game, nullptr);
    Frame frame{renderer->readPixels(), env.visibleSize()};
    ASSERT_EQ(frame.image.width, int(frameSize.width));
    savePng(frame.image, "play-" + std::to_string(int(frameSize.width)) + "x" + std::to_string(int(frameSize.height)) +
                             ".png");

    const Vec2 screenCentre(frame.visible.width / 2, frame.visible.height / 2);
    const Grid b = grid(kTargets);
    const Grid p = grid(kPieces);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            // The used block is rows and columns 1 to 3: its middle cell (2,2) is on the
            // screen centre.
            const Vec2 centre = screenCentre + Vec2(162.0f * (c - 2), -162.0f * (r - 2));
            const std::string cell = std::to_string(r) + "," + std::to_string(c);
            if (p[r][c] > 0) expectColour(frame.at(centre), DataManager::getPieceColor(p[r][c]), "piece " + cell);
            // The target's frame: a ring 55 to 63 units from the cell centre, on every side.
            for (Vec2 side : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
                expectColourBetween(frame, centre + side * 53, centre + side * 65, DataManager::getPieceColor(b[r][c]),
                                    "target " + cell);
            }
        }
    }
    // Around the board: the background.
    expectColour(frame.at(Vec2(40, screenCentre.y)), DataManager::getBGColor(2), "background");
}

// Relative luminance (sRGB) and the contrast ratio of two colours, 1 to 21.
double luminance(Color3B c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(Color3B a, Color3B b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palest piece, beige, on its own beige target in the middle of a white board: the
// piece shows beyond its target's frame, and that edge must stand out from the board.
TEST(PieceEdges, ABeigePieceOnItsTargetHasAnEdgeThatStandsOutFromTheBoard) {
    const char* targets =
        ". . . . . ."
        ". 1 2 3 . ."
        ". 5 4 6 . ."
        ". 7 2 0 . ."
        ". . . . . ."
        ". . . . . .";
    const char* pieces =
        ". . . . . ."
        ". 1 3 2 . ."
        ". 0 4 6 . ."
        ". 7 5 2 . ."
        ". . . . . ."
        ". . . . . .";
    auto renderer = corvanta::sdl::SdlRenderer::createOffscreen(1280, 1920);
    ASSERT_NE(renderer, nullptr);
    corvanta::sdl::ResourceFiles files(CORVANTA_TEST_RESOURCES);
    corvanta::sdl::SdlImageDecoder images;
    enginetest::EngineTestEnv env(1280, 1920);
    engine::Platform::install(engine::PlatformServices{renderer.get(), &env.text, &env.audio, &env.store, &files,
                                                       &images, &env.app, &env.kit});
    DataManager* data = DataManager::getInstance();
    data->loadData();
    data->mode = GameMode::Stage;
    data->curStage = 5;
    data->sceneEntry = SceneEntry::StageSelectToPlay;
    data->bgColor = DataManager::getBGColor(0);
    data->borders = grid(targets);
    data->pieces = grid(pieces);
    env.runScene(Game::createScene());
    env.step(1.5f, 0.1f);
    Frame frame{renderer->readPixels(), env.visibleSize()};
    savePng(frame.image, "beige-piece.png");

    // The middle cell (2,2) stands on the screen centre; the piece there is at 0.875 of
    // its 150 units (edge 65.6 out), its target's frame ends 63 out.
    const Vec2 centre(frame.visible.width / 2, frame.visible.height / 2);
    expectColour(frame.at(centre), DataManager::getPieceColor(4), "the beige piece");
    for (Vec2 side : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
        const Color3B edge = frame.at(centre + side * 64.5f);
        const Color3B board = frame.at(centre + side * 81);  // the base between two cells
        EXPECT_GE(luminance(board), luminance(Color3B(245, 245, 245))) << "the board is white";
        EXPECT_GE(contrast(edge, board), 2.5)
            << "edge (" << int(edge.r) << ", " << int(edge.g) << ", " << int(edge.b) << ") on the board ("
            << int(board.r) << ", " << int(board.g) << ", " << int(board.b) << ")";
    }
}

// A stage drawn at 1280 x 1920 once its board has come to rest, the colour symbols on.
Frame drawStageWithSymbols(const char* targets, const char* pieces) {
    auto renderer = corvanta::sdl::SdlRenderer::createOffscreen(1280, 1920);
    if (!renderer) return {};
    corvanta::sdl::ResourceFiles files(CORVANTA_TEST_RESOURCES);
    corvanta::sdl::SdlImageDecoder images;
    enginetest::EngineTestEnv env(1280, 1920);
    engine::Platform::install(engine::PlatformServices{renderer.get(), &env.text, &env.audio, &env.store, &files,
                                                       &images, &env.app, &env.kit});
    DataManager* data = DataManager::getInstance();
    data->loadData();
    data->symbolsOn = 1;
    data->mode = GameMode::Stage;
    data->curStage = 5;
    data->sceneEntry = SceneEntry::StageSelectToPlay;
    data->bgColor = DataManager::getBGColor(1);
    data->borders = grid(targets);
    data->pieces = grid(pieces);
    env.runScene(Game::createScene());
    env.step(1.5f, 0.1f);
    Frame frame{renderer->readPixels(), env.visibleSize()};
    data->symbolsOn = 0;
    return frame;
}

// Pixels of the symbols' dark ink in a square of the frame (design units).
int inkPixels(const Frame& frame, Vec2 centre, float half) {
    const Color3B ink = colour_symbols::kDarkInk;
    int n = 0;
    for (float y = centre.y - half; y <= centre.y + half; y += 1)
        for (float x = centre.x - half; x <= centre.x + half; x += 1) {
            const Color3B p = frame.at(Vec2(x, y));
            n += std::abs(p.r - ink.r) <= 10 && std::abs(p.g - ink.g) <= 10 && std::abs(p.b - ink.b) <= 10;
        }
    return n;
}

// As drawn: every piece shows its symbol's ink in its middle (a piece on a wrong cell is
// 0.7 of its size, its symbol too), every coloured target its mark in its top-left
// corner, and an empty cell shows no ink.
TEST(SymbolsRender, InkOnEveryPieceAndInTheCornerOfEveryColouredTarget) {
    const char* targets =
        ". . . . . ."
        ". 1 2 3 4 ."
        ". 5 0 6 0 ."
        ". 7 2 0 0 ."
        ". . . . . ."
        ". . . . . .";
    const char* pieces =
        ". . . . . ."
        ". 1 3 2 4 ."
        ". 0 5 6 0 ."
        ". 7 0 2 0 ."
        ". . . . . ."
        ". . . . . .";
    const Frame frame = drawStageWithSymbols(targets, pieces);
    ASSERT_GT(frame.image.width, 0);
    savePng(frame.image, "symbols.png");
    // The used block is rows 1 to 3 and columns 1 to 4: between the columns 2 and 3 of row 2.
    const Vec2 middle(frame.visible.width / 2, frame.visible.height / 2);
    const Grid b = grid(targets), p = grid(pieces);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 4; ++c) {
            const std::string cell = std::to_string(r) + "," + std::to_string(c);
            const Vec2 centre = middle + Vec2(162.0f * (c - 2.5f), -162.0f * (r - 2));
            const int symbol = inkPixels(frame, centre, 24);  // the smallest symbol is 50 across
            if (p[r][c] > 0) {
                EXPECT_GT(symbol, 150) << "piece " << cell;
            } else {
                EXPECT_EQ(symbol, 0) << "empty cell " << cell;
            }
            const int mark = inkPixels(frame, centre + Vec2(-board_symbols::kMarkOffset, board_symbols::kMarkOffset), 18);
            if (b[r][c] > 0) {
                EXPECT_GT(mark, 80) << "target " << cell;
            } else {
                EXPECT_EQ(mark, 0) << "empty target " << cell;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Render, ::testing::Values(engine::Size(1280, 1920), engine::Size(1920, 1080)),
                         [](const auto& info) { return info.param.width < info.param.height ? "portrait" : "landscape"; });

}  // namespace
}  // namespace playtest
