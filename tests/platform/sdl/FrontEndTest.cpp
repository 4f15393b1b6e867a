// The front end offscreen with the real engine: what a frame shows at known pixels, the
// resize and background protocol, input, and the frame loop with its screenshot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "OffscreenConfig.h"
#include "TempDir.h"
#include "engine/Engine.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"

using namespace corvanta::sdl;
using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb pixelAt(const Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return {p[0], p[1], p[2]};
}

std::string png(int w, int h, Color4B c) {
    Image im{w, h, {}};
    for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), {c.r, c.g, c.b, c.a});
    return encodePng(im);
}

// The application the tests launch: builds whatever scene the test gives it and
// records what the front end calls.
class TestApp : public Application {
public:
    std::function<Scene*()> build = [] { return Scene::create(); };
    std::vector<std::string> calls;
    Size frameAtWillChange, frameAtDidChange, visibleAtDidChange;
    int didChangeWidth = 0, didChangeHeight = 0;

    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        auto* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
        Director::getInstance()->runWithScene(build());
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    void applicationScreenSizeWillChange() override {
        calls.push_back("willChange");
        frameAtWillChange = Director::getInstance()->getOpenGLView()->getFrameSize();
    }
    void applicationScreenSizeDidChange(int w, int h) override {
        calls.push_back("didChange");
        frameAtDidChange = Director::getInstance()->getOpenGLView()->getFrameSize();
        visibleAtDidChange = Director::getInstance()->getVisibleSize();
        didChangeWidth = w;
        didChangeHeight = h;
    }
};

// A 640 x 960 offscreen front end (half a design unit a pixel) with generated images.
class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(resources / "white.png", std::ios::binary) << png(40, 40, {255, 255, 255, 255});
        std::ofstream(resources / "bar.png", std::ios::binary) << png(60, 20, {255, 255, 255, 255});
        std::ofstream(resources / "broken.png", std::ios::binary) << "not an image";
        frontEnd = std::make_unique<SdlFrontEnd>(offscreenConfig(640, 960, data / "corvanta", resources.str()));
        ASSERT_TRUE(frontEnd->start());
    }
    void TearDown() override { frontEnd.reset(); }

    // Launches a scene on a black background and draws one frame.
    Image show(std::function<void(Scene*)> fill) {
        app.build = [fill] {
            Scene* scene = Scene::create();
            fill(scene);
            return scene;
        };
        EXPECT_TRUE(frontEnd->launch(app));
        frontEnd->frame(1.0f / 60);
        return frontEnd->renderer().readPixels();
    }
    // Design units to the pixel of a 640 x 960 frame.
    static std::pair<int, int> px(float x, float y) {
        return {static_cast<int>(std::floor(x / 2)), static_cast<int>(std::floor(960 - y / 2))};
    }
    Rgb at(const Image& im, float x, float y) {
        auto [u, v] = px(x, y);
        return pixelAt(im, u, v);
    }

    TempDir resources, data;
    std::unique_ptr<SdlFrontEnd> frontEnd;
    TestApp app;
};

}  // namespace

TEST_F(FrontEnd, ATintedSpriteShowsItsColourWhereItStands) {
    Image frame = show([](Scene* s) {
        Sprite* sprite = Sprite::create("white.png");
        sprite->setColor({200, 30, 60});
        sprite->setPosition(320, 480);  // 40 x 40 units around it
        s->addChild(sprite);
        Sprite* broken = Sprite::create("broken.png");  // empty, draws nothing
        broken->setPosition(900, 900);
        s->addChild(broken);
    });
    ASSERT_EQ(frame.width, 640);
    EXPECT_EQ(at(frame, 320, 480), (Rgb{200, 30, 60}));
    EXPECT_EQ(at(frame, 305, 495), (Rgb{200, 30, 60}));
    EXPECT_EQ(at(frame, 345, 480), (Rgb{0, 0, 0})) << "right of the sprite";
    EXPECT_EQ(at(frame, 320, 455), (Rgb{0, 0, 0})) << "below the sprite";
    EXPECT_EQ(at(frame, 900, 900), (Rgb{0, 0, 0}));
}

