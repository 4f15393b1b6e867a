// The SDL renderer, offscreen with the real software renderer: mapping, textures,
// batching and blend functions checked at pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "TempDir.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"

using namespace corvanta::sdl;
using engine::BlendFunc;
using engine::Color4B;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const engine::Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return {p[0], p[1], p[2]};
}

void expectNear(Rgb got, Rgb want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// An axis-aligned quad over [x0, x1] x [y0, y1] design units, the whole texture.
engine::Quad rect(float x0, float y0, float x1, float y1, Color4B c = {}) {
    engine::Quad q;
    q.corners[0] = {x0, y0, 0, 1, c};
    q.corners[1] = {x1, y0, 1, 1, c};
    q.corners[2] = {x1, y1, 1, 0, c};
    q.corners[3] = {x0, y1, 0, 0, c};
    return q;
}

engine::Image solid(int w, int h, Color4B c) {
    engine::Image im{w, h, {}};
    im.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < im.rgba.size(); i += 4) {
        im.rgba[i] = c.r;
        im.rgba[i + 1] = c.g;
        im.rgba[i + 2] = c.b;
        im.rgba[i + 3] = c.a;
    }
    return im;
}

class Renderer : public ::testing::Test {
protected:
    // 100 x 150 pixels showing 200 x 300 design units: 2 units a pixel.
    void SetUp() override {
        r = SdlRenderer::createOffscreen(100, 150);
        ASSERT_TRUE(r);
        r->setView({200, 300});
    }
    std::unique_ptr<SdlRenderer> r;
};

}  // namespace

TEST_F(Renderer, DesignUnitsMapToPixelsWithYUp) {
    ASSERT_EQ(r->pixelSize(), engine::Size(100, 150));
    r->beginFrame({10, 20, 30});
    r->drawQuad(0, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 40, 60, {255, 0, 0, 255}));        // lower-left
    r->drawQuad(0, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(160, 240, 200, 300, {0, 255, 0, 255}));  // upper-right
    r->endFrame();
    engine::Image im = r->readPixels();
    ASSERT_EQ(im.width, 100);
    ASSERT_EQ(im.height, 150);
    expectNear(pixel(im, 5, 145), {255, 0, 0}, 0, "lower-left quad");
    expectNear(pixel(im, 95, 5), {0, 255, 0}, 0, "upper-right quad");
    expectNear(pixel(im, 50, 75), {10, 20, 30}, 0, "clear colour in the middle");
    expectNear(pixel(im, 25, 145), {10, 20, 30}, 0, "right of the lower-left quad (40 units = 20 px)");
}

TEST_F(Renderer, TexturesKeepTheirOrientationAndAreTintedByTheVertexColour) {
    // 2x2: top row red, green; bottom row blue, white.
    engine::Image im{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    engine::TextureId tex = r->createTexture(im);
    ASSERT_NE(tex, 0u);
    r->beginFrame({0, 0, 0});
    r->drawQuad(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 200, 300));
    r->endFrame();
    engine::Image frame = r->readPixels();
    expectNear(pixel(frame, 10, 10), {255, 0, 0}, 2, "top-left");
    expectNear(pixel(frame, 90, 10), {0, 255, 0}, 2, "top-right");
    expectNear(pixel(frame, 10, 140), {0, 0, 255}, 2, "bottom-left");
    expectNear(pixel(frame, 90, 140), {255, 255, 255}, 2, "bottom-right");

    r->beginFrame({0, 0, 0});
    r->drawQuad(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 200, 300, {255, 128, 0, 255}));
    r->endFrame();
    expectNear(pixel(r->readPixels(), 90, 140), {255, 128, 0}, 2, "white tinted orange");
}

