// Window pixels to design units for portrait and landscape frames.
#include <gtest/gtest.h>

#include "platform/sdl/InputMapping.h"

using namespace corvanta::sdl;

TEST(InputMapping, WindowPointsBecomeDesignUnitsWithYUp) {
    struct Case {
        float windowW, windowH;
        float x, y;
        float designX, designY;
    };
    // Portrait 640x960 shows 1280x1920; landscape 960x640 shows 2880x1920.
    const Case cases[] = {
        {640, 960, 0, 0, 0, 1920},       {640, 960, 640, 960, 1280, 0},  {640, 960, 320, 480, 640, 960},
        {640, 960, 100, 900, 200, 120},  {960, 640, 0, 640, 0, 0},       {960, 640, 960, 0, 2880, 1920},
        {960, 640, 480, 160, 1440, 1440}, {1000, 1000, 250, 750, 480, 480},
    };
    for (const Case& c : cases) {
        engine::Size visible = fixedHeightVisibleSize(c.windowW, c.windowH, 1920);
        engine::Vec2 p = windowToDesign(c.x, c.y, c.windowW, c.windowH, visible);
        EXPECT_FLOAT_EQ(p.x, c.designX) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.designY) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
    }
}

TEST(InputMapping, FixedHeightKeepsTheHeightAndRoundsTheWidthUp) {
    EXPECT_EQ(fixedHeightVisibleSize(640, 960, 1920), engine::Size(1280, 1920));
    EXPECT_EQ(fixedHeightVisibleSize(1920, 1080, 1920), engine::Size(3414, 1920));  // 3413.33 up
    EXPECT_EQ(fixedHeightVisibleSize(1080, 1920, 1920), engine::Size(1080, 1920));
    EXPECT_EQ(fixedHeightVisibleSize(0, 0, 1920), engine::Size(0, 1920));
}

TEST(InputMapping, FingersUseTheWholeWindow) {
    engine::Vec2 p = fingerToDesign(0.25f, 0.75f, {1280, 1920});
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 480);
}