TEST_F(FrontEnd, ARotatedScaledChildIsDrawnWhereItsTransformPutsIt) {
    // A parent at (640, 960) turned 90 degrees clockwise; its child bar (60 x 20, scaled
    // by 2 to 120 x 40) sits 200 units along the parent's x axis, which now points down.
    Image frame = show([](Scene* s) {
        Node* parent = Node::create();
        parent->setPosition(640, 960);
        parent->setRotation(90);
        s->addChild(parent);
        Sprite* bar = Sprite::create("bar.png");
        bar->setColor({40, 220, 90});
        bar->setScale(2);
        bar->setPosition(200, 0);
        parent->addChild(bar);
    });
    const Rgb green{40, 220, 90}, black{0, 0, 0};
    EXPECT_EQ(at(frame, 640, 760), green) << "the bar's centre";
    EXPECT_EQ(at(frame, 640, 760 + 50), green) << "its long side now runs up and down";
    EXPECT_EQ(at(frame, 640, 760 - 50), green);
    EXPECT_EQ(at(frame, 640 + 30, 760), black) << "and it is 40 units wide";
    EXPECT_EQ(at(frame, 640 - 30, 760), black);
    EXPECT_EQ(at(frame, 840, 960), black) << "not where it would be unturned";
}

TEST_F(FrontEnd, ALabelsTextLiesInsideItsBoundingBox) {
    Label* label = nullptr;
    Image frame = show([&](Scene* s) {
        label = Label::createWithSystemFont("Hello, world", "Arial", 80);
        label->setPosition(640, 600);
        s->addChild(label);
    });
    Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 300);
    ASSERT_GT(box.size.height, 60);
    auto [x0, y1] = px(box.getMinX(), box.getMinY());
    auto [x1, y0] = px(box.getMaxX(), box.getMaxY());
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (pixelAt(frame, x, y).r < 128) continue;
            const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(FrontEnd, ChineseAndJapaneseLabelsShowRealGlyphs) {
    // Each character alone at the same place; U+0378 is assigned to nothing (the missing
    // glyph box).
    const char* texts[] = {"你", "好", "こ", "ん", "\xCD\xB8"};
    std::vector<Image> crops;
    for (const char* text : texts) {
        Image frame = show([&](Scene* s) {
            Label* l = Label::createWithSystemFont(text, "Arial", 120);
            l->setPosition(640, 960);
            s->addChild(l);
        });
        Image crop{60, 60, {}};
        int ink = 0;
        for (int y = 450; y < 510; ++y)
            for (int x = 290; x < 350; ++x) {
                Rgb p = pixelAt(frame, x, y);
                crop.rgba.insert(crop.rgba.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), 255});
                ink += p.r > 128;
            }
        EXPECT_GT(ink, 100) << text;
        crops.push_back(crop);
        Director::getInstance()->reset();
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(crops[i].rgba, crops[4].rgba) << texts[i] << " is drawn as a missing glyph";
        for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(crops[i].rgba, crops[j].rgba) << texts[i] << " vs " << texts[j];
    }
}

TEST_F(FrontEnd, AResizeCoversRelaysOutAndRedrawsInTheNewShape) {
    show([](Scene* s) {
        Sprite* sprite = Sprite::create("white.png");
        sprite->setPosition(20, 20);
        s->addChild(sprite);
    });
    frontEnd->resizeFrame(960, 640);
    ASSERT_EQ(app.calls, (std::vector<std::string>{"launched", "willChange", "didChange"}));
    EXPECT_EQ(app.frameAtWillChange, Size(640, 960)) << "the cover goes up over the old frame";
    EXPECT_EQ(app.frameAtDidChange, Size(960, 640));
    EXPECT_EQ(app.visibleAtDidChange, Size(2880, 1920));
    EXPECT_EQ(app.didChangeWidth, 960);
    EXPECT_EQ(app.didChangeHeight, 640);
    frontEnd->resizeFrame(960, 640);  // the same size again changes nothing
    EXPECT_EQ(app.calls.size(), 3u);

    frontEnd->frame(1.0f / 60);
    Image frame = frontEnd->renderer().readPixels();
    ASSERT_EQ(frame.width, 960);
    ASSERT_EQ(frame.height, 640);
    // 640 pixels for 1920 units: the sprite around (20, 20) covers pixel (6, 633).
    EXPECT_EQ(pixelAt(frame, 6, 633), (Rgb{255, 255, 255}));
}