TEST_F(Renderer, ConsecutiveQuadsOfOneTextureAndBlendAreOneCall) {
    engine::TextureId a = r->createTexture(solid(4, 4, {255, 255, 255, 255}));
    engine::TextureId b = r->createTexture(solid(4, 4, {255, 255, 255, 255}));
    struct Case {
        const char* name;
        std::vector<std::pair<engine::TextureId, BlendFunc>> quads;
        int calls;
    };
    const Case cases[] = {
        {"one texture", std::vector<std::pair<engine::TextureId, BlendFunc>>(240, {a, BlendFunc::ADDITIVE}), 1},
        {"alternating textures", {{a, BlendFunc::ADDITIVE}, {b, BlendFunc::ADDITIVE}, {a, BlendFunc::ADDITIVE}}, 3},
        {"two runs", {{a, BlendFunc::ADDITIVE}, {a, BlendFunc::ADDITIVE}, {b, BlendFunc::ADDITIVE}, {b, BlendFunc::ADDITIVE}}, 2},
        {"blend change", {{a, BlendFunc::ALPHA_NON_PREMULTIPLIED}, {a, BlendFunc::ADDITIVE}}, 2},
        {"plain colour", {{0, BlendFunc::ALPHA_NON_PREMULTIPLIED}, {0, BlendFunc::ALPHA_NON_PREMULTIPLIED}}, 1},
    };
    for (const Case& c : cases) {
        r->beginFrame({0, 0, 0});
        for (auto& [tex, blend] : c.quads) r->drawQuad(tex, blend, rect(10, 10, 20, 20));
        r->endFrame();
        EXPECT_EQ(r->drawCallsLastFrame(), c.calls) << c.name;
    }
}

TEST_F(Renderer, BlendFunctionsFollowTheirFormulas) {
    // A half-transparent texel (200, 100, 50, 128) over grey 100.
    engine::TextureId tex = r->createTexture(solid(4, 4, {200, 100, 50, 128}));
    const double a = 128 / 255.0;
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B vertex;
        Rgb expected;
    };
    const Case cases[] = {
        {"alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, {255, 255, 255, 255},
         {int(std::lround(200 * a + 100 * (1 - a))), int(std::lround(100 * a + 100 * (1 - a))),
          int(std::lround(50 * a + 100 * (1 - a)))}},
        {"additive", BlendFunc::ADDITIVE, {255, 255, 255, 255},
         {int(std::lround(100 + 200 * a)), int(std::lround(100 + 100 * a)), int(std::lround(100 + 50 * a))}},
        // (one, one minus src alpha): the colour as it is, plus what shows through.
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, {255, 255, 255, 255},
         {int(std::lround(200 + 100 * (1 - a))), int(std::lround(100 + 100 * (1 - a))),
          int(std::lround(50 + 100 * (1 - a)))}},
        // Premultiplied vertex colour at opacity 0 adds nothing and hides nothing.
        {"premultiplied, transparent", BlendFunc::ALPHA_PREMULTIPLIED, {0, 0, 0, 0}, {100, 100, 100}},
        {"premultiplied, tinted", BlendFunc::ALPHA_PREMULTIPLIED, {128, 255, 255, 255},
         {int(std::lround(200 * 128 / 255.0 + 100 * (1 - a))), int(std::lround(100 + 100 * (1 - a))),
          int(std::lround(50 + 100 * (1 - a)))}},
        {"replace", BlendFunc{engine::BlendFactor::One, engine::BlendFactor::Zero}, {255, 255, 255, 255}, {200, 100, 50}},
    };
    for (const Case& c : cases) {
        r->beginFrame({100, 100, 100});
        r->drawQuad(tex, c.blend, rect(0, 0, 200, 300, c.vertex));
        r->endFrame();
        expectNear(pixel(r->readPixels(), 50, 75), c.expected, 3, c.name);
    }
}

