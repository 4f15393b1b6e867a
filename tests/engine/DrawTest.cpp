// Drawing: the quads a frame emits, sprites (also missing ones), labels and textures.
#include <gtest/gtest.h>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;
using enginetest::FakeTextRasterizer;

TEST(Draw, AFrameSetsTheViewClearsAndDrawsInOrder) {
    EngineTestEnv env(1920, 1080);
    env.addImage("a.png", 100, 100, Color4B{255, 0, 0, 255});
    Scene* s = Scene::create();
    Sprite* back = Sprite::create("a.png");
    Sprite* front = Sprite::create("a.png");
    back->setPosition(Vec2(100, 100));
    front->setPosition(Vec2(120, 120));
    s->addChild(front, 1);
    s->addChild(back, 0);
    env.runScene(s);
    const auto& f = env.renderer.lastFrame();
    EXPECT_EQ(f.view, Size(3414, 1920));
    EXPECT_EQ(f.clear, Color3B::BLACK);
    ASSERT_EQ(f.quads.size(), 2u);
    EXPECT_EQ(f.quads[0].center(), Vec2(100, 100));
    EXPECT_EQ(f.quads[1].center(), Vec2(120, 120));
    EXPECT_EQ(env.renderer.topQuadAt({110, 110})->center(), Vec2(120, 120));
}

TEST(Draw, SpriteQuadCornersTextureCoordinatesColourAndBlend) {
    EngineTestEnv env;
    env.addImage("p.png", 150, 100);
    Scene* s = Scene::create();
    Layer* board = Layer::create();
    board->setPosition(Vec2(640, 960));
    s->addChild(board);
    Sprite* p = Sprite::create("p.png");
    p->setPosition(Vec2(-405, 405));
    p->setScale(0.5f);
    p->setColor(Color3B(200, 100, 50));
    p->setOpacity(125);
    p->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    board->addChild(p);
    env.runScene(s);
    auto quads = env.renderer.lastFrame().quads;
    ASSERT_EQ(quads.size(), 1u);
    const Quad& q = quads[0].quad;
    // lower-left, lower-right, upper-right, upper-left; v = 0 at the image's top row
    EXPECT_FLOAT_EQ(q.corners[0].x, 235 - 37.5f);
    EXPECT_FLOAT_EQ(q.corners[0].y, 1365 - 25);
    EXPECT_FLOAT_EQ(q.corners[2].x, 235 + 37.5f);
    EXPECT_FLOAT_EQ(q.corners[2].y, 1365 + 25);
    EXPECT_EQ(q.corners[0].u, 0);
    EXPECT_EQ(q.corners[0].v, 1);
    EXPECT_EQ(q.corners[2].u, 1);
    EXPECT_EQ(q.corners[2].v, 0);
    EXPECT_EQ(quads[0].color(), (Color4B{200, 100, 50, 125}));
    EXPECT_EQ(quads[0].blend, BlendFunc::ALPHA_PREMULTIPLIED);
    const Image* img = env.renderer.imageOf(quads[0].texture);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 150);
}

TEST(Draw, OpacityDoesNotCascadeAndInvisibleSubtreesAreSkipped) {
    EngineTestEnv env;
    env.addImage("p.png", 10, 10);
    Scene* s = Scene::create();
    Sprite* parent = Sprite::create("p.png");
    Sprite* child = Sprite::create("p.png");
    parent->addChild(child);
    parent->setOpacity(50);
    s->addChild(parent);
    env.runScene(s);
    auto quads = env.renderer.lastFrame().quads;
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color().a, 50);
    EXPECT_EQ(quads[1].color().a, 255);
    parent->setVisible(false);
    env.frame();
    EXPECT_TRUE(env.renderer.lastFrame().quads.empty());
}

TEST(Draw, StretchedWhitePixelBackground) {
    EngineTestEnv env(1920, 1080);
    env.addImage("whitepixel.png", 1, 1);
    Scene* s = Scene::create();
    Size v = env.visibleSize();
    Sprite* bg = Sprite::create("whitepixel.png");
    bg->setPosition(Vec2(v.width / 2, v.height / 2));
    bg->setScale(v.width, v.height);
    bg->setColor(Color3B(30, 40, 50));
    s->addChild(bg);
    env.runScene(s);
    auto b = env.renderer.lastFrame().quads.at(0).bounds();
    EXPECT_EQ(b, Rect(0, 0, 3414, 1920));
    EXPECT_EQ(env.renderer.colorAt({3000, 1800})->r, 30);
}

TEST(Draw, AMissingImageGivesAWorkingEmptySpriteAndOneLogLine) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    Sprite* sp = Sprite::create("nowhere.png");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->getContentSize(), Size(0, 0));
    EXPECT_EQ(env.app.countLogged("nowhere.png"), 1u);
    sp->setPosition(Vec2(10, 10));
    sp->setColor(Color3B(1, 2, 3));
    sp->runAction(ScaleTo::create(0.1f, 2));
    s->addChild(sp);
    env.runScene(s);
    env.step(0.2f);
    EXPECT_EQ(sp->getScale(), 2);
    EXPECT_EQ(sp->getBoundingBox().size, Size(0, 0));
    EXPECT_TRUE(env.renderer.lastFrame().quads.empty());
    // A broken file too.
    env.addFile("broken.png", "not an image");
    EXPECT_EQ(Sprite::create("broken.png")->getContentSize(), Size(0, 0));
    EXPECT_EQ(env.app.countLogged("broken.png"), 1u);
}

