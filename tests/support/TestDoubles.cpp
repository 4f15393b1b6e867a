/*
 * Stands in for the engine's platform services with in-memory objects: engine calls are answered
 * from plain containers and noted in lists and counters that a test reads afterwards. An image
 * travels as short text from encode, through the file map, to decode, which turns it into
 * solid-colour pixels that createTexture can keep. Drawing must run beginFrame, drawQuad,
 * endFrame, because the quad queries look only at the newest finished frame. There is no locking,
 * so calls and checks belong on one thread.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/TestDoubles.h"

namespace enginetest {

// ------------------------------------------------------------------ MapFileAccess

std::optional<std::string> MapFileAccess::readFile(const std::string& name) {
    // Noted before the lookup, so names that are not found are listed too.
    reads.push_back(name);
    auto it = files.find(name);
    // Unset, everyOtherFile is nullopt, which reports the file as missing.
    if (it == files.end()) return everyOtherFile;
    return it->second;
}

bool MapFileAccess::exists(const std::string& name) { return everyOtherFile || files.count(name) != 0; }

void MapFileAccess::whenAllArrived(std::function<void()> then) {
    // With nothing coming, the callback runs inside this call, before it returns.
    if (coming) waiting.push_back(std::move(then));
    else then();
}

void MapFileAccess::arrive() {
    coming = false;
    // The list is moved out before any callback runs, so one that sets coming again and registers
    // another adds to the fresh list, not to the one being looped over.
    auto ready = std::move(waiting);
    waiting.clear();
    for (auto& then : ready) then();
}

// ------------------------------------------------------------------ FakeImageDecoder

engine::Image FakeImageDecoder::decode(const std::string& bytes) {
    ++decodeCount;
    engine::Image image;
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0;
    // Bad input returns the still empty image. The 8192 limit keeps the buffer at 256 MiB or less.
    if (!(in >> magic >> w >> h) || magic != "IMG" || w <= 0 || h <= 0 || w > 8192 || h > 8192) return image;
    int c[4] = {255, 255, 255, 255};
    for (int& v : c) {
        int x;
        // A missing or unreadable channel keeps 255, and so do those after it, since the stream
        // stays failed. "IMG 2 2 300 -5" gives 255, 0, 255, 255.
        if (in >> x) v = std::clamp(x, 0, 255);
    }
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        for (int k = 0; k < 4; ++k) image.rgba[i + size_t(k)] = uint8_t(c[k]);
    }
    return image;
}

std::string FakeImageDecoder::encode(int width, int height, Color4B color) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "IMG %d %d %d %d %d %d", width, height, color.r, color.g, color.b, color.a);
    return buf;
}

// ------------------------------------------------------------------ FakeTextRasterizer

int FakeTextRasterizer::charWidth(float pixelSize) { return std::max(1, int(std::ceil(0.5f * pixelSize))); }

// Size 30 gives 37.5, rounded up to 38; the floor of 1 keeps a size of zero from giving an empty
// line.
int FakeTextRasterizer::lineHeight(float pixelSize) { return std::max(1, int(std::ceil(1.25f * pixelSize))); }

engine::Image FakeTextRasterizer::rasterize(const engine::TextRequest& request) {
    requests.push_back(request);
    engine::Image image;
    if (request.text.empty()) return image;
    const int cw = charWidth(request.pixelSize);
    // At size 30 a character is 15 wide, so a wrap width of 100 holds 6. A width below one
    // character still takes one per line, and 1 << 30 in effect means no wrapping.
    const int perLine = request.wrapWidthPixels > 0 ? std::max(1, request.wrapWidthPixels / cw) : 1 << 30;
    int lines = 1, current = 0, widest = 0;
    for (size_t i = 0; i < request.text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(request.text[i]);
        if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
        if (ch == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // The break waits for the next character, so a line filled exactly adds no empty line:
        // with 6 per line, 12 characters make 2 lines, not 3.
        if (current == perLine) {
            ++lines;
            current = 0;
        }
        ++current;
        widest = std::max(widest, current);
    }
    // Text of newlines alone has widest 0 and still gets a width of 1.
    image.width = std::max(1, widest * cw);
    image.height = lines * lineHeight(request.pixelSize);
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 255);
    return image;
}

// ------------------------------------------------------------------ RecordingAudioEngine

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    music.push_back(Music{file, loop});
    playing = true;
    paused = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float v) {
    volume = v;
    volumes.push_back(v);
}

void RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    effects.push_back(Effect{file, loop, pitch, pan, gain});
}

// ------------------------------------------------------------------ MemoryKeyValueStore

int MemoryKeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    // Reads of absent keys are recorded as well; the default is returned but not stored.
    events.push_back("get " + key);
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void MemoryKeyValueStore::setIntegerForKey(const std::string& key, int value) {
    events.push_back("set " + key);
    values[key] = value;
    ++setCount;
}

void MemoryKeyValueStore::flush() {
    events.push_back("flush");
    ++flushCount;
    // A full copy, so values set later differ from it until the next flush.
    flushedValues = values;
}

// ------------------------------------------------------------------ RecordingRenderer

Vec2 RecordingRenderer::DrawnQuad::center() const {
    Vec2 c;
    for (const auto& v : quad.corners) c += Vec2(v.x, v.y);
    return c * 0.25f;
}

engine::Rect RecordingRenderer::DrawnQuad::bounds() const {
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    for (const auto& v : quad.corners) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

bool RecordingRenderer::DrawnQuad::contains(const Vec2& p) const {
    // Inside a convex quad: the same side of all four edges (either winding).
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& a = quad.corners[i];
        const auto& b = quad.corners[(i + 1) % 4];
        // The cross product's sign tells on which side of edge a-b the point lies. Within 1e-4 of
        // zero it counts for neither side, so points on an edge are inside. The corners must
        // follow the outline in order.
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 1e-4f) ++pos;
        if (cross < -1e-4f) ++neg;
    }
    if (pos && neg) return false;
    // For a quad shrunk to a point every cross product is zero, which would pass as inside; the
    // size check rejects it.
    return bounds().size.width > 0 && bounds().size.height > 0;
}

engine::TextureId RecordingRenderer::createTexture(const engine::Image& image) {
    // Ids only grow, so a destroyed texture's id is not handed out again.
    engine::TextureId id = nextId_++;
    textures[id] = image;
    ++createdTextures;
    return id;
}

void RecordingRenderer::destroyTexture(engine::TextureId id) {
    textures.erase(id);
    ++destroyedTextures;
}

void RecordingRenderer::beginFrame(const engine::Color3B& clearColor) {
    Frame f;
    f.view = view;
    f.clear = clearColor;
    frames.push_back(std::move(f));
    // With keepFrames at 8, the ninth frame pushes out the first. It must be at least 1, as
    // drawQuad adds to the last frame.
    if (frames.size() > keepFrames) frames.erase(frames.begin());
}

void RecordingRenderer::drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) {
    // A quad drawn before any frame was begun gets a black one to go in.
    if (frames.empty()) beginFrame(engine::Color3B::BLACK);
    frames.back().quads.push_back(DrawnQuad{texture, blend, quad});
}

void RecordingRenderer::endFrame() {
    if (!frames.empty()) frames.back().finished = true;
    ++frameCount;
}

engine::Image RecordingRenderer::readPixels() {
    engine::Image image;
    image.width = int(pixels.width);
    image.height = int(pixels.height);
    // Quads are not rasterized: every pixel is the clear colour, opaque.
    const Frame& f = lastFrame();
    image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = f.clear.r;
        image.rgba[i + 1] = f.clear.g;
        image.rgba[i + 2] = f.clear.b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

const RecordingRenderer::Frame& RecordingRenderer::lastFrame() const {
    // Static, so the returned reference stays valid. A reference to a recorded frame lasts only
    // until the next beginFrame, which may move or erase it.
    static const Frame empty;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->finished) return *it;
    }
    return empty;
}

std::vector<RecordingRenderer::DrawnQuad> RecordingRenderer::quadsAt(const Vec2& p) const {
    std::vector<DrawnQuad> out;
    const auto& quads = lastFrame().quads;
    // Later quads cover earlier ones, so walking backwards puts the front-most first.
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        if (it->contains(p)) out.push_back(*it);
    }
    return out;
}

std::optional<RecordingRenderer::DrawnQuad> RecordingRenderer::topQuadAt(const Vec2& p) const {
    auto all = quadsAt(p);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<Color4B> RecordingRenderer::colorAt(const Vec2& p) const {
    auto q = topQuadAt(p);
    if (!q) return std::nullopt;
    // The first corner's colour stands for the whole quad; texture and blending play no part.
    return q->color();
}

std::vector<RecordingRenderer::DrawnQuad> RecordingRenderer::quadsWithTexture(engine::TextureId id) const {
    std::vector<DrawnQuad> out;
    for (const auto& q : lastFrame().quads) {
        if (q.texture == id) out.push_back(q);
    }
    return out;
}

const engine::Image* RecordingRenderer::imageOf(engine::TextureId id) const {
    auto it = textures.find(id);
    // Points into the map, so it is valid until that texture is destroyed.
    return it == textures.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------ RecordingServicesKit

void RecordingServicesKit::submitScore(const std::string& board, int score) {
    scores.emplace_back(board, score);
    calls.push_back("submitScore " + board + " " + std::to_string(score));
}

void RecordingServicesKit::submitScoreWithRecord(const std::string& board, int score, const std::string& record) {
    // Going through submitScore leaves the same entries in scores and calls. Plain submissions add
    // no record, so indexes in records and scores can differ.
    submitScore(board, score);
    records.push_back(record);
}

void RecordingServicesKit::unlockAchievement(const std::string& name) {
    achievements.push_back(name);
    calls.push_back("unlockAchievement " + name);
}

void RecordingServicesKit::showLeaderboard(const std::string& board) { calls.push_back("showLeaderboard " + board); }

bool RecordingServicesKit::called(const std::string& call) const {
    // Compares whole entries: "submitScore" alone does not match "submitScore taeasy 12".
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// ------------------------------------------------------------------ CapturingApp

void CapturingApp::writeLog(const std::string& line) {
    logs.push_back(line);
    if (echo) std::printf("%s\n", line.c_str());
}

bool CapturingApp::logged(const std::string& text) const { return countLogged(text) > 0; }

size_t CapturingApp::countLogged(const std::string& text) const {
    // Counts lines, not occurrences: a line holding the text twice counts once, and an empty text
    // matches every line.
    return size_t(std::count_if(logs.begin(), logs.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace enginetest