TEST_F(Renderer, DestroyedTexturesDrawNothingAndFramesSurviveAResize) {
    engine::TextureId tex = r->createTexture(solid(2, 2, {0, 0, 255, 255}));
    engine::TextureId gone = r->createTexture(solid(2, 2, {255, 0, 0, 255}));
    r->destroyTexture(gone);
    r->destroyTexture(12345);  // unknown ids are ignored
    EXPECT_EQ(r->createTexture(engine::Image{}), 0u);
    ASSERT_TRUE(r->resizeOffscreen(60, 40));
    r->setView({144, 96});
    r->beginFrame({0, 0, 0});
    r->drawQuad(gone, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 144, 96));
    r->drawQuad(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 72, 96));
    r->endFrame();
    engine::Image im = r->readPixels();
    ASSERT_EQ(im.width, 60);
    ASSERT_EQ(im.height, 40);
    expectNear(pixel(im, 10, 20), {0, 0, 255}, 2, "texture uploaded again after the resize");
    expectNear(pixel(im, 50, 20), {0, 0, 0}, 0, "the destroyed texture drew nothing");
}

TEST_F(Renderer, FramesBecomePngFilesThatDecodeToTheSamePixels) {
    r->beginFrame({0, 0, 0});
    r->drawQuad(0, BlendFunc::ALPHA_NON_PREMULTIPLIED, rect(0, 0, 100, 300, {250, 200, 10, 255}));
    r->endFrame();
    engine::Image frame = r->readPixels();
    TempDir dir;
    ASSERT_TRUE(savePng(frame, dir / "frame.png"));
    std::string bytes = encodePng(frame);
    ASSERT_FALSE(bytes.empty());
    engine::Image back = SdlImageDecoder().decode(bytes);
    ASSERT_EQ(back.width, frame.width);
    ASSERT_EQ(back.height, frame.height);
    EXPECT_EQ(back.rgba, frame.rgba);
    EXPECT_TRUE(SdlImageDecoder().decode("definitely not a png").empty());
    EXPECT_TRUE(SdlImageDecoder().decode("").empty());
}