TEST(Draw, SetTextureChangesTheImageAndTheSize) {
    EngineTestEnv env;
    env.addImage("a.png", 10, 20);
    env.addImage("b.png", 30, 40);
    Sprite* s = Sprite::create("a.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    s->setTexture("b.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
}

TEST(Draw, TexturesAreCachedByNameAndUploadedOnce) {
    EngineTestEnv env;
    env.addImage("p.png", 8, 8);
    Scene* s = Scene::create();
    for (int i = 0; i < 24; ++i) s->addChild(Sprite::create("p.png"));
    env.runScene(s);
    env.frame();
    EXPECT_EQ(env.images.decodeCount, 1);
    EXPECT_EQ(env.renderer.createdTextures, 1);
    auto quads = env.renderer.lastFrame().quads;
    ASSERT_EQ(quads.size(), 24u);
    for (const auto& q : quads) EXPECT_EQ(q.texture, quads[0].texture);
    EXPECT_EQ(env.director()->getTextureCache()->getTextureForKey("p.png")->getPixelsWide(), 8);
}

TEST(Draw, FlippedSpriteSwapsTextureCoordinates) {
    EngineTestEnv env;
    env.addImage("p.png", 8, 8);
    Scene* s = Scene::create();
    Sprite* p = Sprite::create("p.png");
    p->setFlippedX(true);
    s->addChild(p);
    env.runScene(s);
    const Quad& q = env.renderer.lastFrame().quads.at(0).quad;
    EXPECT_EQ(q.corners[0].u, 1);
    EXPECT_EQ(q.corners[1].u, 0);
}

TEST(Draw, UploadedPixelsAreHeldByTheRendererOnlyAndMadeAgainForANewOne) {
    EngineTestEnv env;
    env.addImage("p.png", 8, 6, Color4B{10, 20, 30, 255});
    Scene* s = Scene::create();
    Sprite* sprite = Sprite::create("p.png");
    Label* label = Label::createWithSystemFont("Hi", "Arial", 20);
    s->addChild(sprite);
    s->addChild(label);
    env.runScene(s);
    EXPECT_FALSE(sprite->getTexture()->holdsPixels());
    EXPECT_FALSE(label->getTexture()->holdsPixels());
    EXPECT_EQ(env.images.decodeCount, 1);
    const size_t rasterised = env.text.requests.size();

    // A new renderer: the file is decoded again and the text rasterised again, the same.
    enginetest::RecordingRenderer next;
    Platform::installRenderer(&next);
    env.frame();
    EXPECT_EQ(env.images.decodeCount, 2);
    EXPECT_EQ(env.text.requests.size(), rasterised + 1);
    ASSERT_EQ(next.lastFrame().quads.size(), 2u);
    const Image* image = next.imageOf(next.lastFrame().quads[0].texture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgba, env.renderer.imageOf(env.renderer.lastFrame().quads[0].texture)->rgba);
    EXPECT_EQ(next.imageOf(next.lastFrame().quads[1].texture)->width, label->getTexture()->getPixelsWide());

    // The file gone by the time a third renderer needs it: one log line, and the sprite
    // draws nothing while the rest goes on.
    env.files.remove("p.png");
    enginetest::RecordingRenderer third;
    Platform::installRenderer(&third);
    env.stepFrames(3);
    EXPECT_EQ(env.app.countLogged("cannot be made again"), 1u);
    EXPECT_EQ(third.lastFrame().quads.size(), 1u);
    Platform::installRenderer(&env.renderer);
}

TEST(Draw, ImagesOnlyTheOldSceneShowedLeaveTheCacheWithIt) {
    for (bool crossFade : {false, true}) {
        EngineTestEnv env;
        env.addImage("old.png", 4, 4);
        env.addImage("both.png", 4, 4);
        env.addImage("new.png", 4, 4);
        Scene* first = Scene::create();
        first->addChild(Sprite::create("old.png"));
        first->addChild(Sprite::create("both.png"));
        env.runScene(first);
        TextureCache* cache = env.director()->getTextureCache();
        ASSERT_EQ(cache->size(), 2u);

        Scene* second = Scene::create();
        second->addChild(Sprite::create("both.png"));
        second->addChild(Sprite::create("new.png"));
        env.director()->replaceScene(crossFade ? static_cast<Scene*>(TransitionCrossFade::create(0.5f, second)) : second);
        env.frame();
        if (crossFade) {
            // Both scenes show during the fade.
            EXPECT_NE(cache->getTextureForKey("old.png"), nullptr) << crossFade;
            env.step(0.6f);
        }
        EXPECT_EQ(cache->getTextureForKey("old.png"), nullptr) << crossFade;
        EXPECT_NE(cache->getTextureForKey("both.png"), nullptr) << crossFade;
        EXPECT_NE(cache->getTextureForKey("new.png"), nullptr) << crossFade;
        EXPECT_EQ(env.images.decodeCount, 3) << crossFade;  // the shared image was not read again
        EXPECT_EQ(env.renderer.textures.size(), 2u) << crossFade;
    }
}

// ---------------------------------------------------------------- labels

TEST(Labels, RasterisedAtTheScreenPixelSizeAndShownInDesignUnits) {
    EngineTestEnv env(600, 900);  // 900 / 1920 pixels per design unit
    const float scale = 900.0f / 1920;
    Label* l = Label::createWithSystemFont("Stage 01", "Arial", 32);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Size size = l->getContentSize();
    ASSERT_EQ(env.text.requests.size(), 1u);
    const TextRequest& r = env.text.requests[0];
    EXPECT_EQ(r.text, "Stage 01");
    EXPECT_EQ(r.font, "Arial");
    EXPECT_FLOAT_EQ(r.pixelSize, 32 * scale);
    EXPECT_EQ(r.wrapWidthPixels, 0);
    float w = 8 * FakeTextRasterizer::charWidth(32 * scale);
    float h = FakeTextRasterizer::lineHeight(32 * scale);
    EXPECT_FLOAT_EQ(size.width, w / scale);
    EXPECT_FLOAT_EQ(size.height, h / scale);
    // Asking again does not rasterise again.
    l->getContentSize();
    EXPECT_EQ(env.text.requests.size(), 1u);
}

TEST(Labels, RasterisedAgainWhenTextFontSizeWrapAlignmentOrScaleChange) {
    EngineTestEnv env;
    Label* l = Label::createWithTTF("message here", "fonts/arial.ttf", 56);
    l->getContentSize();
    EXPECT_EQ(env.text.requests.back().font, "fonts/arial.ttf");
    l->setSystemFontName("Arial");
    l->setSystemFontSize(56);
    l->getContentSize();
    EXPECT_EQ(env.text.requests.back().font, "Arial");
    EXPECT_TRUE(l->isSystemFont());
    size_t n = env.text.requests.size();
    l->setString("message here");  // unchanged
    l->getContentSize();
    EXPECT_EQ(env.text.requests.size(), n);
    l->setString("Skip this puzzle and\ngenerate a new one?");
    l->setAlignment(TextAlign::Center);
    l->setMaxLineWidth(0.85f * 800);
    l->getContentSize();
    EXPECT_EQ(env.text.requests.size(), n + 1);
    EXPECT_EQ(env.text.requests.back().align, TextAlign::Center);
    EXPECT_EQ(env.text.requests.back().wrapWidthPixels, 680);
    env.setFrameSize(640, 960);
    l->getContentSize();
    EXPECT_EQ(env.text.requests.size(), n + 2);
    EXPECT_FLOAT_EQ(env.text.requests.back().pixelSize, 28);
    EXPECT_EQ(env.text.requests.back().wrapWidthPixels, 340);
}

TEST(Labels, WrapsAtTheMaximumLineWidthAlsoWithoutSpaces) {
    EngineTestEnv env;
    Label* l = Label::createWithSystemFont("这是一个没有空格的很长的句子", "Arial", 40);
    l->setLineBreakWithoutSpace(true);
    l->setMaxLineWidth(200);  // 10 characters of 20 px
    Size s = l->getContentSize();
    EXPECT_FLOAT_EQ(s.width, 200);
    EXPECT_FLOAT_EQ(s.height, 2 * FakeTextRasterizer::lineHeight(40));
    l->setWidth(680);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 680);
}

