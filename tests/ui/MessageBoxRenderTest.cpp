// The message box drawn by the desktop renderer with the desktop text rasteriser: a long
// Chinese text wraps inside the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextRasterizer.h"
#include "support/EngineTestEnv.h"
#include "ui/GenericMessageBox.h"
#include "ui/GenericMessageBoxSmall.h"

namespace {

using enginetest::EngineTestEnv;

constexpr int kWidth = 640, kHeight = 960;  // half the design size: 0.5 pixel a unit
const engine::Color4B kPanel{30, 40, 120, 255};

struct TextPixels {
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    int brightest = 0;
    int lines = 0;  // bands of rows holding text, split by empty rows
};

// Pixels much redder than the blue panel and the black background are text.
TextPixels findText(const engine::Image& image) {
    TextPixels t;
    bool previousRowHadText = false;
    for (int y = 0; y < image.height; ++y) {
        bool rowHasText = false;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[size_t(4 * (y * image.width + x))];
            if (p[0] <= 100) continue;
            rowHasText = true;
            t.minX = std::min(t.minX, x);
            t.maxX = std::max(t.maxX, x);
            t.minY = std::min(t.minY, y);
            t.maxY = std::max(t.maxY, y);
            t.brightest = std::max<int>(t.brightest, p[0]);
        }
        if (rowHasText && !previousRowHadText) ++t.lines;
        previousRowHadText = rowHasText;
    }
    return t;
}

template <typename Box>
void expectWrappedInsidePanel(const char* panel, int panelWidth, int panelHeight) {
    // Made before the test environment, so that they outlive the textures it frees.
    std::unique_ptr<corvanta::sdl::SdlRenderer> renderer = corvanta::sdl::SdlRenderer::createOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    corvanta::sdl::SdlTextRasterizer text(nullptr, "zh");
    ASSERT_TRUE(text.ready());
    EngineTestEnv env(kWidth, kHeight);
    engine::PlatformServices services{renderer.get(), &text,       &env.audio, &env.store,
                                      &env.files,     &env.images, &env.app,   &env.kit};
    engine::Platform::install(services);
    env.addImage(panel, panelWidth, panelHeight, kPanel);

    engine::Scene* scene = engine::Scene::create();
    env.runScene(scene);
    Box* box = Box::create();
    ASSERT_NE(box, nullptr);
    // No buttons: only the text is bright.
    box->fullInit("将所有颜色棋子滑向同色的点。以最小的步数通关吧！此游戏可以横向或纵向进行。赚取星星，取得成就。",
                  nullptr, nullptr, false, false);
    scene->addChild(box, 99999);
    box->show();
    env.step(0.4f);

    const TextPixels t = findText(renderer->readPixels());
    ASSERT_GE(t.maxX, 0) << "no text drawn";
    const float half = 0.5f;  // pixels per design unit
    const float wrapLeft = kWidth / 2 - half * 0.85f * panelWidth / 2;
    const float wrapRight = kWidth / 2 + half * 0.85f * panelWidth / 2;
    const float panelTop = kHeight / 2 - half * panelHeight / 2;
    const float panelBottom = kHeight / 2 + half * panelHeight / 2;
    EXPECT_GE(t.minX, wrapLeft - 1);
    EXPECT_LE(t.maxX, wrapRight + 1);
    EXPECT_GE(t.minY, panelTop);
    EXPECT_LE(t.maxY, panelBottom);
    EXPECT_GE(t.lines, 2);
    // Lines grow about the label's centre, 100 units above the panel's.
    const float centre = kHeight / 2 - half * 100;
    EXPECT_NEAR((t.minY + t.maxY) / 2.0f, centre, half * 56);
    EXPECT_NEAR(t.brightest, 211, 6);  // the light grey of the text
}

TEST(MessageBoxRender, LongChineseTextWrapsInsideTheLargePanel) {
    expectWrappedInsidePanel<GenericMessageBox>("pop-bg.png", 1000, 900);
}

TEST(MessageBoxRender, LongChineseTextWrapsInsideTheSmallPanel) {
    expectWrappedInsidePanel<GenericMessageBoxSmall>("pop-bg-small.png", 800, 500);
}

}  // namespace