// After a resize each texture is read back from the old renderer and made again in the new
// one: every texel keeps its colour, and the premultiplied passes made from it afterwards too.
TEST_F(Renderer, TexturesKeepEveryTexelThroughAResize) {
    // 2x2: top row red, green; bottom row blue, half-transparent white.
    engine::Image im{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
    engine::TextureId tex = r->createTexture(im);
    ASSERT_TRUE(r->resizeOffscreen(80, 120));
    for (const BlendFunc& blend : {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ALPHA_PREMULTIPLIED}) {
        r->beginFrame({0, 0, 0});
        r->drawQuad(tex, blend, rect(0, 0, 200, 300));
        r->endFrame();
        const engine::Image frame = r->readPixels();
        const bool premultiplied = blend == BlendFunc::ALPHA_PREMULTIPLIED;
        expectNear(pixel(frame, 5, 5), {255, 0, 0}, 2, "top-left");
        expectNear(pixel(frame, 75, 5), {0, 255, 0}, 2, "top-right");
        expectNear(pixel(frame, 5, 115), {0, 0, 255}, 2, "bottom-left");
        const int white = premultiplied ? 255 : 128;  // over black: the colour as it is, or times alpha
        expectNear(pixel(frame, 75, 115), {white, white, white}, 3, premultiplied ? "premultiplied" : "alpha");
    }
}

// Quads that reach past the drawable are clipped where that changes no pixel, before SDL
// sees them (it would otherwise scale the whole quad into a temporary first). Each case is
// drawn once reaching past the edges and once on a larger frame where it reaches less
// far, and what shows on the small frame must match the larger one pixel for pixel.
TEST(RendererClipping, QuadsReachingPastTheDrawableShowTheSamePixels) {
    // 4x3 texels, each its own colour, some half transparent.
    engine::Image checker{4, 3, {}};
    for (int i = 0; i < 12; ++i)
        checker.rgba.insert(checker.rgba.end(), {uint8_t(40 + 17 * i), uint8_t(250 - 19 * i), uint8_t(90 * (i % 3)),
                                                 uint8_t(i % 2 ? 255 : 140)});
    const engine::Image white = solid(1, 1, {255, 255, 255, 255});
    const engine::Image column{1, 3, {255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 255}};  // one texel wide
    struct Case {
        const char* name;
        const engine::Image* image;  // null: a plain colour
        float x0, y0, x1, y1;        // pixels of the 100 x 150 frame, y up
    };
    const Case cases[] = {
        {"past the left edge", &checker, -61, 20, 89, 110},
        {"past the right edge", &checker, 30, 10, 171, 100},
        {"past the top and bottom", &checker, 10, -37, 70, 199},
        {"past every edge, magnified", &checker, -330, -260, 410, 420},
        {"one texel, past every edge (a cover)", &white, -2450.3f, -2425.6f, 2550.2f, 2575.9f},
        {"one texel wide, past the left and right", &column, -300.5f, 15, 390.25f, 140},
        {"plain colour past two edges", nullptr, -20, 100, 50, 180},
        {"all of it off the frame", &checker, 120, 20, 200, 90},
    };
    const int margin = 200;  // the larger frame reaches this far past each side
    for (const Case& c : cases) {
        auto clipped = SdlRenderer::createOffscreen(100, 150);
        auto larger = SdlRenderer::createOffscreen(100 + 2 * margin, 150 + 2 * margin);
        ASSERT_TRUE(clipped && larger);
        auto draw = [&](SdlRenderer& r, float offset) {
            r.setView(r.pixelSize());
            const engine::TextureId tex = c.image ? r.createTexture(*c.image) : 0;
            r.beginFrame({20, 30, 40});
            r.drawQuad(tex, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                       rect(c.x0 + offset, c.y0 + offset, c.x1 + offset, c.y1 + offset, {200, 220, 255, 230}));
            r.endFrame();
            return r.readPixels();
        };
        const engine::Image a = draw(*clipped, 0);
        const engine::Image b = draw(*larger, float(margin));
        ASSERT_EQ(a.width, 100);
        int differing = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 100; ++x) {
                const Rgb p = pixel(a, x, y), q = pixel(b, x + margin, y + margin);
                if (p.r != q.r || p.g != q.g || p.b != q.b) ++differing;
            }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// A texture of one opaque white texel with ordinary alpha blending is drawn as the plain
// vertex colour (SDL would scale it into a temporary first). The picture must be the one a
// white texture gives: compared with a 2x2 white texture, which is drawn as a texture, for
// every blend function (SDL's plain fills do not follow the others, so they keep the texture).
TEST_F(Renderer, AWhitePixelTextureDrawsTheSamePictureAsAWhiteTexture) {
    const engine::TextureId pixel1 = r->createTexture(solid(1, 1, {255, 255, 255, 255}));
    const engine::TextureId white2 = r->createTexture(solid(2, 2, {255, 255, 255, 255}));
    const BlendFunc blends[] = {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE, BlendFunc::ALPHA_PREMULTIPLIED,
                                {engine::BlendFactor::One, engine::BlendFactor::Zero}};
    for (const BlendFunc& blend : blends) {
        for (Color4B colour : {Color4B{40, 200, 90, 255}, Color4B{250, 20, 130, 100}}) {
            engine::Image pictures[2];
            for (int k = 0; k < 2; ++k) {
                r->beginFrame({60, 70, 80});
                r->drawQuad(k == 0 ? pixel1 : white2, blend, rect(-30, 20, 150, 280, colour));  // scaled, past an edge
                r->endFrame();
                pictures[k] = r->readPixels();
            }
            int worst = 0;
            for (size_t i = 0; i < pictures[0].rgba.size(); ++i)
                if (i % 4 != 3) worst = std::max(worst, std::abs(int(pictures[0].rgba[i]) - int(pictures[1].rgba[i])));
            EXPECT_LE(worst, colour.a == 255 ? 0 : 1)
                << "alpha " << int(colour.a) << ", blend " << int(blend.src) << " " << int(blend.dst);
        }
    }
}
