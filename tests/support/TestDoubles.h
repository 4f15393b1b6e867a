#pragma once
// In-memory doubles of every platform service the engine asks of a front end: files,
// images, text, audio, the key-value store, the renderer, the services kit and the
// application services. Each records what it was asked, for the tests to check. The one
// set for every test, benchmark and fuzz target that runs engine or game code without a
// front end; EngineTestEnv (support/EngineTestEnv.h) installs them all.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace enginetest {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Size;
using engine::Vec2;

// Resource files by name.
class MapFileAccess : public engine::FileAccess {
public:
    void add(const std::string& name, const std::string& bytes) { files[name] = bytes; }
    void remove(const std::string& name) { files.erase(name); }
    std::optional<std::string> readFile(const std::string& name) override;
    bool exists(const std::string& name) override;
    // With `coming` set, whenAllArrived keeps its callbacks until arrive() runs them (a
    // front end that fetches files while the game runs).
    void whenAllArrived(std::function<void()> then) override;
    bool hasEveryFile() const override { return !coming; }
    void arrive();

    std::map<std::string, std::string> files;
    bool coming = false;
    std::vector<std::function<void()>> waiting;
    std::optional<std::string> everyOtherFile;  // when set, what every name not in files holds
    std::vector<std::string> reads;             // every name asked for by readFile, in order
};

// Decodes the text "IMG w h" or "IMG w h r g b a" (channels 0..255, default opaque white)
// into a w x h image of that colour; anything else gives an empty image.
class FakeImageDecoder : public engine::ImageDecoder {
public:
    engine::Image decode(const std::string& bytes) override;
    static std::string encode(int width, int height, Color4B color = Color4B{255, 255, 255, 255});
    int decodeCount = 0;
};

// Deterministic text images: every character (UTF-8 code point; '\t' counts as one) is
// ceil(0.5 x pixelSize) pixels wide, every line ceil(1.25 x pixelSize) high; lines break at
// '\n' and, when wrapWidthPixels > 0, after as many characters as fit. White, opaque.
class FakeTextRasterizer : public engine::TextRasterizer {
public:
    engine::Image rasterize(const engine::TextRequest& request) override;
    static int charWidth(float pixelSize);
    static int lineHeight(float pixelSize);
    std::vector<engine::TextRequest> requests;  // every request, in order
};

class RecordingAudioEngine : public engine::AudioEngine {
public:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
    };
    struct Music {
        std::string file;
        bool loop;
    };
    void playBackgroundMusic(const std::string& file, bool loop) override;
    bool isBackgroundMusicPlaying() const override { return playing; }
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return volume; }
    void pauseBackgroundMusic() override { paused = true; ++pauseCount; }
    void resumeBackgroundMusic() override { paused = false; ++resumeCount; }
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;

    std::vector<Music> music;     // playBackgroundMusic calls
    std::vector<Effect> effects;  // playEffect calls
    std::vector<float> volumes;   // every setBackgroundMusicVolume value
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    int pauseCount = 0, resumeCount = 0;
};

// Integers by key; every call is counted and recorded.
class MemoryKeyValueStore : public engine::KeyValueStore {
public:
    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
    void flush() override;
    bool has(const std::string& key) const { return values.count(key) != 0; }

    std::map<std::string, int> values;
    std::map<std::string, int> flushedValues;  // the values at the last flush
    std::vector<std::string> events;           // "get KEY", "set KEY", "flush", in order
    int flushCount = 0;
    int setCount = 0;
};

// Records every frame's quads. Texture ids start at 1; the image of each is kept.
class RecordingRenderer : public engine::Renderer {
public:
    struct DrawnQuad {
        engine::TextureId texture;
        engine::BlendFunc blend;
        engine::Quad quad;
        // Helpers over the four corners.
        Vec2 center() const;
        engine::Rect bounds() const;  // axis-aligned
        Color4B color() const { return quad.corners[0].color; }
        bool contains(const Vec2& p) const;  // inside the (possibly rotated) quad
    };
    struct Frame {
        Size view;
        Color3B clear;
        std::vector<DrawnQuad> quads;
        bool finished = false;
    };

