#pragma once
// EngineTestEnv, the fixture helper that installs the in-memory doubles of every platform
// service (support/TestDoubles.h) and drives the Director frame by frame.
//
//   #include "support/EngineTestEnv.h"
//   TEST(MyScene, Something) {
//       enginetest::EngineTestEnv env;                 // 1280 x 1920 frame, fresh Director
//       env.addImage("piece-3.png", 150, 150);         // a fake PNG of that size
//       env.runScene(MyLayer::createScene());          // runWithScene + one frame
//       env.step(0.5f);                                // 0.5 s in 1/60 s frames
//       env.tap({640, 960});                           // touch down, frame, up, frame
//       EXPECT_EQ(env.audio.effects.size(), 1u);
//   }
//
// Everything is on one thread; EngineTestEnv's destructor resets the Director (scenes
// released, textures purged) and uninstalls the doubles. Touch points are design units,
// y up, as the front end delivers them.
#include <string>

#include "engine/Engine.h"
#include "support/TestDoubles.h"

namespace enginetest {

class EngineTestEnv {
public:
    // Installs the doubles, resets the Director, makes a GLView of the frame size with the
    // game's design resolution 1280 x 1920, fixed height.
    explicit EngineTestEnv(float frameWidth = 1280, float frameHeight = 1920);
    ~EngineTestEnv();
    EngineTestEnv(const EngineTestEnv&) = delete;
    EngineTestEnv& operator=(const EngineTestEnv&) = delete;

    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::Scene* runningScene() const { return director()->getRunningScene(); }
    Size visibleSize() const { return director()->getVisibleSize(); }

    // A fake image file (see FakeImageDecoder) under `name`.
    void addImage(const std::string& name, int width, int height, Color4B color = Color4B{255, 255, 255, 255});
    // A resource file.
    void addFile(const std::string& name, const std::string& bytes) { files.add(name, bytes); }

    // Changes the frame size and sets the design resolution again (no app hooks).
    void setFrameSize(float width, float height);

    // runWithScene (the scene enters at once) and one frame of dt.
    void runScene(engine::Scene* scene, float dt = 1.0f / 60);
    // One frame of dt.
    void frame(float dt = 1.0f / 60);
    // Runs frames of dt until `seconds` have passed: whole frames, then one shorter frame
    // for the remainder (so exactly `seconds` pass).
    void step(float seconds, float dt = 1.0f / 60);
    // Exactly `count` frames of dt.
    void stepFrames(int count, float dt = 1.0f / 60);

    // Touches: each phase is queued and delivered by one frame of dt.
    void press(const Vec2& p, int id = 0, float dt = 1.0f / 60);
    void move(const Vec2& p, int id = 0, float dt = 1.0f / 60);
    void release(const Vec2& p, int id = 0, float dt = 1.0f / 60);
    void cancel(const Vec2& p, int id = 0, float dt = 1.0f / 60);
    // press + release at p (two frames).
    void tap(const Vec2& p, int id = 0, float dt = 1.0f / 60);
    // press at `from`, `moves` moves along the line, release at `to` (one frame each).
    void swipe(const Vec2& from, const Vec2& to, int moves = 3, int id = 0, float dt = 1.0f / 60);

    MapFileAccess files;
    FakeImageDecoder images;
    FakeTextRasterizer text;
    RecordingAudioEngine audio;
    MemoryKeyValueStore store;
    RecordingRenderer renderer;
    RecordingServicesKit kit;
    CapturingApp app;
};

}  // namespace enginetest
