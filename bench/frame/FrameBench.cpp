// One frame of N animated sprites, offscreen (SDL's software renderer into memory) at
// 640 x 960 pixels showing 1280 x 1920 design units, and again at 64 x 96 pixels, where
// filling pixels costs little and what each side does per sprite shows:
//   Engine/N  Director::mainLoop: the actions (a bob up and down and a turn), the scene
//             traversal, one quad a sprite through SdlRenderer, which batches them.
//   Plain/N   the same motion computed in a loop, the same quads written as SDL vertices
//             and sent with one SDL_RenderGeometry call to the same kind of renderer.
// Both clear and present the frame. The ratio Engine/Plain is what the engine costs.
// Arguments: sprites, frame width in pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"
#include "support/TestDoubles.h"

namespace {

using namespace engine;

constexpr float kDesignW = 1280, kDesignH = 1920;
constexpr int kSide = 150;              // the piece image, in pixels = design units
constexpr float kBob = 60, kBobTime = 0.6f, kTurnTime = 2.0f;
constexpr float kDt = 1.0f / 60;

// A rounded square like the game's pieces: white, transparent corners.
Image pieceImage() {
    Image im{kSide, kSide, std::vector<uint8_t>(static_cast<size_t>(kSide) * kSide * 4, 255)};
    const float r = 36, c = kSide / 2.0f - r;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float dx = std::max(0.0f, std::fabs(x + 0.5f - kSide / 2.0f) - c);
            float dy = std::max(0.0f, std::fabs(y + 0.5f - kSide / 2.0f) - c);
            float d = std::sqrt(dx * dx + dy * dy) - r;
            im.rgba[(static_cast<size_t>(y) * kSide + x) * 4 + 3] = static_cast<uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
        }
    return im;
}

// Where sprite i starts, and its colour: spread over the screen.
Vec2 startOf(int i, int n) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(n * kDesignW / kDesignH)));
    const int rows = (n + columns - 1) / columns;
    const int col = i % columns, row = i / columns;
    return {(col + 0.5f) * kDesignW / columns, (row + 0.5f) * (kDesignH - kBob) / rows};
}
Color3B colourOf(int i) {
    static const Color3B colours[] = {{233, 84, 84}, {246, 190, 60}, {72, 180, 110}, {70, 140, 230}};
    return colours[i % 4];
}

void Engine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int kWidth = static_cast<int>(state.range(1)), kHeight = kWidth * 3 / 2;
    auto renderer = corvanta::sdl::SdlRenderer::createOffscreen(kWidth, kHeight);
    enginetest::MapFileAccess files;
    files.add("piece.png", corvanta::sdl::encodePng(pieceImage()));
    corvanta::sdl::SdlImageDecoder images;
    PlatformServices services;
    services.renderer = renderer.get();
    services.files = &files;
    services.images = &images;
    Platform::install(services);
    auto* director = Director::getInstance();
    director->setOpenGLView(GLView::createWithFrameSize("bench", float(kWidth), float(kHeight)));
    director->getOpenGLView()->setDesignResolutionSize(kDesignW, kDesignH, ResolutionPolicy::FIXED_HEIGHT);
    Scene* scene = Scene::create();
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::create("piece.png");
        s->setPosition(startOf(i, n));
        s->setColor(colourOf(i));
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(kBobTime, Vec2(0, kBob)), MoveBy::create(kBobTime, Vec2(0, -kBob)), nullptr)));
        s->runAction(RepeatForever::create(RotateBy::create(kTurnTime, 360)));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->mainLoop(kDt);
    for (auto _ : state) director->mainLoop(kDt);
    state.counters["draw_calls"] = renderer->drawCallsLastFrame();
    state.SetItemsProcessed(state.iterations() * n);
    director->reset();
    Platform::install({});
}

void Plain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int kWidth = static_cast<int>(state.range(1)), kHeight = kWidth * 3 / 2;
    auto renderer = corvanta::sdl::SdlRenderer::createOffscreen(kWidth, kHeight);
    SDL_Renderer* sdl = renderer->sdlRenderer();
    Image im = pieceImage();
    SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    SDL_UpdateTexture(tex, nullptr, im.rgba.data(), kSide * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

    struct Piece {
        Vec2 start;
        SDL_Color colour;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < n; ++i) {
        Color3B c = colourOf(i);
        pieces.push_back({startOf(i, n), SDL_Color{c.r, c.g, c.b, 255}});
    }
    std::vector<SDL_Vertex> vertices(static_cast<size_t>(n) * 4);
    std::vector<int> indices;
    for (int i = 0; i < n; ++i)
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(i * 4 + k);
    const float sx = float(kWidth) / kDesignW, sy = float(kHeight) / kDesignH;
    const float corners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double t = 0;
    for (auto _ : state) {
        t += kDt;
        // The same motion: a bob of kBob up and back, and a clockwise turn.
        const double phase = std::fmod(t, 2 * kBobTime);
        const float bob = static_cast<float>(phase < kBobTime ? kBob * phase / kBobTime
                                                              : kBob * (2 * kBobTime - phase) / kBobTime);
        const float angle = static_cast<float>(std::fmod(t, kTurnTime) / kTurnTime * 2 * M_PI);
        const float c = std::cos(angle), s = std::sin(angle);
        for (int i = 0; i < n; ++i) {
            const Vec2 centre(pieces[i].start.x, pieces[i].start.y + bob);
            for (int k = 0; k < 4; ++k) {
                const float lx = corners[k][0] * kSide, ly = corners[k][1] * kSide;
                // Clockwise on screen with y up.
                const float x = centre.x + lx * c + ly * s, y = centre.y - lx * s + ly * c;
                SDL_Vertex& v = vertices[static_cast<size_t>(i) * 4 + k];
                v.position = {x * sx, kHeight - y * sy};
                v.color = pieces[i].colour;
                v.tex_coord = {uv[k][0], uv[k][1]};
            }
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderPresent(sdl);
    }
    state.SetItemsProcessed(state.iterations() * n);
    SDL_DestroyTexture(tex);
}

}  // namespace

void sizes(benchmark::internal::Benchmark* b) {
    for (int width : {640, 64})
        for (int n : {100, 400, 1600}) b->Args({n, width});
    b->ArgNames({"sprites", "width"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(Engine)->Apply(sizes);
BENCHMARK(Plain)->Apply(sizes);
BENCHMARK_MAIN();
