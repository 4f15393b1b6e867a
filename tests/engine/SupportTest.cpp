// The test doubles themselves: other suites rely on these behaviours.
#include <gtest/gtest.h>

#include "support/EngineTestEnv.h"

using namespace engine;
using namespace enginetest;

// These tests drive the doubles directly or through the engine and then read back what they
// recorded or returned. The image decoder and text rasterizer stand alone, while the other tests
// build an EngineTestEnv first, after which calls through Platform and Director reach its members.
// A scene has to be running before time is stepped or drawn quads are looked up.
TEST(Support, FakeImagesDecodeFromTheirText) {
    FakeImageDecoder d;
    Image img = d.decode(FakeImageDecoder::encode(3, 2, Color4B{1, 2, 3, 4}));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    // 3 x 2 pixels at 4 bytes each make 24; the assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(img.rgba.size(), 24u);
    EXPECT_EQ(img.rgba[0], 1);
    EXPECT_EQ(img.rgba[23], 4);
    EXPECT_EQ(d.decode("IMG 5 5").rgba[3], 255);
    EXPECT_TRUE(d.decode("PNG").empty());
    EXPECT_TRUE(d.decode("IMG 0 4").empty());
}

TEST(Support, FakeTextSizesFollowTheText) {
    FakeTextRasterizer t;
    TextRequest r;
    r.text = "ab\ncde";
    r.pixelSize = 10;
    Image img = t.rasterize(r);
    EXPECT_EQ(img.width, 15);
    EXPECT_EQ(img.height, 26);
    r.text = "日本語";  // three code points
    img = t.rasterize(r);
    EXPECT_EQ(img.width, 15);
    r.text = "abcdef";
    r.wrapWidthPixels = 10;
    img = t.rasterize(r);
    // Only two 5-pixel characters fit in 10, so the text breaks into three lines.
    EXPECT_EQ(img.width, 10);
    EXPECT_EQ(img.height, 3 * 13);
    r.text = "";
    EXPECT_TRUE(t.rasterize(r).empty());
    // The empty text counts too: a request is recorded even when no image results.
    EXPECT_EQ(t.requests.size(), 4u);
}

TEST(Support, EnvironmentInstallsTheDoubles) {
    EngineTestEnv env;
    env.app.language = "zh";
    EXPECT_EQ(Platform::app().getCurrentLanguageCode(), "zh");
    Platform::store().setIntegerForKey("k", 3);
    Platform::store().flush();
    EXPECT_EQ(env.store.values["k"], 3);
    EXPECT_EQ(env.store.flushCount, 1);
    Platform::audio().playEffect("sfx-th1.mp3", false, 0.85f, 0, 1);
    ASSERT_EQ(env.audio.effects.size(), 1u);
    EXPECT_FLOAT_EQ(env.audio.effects[0].pitch, 0.85f);
    Platform::audio().playBackgroundMusic("sfx-bgm-3.mp3", true);
    EXPECT_TRUE(env.audio.isBackgroundMusicPlaying());
    Platform::kit().submitScore("taeasy", 12);
    EXPECT_TRUE(env.kit.called("submitScore taeasy 12"));
    log("currently playing stage %d", 4);
    EXPECT_TRUE(env.app.logged("currently playing stage 4"));
    env.addFile("s1.dat", "hello");
    EXPECT_EQ(Platform::files().readFile("s1.dat").value_or(""), "hello");
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1280, 1920));
}

TEST(Support, StepRunsExactlyTheGivenTime) {
    EngineTestEnv env;
    env.runScene(Scene::create());
    double start = env.director()->getTotalTime();
    uint64_t frames = env.director()->getTotalFrames();
    env.step(0.165f);
    EXPECT_NEAR(env.director()->getTotalTime() - start, 0.165, 1e-6);
    EXPECT_EQ(env.director()->getTotalFrames() - frames, 10u);  // 9 of 1/60 s and one of 0.015 s
    // Long frames are not shortened: 3 x 0.5 s adds the full 1.5 s to 0.165 s.
    env.stepFrames(3, 0.5f);
    EXPECT_NEAR(env.director()->getTotalTime() - start, 1.665, 1e-6);
}

TEST(Support, RendererFindsQuadsAtAPoint) {
    EngineTestEnv env;
    env.addImage("a.png", 100, 100, Color4B{9, 9, 9, 255});
    Scene* s = Scene::create();
    Sprite* a = Sprite::create("a.png");
    a->setPosition(Vec2(300, 300));
    a->setRotation(45);
    s->addChild(a);
    env.runScene(s);
    EXPECT_TRUE(env.renderer.topQuadAt({300, 300}).has_value());
    // The half diagonal is about 70.7, so 65 above the centre is inside, though the unrotated
    // square would end at y = 350.
    EXPECT_TRUE(env.renderer.topQuadAt({300, 365}).has_value());   // the rotated corner reaches up
    EXPECT_FALSE(env.renderer.topQuadAt({355, 355}).has_value());  // outside the diamond
    EXPECT_EQ(env.renderer.lastFrame().quads.size(), 1u);
}