    engine::Size pixelSize() const override { return pixels; }
    void setView(const engine::Size& designVisibleSize) override { view = designVisibleSize; }
    engine::TextureId createTexture(const engine::Image& image) override;
    void destroyTexture(engine::TextureId id) override;
    void beginFrame(const engine::Color3B& clearColor) override;
    void drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) override;
    void endFrame() override;
    engine::Image readPixels() override;  // an image of pixelSize() in the last clear colour

    // The last finished frame (an empty frame before any).
    const Frame& lastFrame() const;
    // The quads of the last frame that contain p, front-most first.
    std::vector<DrawnQuad> quadsAt(const Vec2& p) const;
    // The front-most quad of the last frame containing p.
    std::optional<DrawnQuad> topQuadAt(const Vec2& p) const;
    // Its vertex colour (tint and opacity), if any quad is there.
    std::optional<Color4B> colorAt(const Vec2& p) const;
    // The quads of the last frame drawn with texture `id`.
    std::vector<DrawnQuad> quadsWithTexture(engine::TextureId id) const;
    const engine::Image* imageOf(engine::TextureId id) const;

    Size pixels{1280, 1920};
    Size view;
    std::vector<Frame> frames;  // every frame begun (kept: the last `keepFrames`)
    size_t keepFrames = 8;
    std::map<engine::TextureId, engine::Image> textures;  // live textures
    int createdTextures = 0, destroyedTextures = 0;
    uint64_t frameCount = 0;

private:
    engine::TextureId nextId_ = 1;
};

class RecordingServicesKit : public engine::ServicesKit {
public:
    void initPlayServices() override { calls.push_back("initPlayServices"); }
    void initRatingPrompt() override { calls.push_back("initRatingPrompt"); }
    void setListener(engine::PlayServicesListener* l) override { listener = l; calls.push_back("setListener"); }
    void signIn() override { calls.push_back("signIn"); }
    void submitScore(const std::string& board, int score) override;
    // Recorded as submitScore is, and its record in `records`.
    void submitScoreWithRecord(const std::string& board, int score, const std::string& record) override;
    void incrementEvent(const std::string& name, int steps) override { events.emplace_back(name, steps); }
    void unlockAchievement(const std::string& name) override;
    void showLeaderboard(const std::string& board) override;
    void showAchievements() override { calls.push_back("showAchievements"); }
    bool called(const std::string& call) const;  // an exact entry of `calls`

    // "submitScore taeasy 12", "unlockAchievement endless20", "showLeaderboard taeasy", ...
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, int>> scores;
    std::vector<std::string> achievements;
    std::vector<std::string> records;                  // of submitScoreWithRecord, in order
    std::vector<std::pair<std::string, int>> events;   // of incrementEvent: name, steps
    engine::PlayServicesListener* listener = nullptr;
};

class CapturingApp : public engine::ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return language; }
    bool openURL(const std::string& url) override { urls.push_back(url); return openURLResult; }
    void writeLog(const std::string& line) override;
    void vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    void setBarColour(const engine::Color3B& colour) override { barColours.push_back(colour); }
    double launchScreenSeconds() override { return launchScreen; }
    // Keeps the text and answers `shareResult` at once.
    void shareText(const std::string& text, engine::ShareDone done = {}) override {
        shared.push_back(text);
        if (done) done(shareResult);
    }
    std::string gameAddress() override { return address; }
    // True when some log line contains `text`.
    bool logged(const std::string& text) const;
    size_t countLogged(const std::string& text) const;

    std::string language = "en";
    bool openURLResult = true;
    double launchScreen = 0;  // what launchScreenSeconds answers
    bool echo = false;  // also print log lines to standard output
    std::vector<std::string> logs;
    std::vector<std::string> urls;
    std::vector<int> vibrations;  // every haptic pulse asked for, in milliseconds
    std::vector<engine::Color3B> barColours;
    std::vector<std::string> shared;  // every text handed to shareText
    engine::ShareResult shareResult = engine::ShareResult::Copied;
    std::string address;              // what gameAddress answers
};

}  // namespace enginetest