TEST(Labels, DrawnAsOneQuadCentredOnItsPositionWithItsColour) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    Label* l = Label::createWithSystemFont("Back", "Arial", 32);
    l->setPosition(Vec2(640, 960));
    l->setColor(Color3B(211, 211, 211));
    l->setOpacity(175);
    s->addChild(l);
    env.runScene(s);
    auto quads = env.renderer.lastFrame().quads;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].center(), Vec2(640, 960));
    EXPECT_EQ(quads[0].color(), (Color4B{211, 211, 211, 175}));
    EXPECT_EQ(quads[0].bounds().size, l->getContentSize());
}

TEST(Labels, EmptyTextHasNoSizeAndDrawsNothing) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    Label* l = Label::createWithSystemFont("", "Arial", 32);
    s->addChild(l);
    env.runScene(s);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_TRUE(env.renderer.lastFrame().quads.empty());
    l->setString("Please Wait");
    env.frame();
    EXPECT_EQ(env.renderer.lastFrame().quads.size(), 1u);
}

TEST(Labels, LabelTexturesAreReleased) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    Label* l = Label::createWithSystemFont("one", "Arial", 32);
    s->addChild(l);
    env.runScene(s);
    EXPECT_EQ(env.renderer.textures.size(), 1u);
    l->setString("two");
    env.frame();
    EXPECT_EQ(env.renderer.textures.size(), 1u);
    l->removeFromParent();
    env.frame();
    EXPECT_EQ(env.renderer.textures.size(), 0u);
}