TEST_F(FrontEnd, MinimisingIsTheBackgroundAndRestoringComesBack) {
    show([](Scene*) {});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED,
                       SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}) {
        e.window.event = what;
        frontEnd->handleEvent(e);
    }
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"launched", "background", "foreground", "background", "foreground"}));
    EXPECT_FALSE(frontEnd->inBackground());
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    frontEnd->handleEvent(e);
    EXPECT_TRUE(frontEnd->quitRequested());
}

TEST_F(FrontEnd, MouseAndFingersBecomeTouchesInDesignUnitsWithoutCopies) {
    std::vector<std::pair<std::string, Vec2>> seen;
    show([&](Scene* s) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](Touch* t, Event*) {
            seen.push_back({"began " + std::to_string(t->getID()), t->getLocation()});
            return true;
        };
        listener->onTouchMoved = [&](Touch* t, Event*) { seen.push_back({"moved", t->getLocation()}); };
        listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back({"ended", t->getLocation()}); };
        listener->onTouchCancelled = [&](Touch* t, Event*) { seen.push_back({"cancelled", t->getLocation()}); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, s);
    });
    auto mouse = [&](Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        frontEnd->handleEvent(e);
    };
    auto finger = [&](Uint32 type, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = 3;
        e.tfinger.x = x, e.tfinger.y = y;
        frontEnd->handleEvent(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 160, 240);
    mouse(SDL_MOUSEMOTION, 320, 480);
    mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID);   // a copy of a finger: ignored
    mouse(SDL_MOUSEBUTTONUP, 320, 960);
    finger(SDL_FINGERDOWN, 0.5f, 0.25f, SDL_MOUSE_TOUCHID);  // a copy of the mouse: ignored
    finger(SDL_FINGERDOWN, 0.25f, 0.75f);
    finger(SDL_FINGERUP, 0.25f, 0.5f);
    frontEnd->frame(1.0f / 60);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first, "began 0");
    EXPECT_EQ(seen[0].second, Vec2(320, 1440));
    EXPECT_EQ(seen[1].second, Vec2(640, 960));
    EXPECT_EQ(seen[2].first, "ended");
    EXPECT_EQ(seen[2].second, Vec2(640, 0));
    EXPECT_EQ(seen[3].first.rfind("began ", 0), 0u);
    EXPECT_NE(seen[3].first, "began 0");
    EXPECT_EQ(seen[3].second, Vec2(320, 480));
    EXPECT_EQ(seen[4].second, Vec2(320, 960));

    // A press in progress is cancelled when the window is minimised.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    frontEnd->handleEvent(e);
    Director::getInstance()->startAnimation();  // deliver what is queued
    frontEnd->frame(1.0f / 60);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[6].first, "cancelled");
}

TEST_F(FrontEnd, RunGivesFixedStepsAndWritesTheLastFrame) {
    std::vector<float> steps;
    app.build = [&] {
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create("white.png");
        sprite->setPosition(100, 100);
        sprite->setColor({0, 0, 250});
        scene->addChild(sprite);
        // Moves right by 600 units over 5 frames of 1/60 s.
        sprite->runAction(MoveBy::create(5.0f / 60, Vec2(600, 0)));
        scene->schedule([&](float dt) { steps.push_back(dt); }, "steps");
        return scene;
    };
    TempDir out;
    FrontEndConfig config = frontEnd->config();
    config.frames = 5;
    config.screenshot = out / "shot.png";
    frontEnd.reset();
    frontEnd = std::make_unique<SdlFrontEnd>(config);
    ASSERT_TRUE(frontEnd->start());
    EXPECT_EQ(frontEnd->run(app), 0);
    ASSERT_EQ(steps.size(), 5u);
    for (float dt : steps) EXPECT_FLOAT_EQ(dt, 1.0f / 60);
    std::ifstream in(config.screenshot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image shot = SdlImageDecoder().decode(bytes);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 960);
    EXPECT_EQ(at(shot, 700, 100), (Rgb{0, 0, 250})) << "the sprite at the end of its move";
    EXPECT_EQ(at(shot, 100, 100), (Rgb{0, 0, 0}));

    // A screenshot that cannot be written fails the run.
    config.screenshot = out / "no/such/dir/shot.png";
    frontEnd.reset();
    frontEnd = std::make_unique<SdlFrontEnd>(config);
    ASSERT_TRUE(frontEnd->start());
    EXPECT_EQ(frontEnd->run(app), 1);
}
