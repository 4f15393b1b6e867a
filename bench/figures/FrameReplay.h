#pragma once
// Recording the frames the engine draws, and drawing recorded frames again with plain
// SDL: the two halves of the figures' baseline.
//   RecordingRenderer  forwards to the real renderer (ForwardingRenderer) and keeps
//                      each frame's quads and every texture's image;
//   Baseline           draws recorded frames on its own software renderer: the same
//                      textures, the vertices already in pixels, one SDL_RenderGeometry
//                      call per run of quads with one texture and blend (two for the
//                      premultiplied blend, as the software renderer needs), clear, present;
//   save / load        a recorded frame in a file, for the start-up baseline.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"

namespace figures {

using namespace engine;

struct DrawnQuad {
    TextureId texture;
    BlendFunc blend;
    Quad quad;
};

// Frames as the engine sent them to its renderer, and the images of their textures.
struct Recording {
    struct Frame {
        Color3B clear;
        std::vector<DrawnQuad> quads;
    };
    const Size& view() const { return viewSize; }
    Size viewSize{1280, 1920};  // design units the frames show
    std::vector<Frame> frames;
    std::map<TextureId, Image> images;
};

// Forwards every call to the real renderer; the recorders override what they keep.
class ForwardingRenderer : public Renderer {
public:
    explicit ForwardingRenderer(Renderer& real) : real_(real) {}
    Size pixelSize() const override { return real_.pixelSize(); }
    void setView(const Size& view) override { real_.setView(view); }
    TextureId createTexture(const Image& image) override { return real_.createTexture(image); }
    void destroyTexture(TextureId id) override { real_.destroyTexture(id); }
    void beginFrame(const Color3B& clear) override { real_.beginFrame(clear); }
    void drawQuad(TextureId texture, const BlendFunc& blend, const Quad& quad) override {
        real_.drawQuad(texture, blend, quad);
    }
    void endFrame() override { real_.endFrame(); }
    Image readPixels() override { return real_.readPixels(); }

private:
    Renderer& real_;
};

// While `recording`, keeps each frame's quads. Every texture's image is kept.
class RecordingRenderer : public ForwardingRenderer, public Recording {
public:
    RecordingRenderer(Renderer& real, Size view) : ForwardingRenderer(real) { viewSize = view; }
    void setView(const Size& view) override {
        viewSize = view;
        ForwardingRenderer::setView(view);
    }
    TextureId createTexture(const Image& image) override {
        const TextureId id = ForwardingRenderer::createTexture(image);
        images[id] = image;
        return id;
    }
    void beginFrame(const Color3B& clear) override {
        if (recording) frames.push_back({clear, {}});
        ForwardingRenderer::beginFrame(clear);
    }
    void drawQuad(TextureId texture, const BlendFunc& blend, const Quad& quad) override {
        if (recording) frames.back().quads.push_back({texture, blend, quad});
        ForwardingRenderer::drawQuad(texture, blend, quad);
    }

    bool recording = false;
};

// The plain SDL side: draws recorded frames on its own software renderer.
class Baseline {
public:
    Baseline(int width, int height) {
        // The offscreen renderer's surface format (SDL blends fastest into it).
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~Baseline() {
        for (auto& [id, t] : textures_) {
            SDL_DestroyTexture(t.normal);
            if (t.black) SDL_DestroyTexture(t.black);
            if (t.opaque) SDL_DestroyTexture(t.opaque);
        }
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Baseline(const Baseline&) = delete;
    Baseline& operator=(const Baseline&) = delete;

    // Turns recorded frames into ready vertex batches and makes their textures (not timed).
    // With releaseImages, each image leaves `rec` once its textures are made, so that the
    // program holds each image once, in SDL, as a lean program showing the frames would.
    void prepare(Recording& rec, bool releaseImages = false) {
        std::map<TextureId, Mode> needed;  // Premultiplied where any batch needs its two copies
        const Size view = rec.view();
        const float sx = float(surface_->w) / view.width, sy = float(surface_->h) / view.height;
        const float h = float(surface_->h);
        frames_.clear();
        for (const auto& f : rec.frames) {
            Frame out{f.clear, {}};
            for (const auto& q : f.quads) {
                const Mode mode = modeOf(q.blend);
                if (out.batches.empty() || out.batches.back().texture != q.texture || out.batches.back().mode != mode) {
                    out.batches.push_back({q.texture, mode, {}, {}, {}, {}});
                    Mode& m = needed.try_emplace(q.texture, mode).first->second;
                    if (mode == Mode::Premultiplied) m = mode;
                }
                Batch& b = out.batches.back();
                for (int corner : {3, 2, 1, 0}) {
                    const Vertex& v = q.quad.corners[corner];
                    b.vertices.push_back(SDL_Vertex{{v.x * sx, h - v.y * sy},
                                                    SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                                    {v.u, v.v}});
                }
            }
            for (Batch& b : out.batches) {
                const int quads = int(b.vertices.size() / 4);
                for (int i = 0; i < quads; ++i)
                    for (int k : {0, 1, 2, 0, 2, 3}) b.indices.push_back(i * 4 + k);
                if (b.mode == Mode::Premultiplied) {
                    b.black = b.vertices;
                    for (SDL_Vertex& v : b.black) v.color = SDL_Color{0, 0, 0, v.color.a};
                    b.opaque = b.vertices;
                    for (SDL_Vertex& v : b.opaque) v.color.a = 255;
                }
            }
            frames_.push_back(std::move(out));
        }
        for (const auto& [id, mode] : needed) {
            ensureTexture(id, rec, mode);
            if (releaseImages) rec.images.erase(id);
        }
    }
    size_t frameCount() const { return frames_.size(); }
    size_t batchesIn(size_t i) const { return frames_[i].batches.size(); }

    void draw(size_t index) {
        const Frame& f = frames_[index];
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, f.clear.r, f.clear.g, f.clear.b, 255);
        SDL_RenderClear(renderer_);
        for (const Batch& b : f.batches) {
            const Tex& t = textures_[b.texture];
            if (b.mode == Mode::Premultiplied) {
                submit(t.black, SDL_BLENDMODE_MUL, b.black, b.indices);
                submit(t.opaque, SDL_BLENDMODE_ADD, b.opaque, b.indices);
            } else {
                submit(t.normal, b.mode == Mode::Add ? SDL_BLENDMODE_ADD
                                 : b.mode == Mode::None ? SDL_BLENDMODE_NONE
                                                        : SDL_BLENDMODE_BLEND,
                       b.vertices, b.indices);
            }
        }
        SDL_RenderPresent(renderer_);
    }

private:
    enum class Mode { Blend, Add, None, Premultiplied };
    struct Batch {
        TextureId texture;
        Mode mode;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<SDL_Vertex> black, opaque;
    };
    struct Frame {
        Color3B clear;
        std::vector<Batch> batches;
    };
    struct Tex {
        SDL_Texture* normal = nullptr;
        SDL_Texture* black = nullptr;
        SDL_Texture* opaque = nullptr;
    };

    static Mode modeOf(const BlendFunc& b) {
        if (b == BlendFunc::ALPHA_PREMULTIPLIED) return Mode::Premultiplied;
        if (b == BlendFunc::ADDITIVE) return Mode::Add;
        if (b.src == BlendFactor::One && b.dst == BlendFactor::Zero) return Mode::None;
        return Mode::Blend;
    }
    SDL_Texture* upload(const Image& im) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, im.width,
                                           im.height);
        SDL_UpdateTexture(t, nullptr, im.rgba.data(), im.width * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    void ensureTexture(TextureId id, const Recording& rec, Mode mode) {
        Tex& t = textures_[id];
        if (!t.normal) {
            auto it = rec.images.find(id);
            Image white{1, 1, {255, 255, 255, 255}};
            t.normal = upload(it != rec.images.end() && !it->second.empty() ? it->second : white);
        }
        if (mode == Mode::Premultiplied && !t.black) {
            auto it = rec.images.find(id);
            Image im = it != rec.images.end() && !it->second.empty() ? it->second : Image{1, 1, {255, 255, 255, 255}};
            Image black = im, opaque = im;
            for (size_t p = 0; p + 3 < im.rgba.size(); p += 4) {
                black.rgba[p] = black.rgba[p + 1] = black.rgba[p + 2] = 0;
                opaque.rgba[p + 3] = 255;
            }
            t.black = upload(black);
            t.opaque = upload(opaque);
        }
    }
    void submit(SDL_Texture* t, SDL_BlendMode mode, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
        SDL_SetTextureBlendMode(t, mode);
        SDL_RenderGeometry(renderer_, t, v.data(), int(v.size()), idx.data(), int(idx.size()));
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<TextureId, Tex> textures_;
    std::vector<Frame> frames_;
};

// A recorded frame in a file: the view, the clear colour, every texture's image, the quads.
inline bool saveFrame(const std::string& path, const Recording& rec, size_t frame) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto put = [f](const void* p, size_t n) { std::fwrite(p, 1, n, f); };
    const auto& fr = rec.frames.at(frame);
    const Size view = rec.view();
    put(&view, sizeof view);
    put(&fr.clear, sizeof fr.clear);
    const uint32_t images = uint32_t(rec.images.size());
    put(&images, 4);
    for (const auto& [id, im] : rec.images) {
        put(&id, sizeof id);
        put(&im.width, sizeof im.width);
        put(&im.height, sizeof im.height);
        put(im.rgba.data(), im.rgba.size());
    }
    const uint32_t quads = uint32_t(fr.quads.size());
    put(&quads, 4);
    for (const auto& q : fr.quads) put(&q, sizeof q);
    return std::fclose(f) == 0;
}

inline bool loadFrame(const std::string& path, Recording& rec) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    auto get = [f](void* p, size_t n) { return std::fread(p, 1, n, f) == n; };
    Recording::Frame fr;
    uint32_t images = 0, quads = 0;
    bool ok = get(&rec.viewSize, sizeof rec.viewSize) && get(&fr.clear, sizeof fr.clear) && get(&images, 4);
    for (uint32_t i = 0; ok && i < images; ++i) {
        TextureId id = 0;
        Image im;
        ok = get(&id, sizeof id) && get(&im.width, sizeof im.width) && get(&im.height, sizeof im.height) &&
             im.width >= 0 && im.height >= 0 && im.width <= 16384 && im.height <= 16384;
        if (ok) {
            im.rgba.resize(size_t(im.width) * size_t(im.height) * 4);
            ok = get(im.rgba.data(), im.rgba.size());
        }
        if (ok) rec.images[id] = std::move(im);
    }
    ok = ok && get(&quads, 4) && quads < (1u << 24);
    fr.quads.resize(ok ? quads : 0);
    for (auto& q : fr.quads) ok = ok && get(&q, sizeof q);
    std::fclose(f);
    if (ok) rec.frames.push_back(std::move(fr));
    return ok;
}

}  // namespace figures
