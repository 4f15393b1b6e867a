#pragma once
// The engine's Renderer on SDL_Renderer: into a window (accelerated where possible), or
// offscreen with SDL's software renderer into a memory surface (no display needed).
//
// Quads arrive in design units (y up) and are mapped to pixels with the view from
// setView. Consecutive quads of one texture and blend function go out as one
// SDL_RenderGeometry call. Blend functions:
//   (src alpha, one minus src alpha)  SDL's BLEND
//   (src alpha, one)                  SDL's ADD
//   (one, zero)                       SDL's NONE
//   (one, one minus src alpha)        a custom blend mode where the renderer has them
//                                     (OpenGL); otherwise (the software renderer) two
//                                     exact passes: dst *= 1 - src alpha (MUL with a
//                                     black copy of the texture), then dst += src colour
//                                     (ADD with an opaque copy).
// Each image is held once, by SDL's texture. The software renderer's textures are render
// targets, so their pixels can be read back for those two copies and for an offscreen
// resize; only an accelerated renderer without custom blend modes keeps its own copy.
// The software renderer gets its quads clipped to the drawable (see QuadClipping.h), and
// draws a texture of one opaque white texel (backgrounds, covers) with ordinary alpha
// blending as the plain vertex colour: SDL would scale it into a temporary as large as the
// quad first, every frame.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Renderer.h"

namespace corvanta::sdl {

class SdlRenderer : public engine::Renderer {
public:
    // A renderer for the window (accelerated with vsync when available, else software);
    // null with a log line on failure. The window is not owned.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    // A software renderer into a width x height memory surface; null on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    engine::Size pixelSize() const override;
    void setView(const engine::Size& designVisibleSize) override;
    const engine::Size& view() const { return view_; }

    engine::TextureId createTexture(const engine::Image& image) override;
    void destroyTexture(engine::TextureId id) override;

    void beginFrame(const engine::Color3B& clearColor) override;
    void drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) override;
    void endFrame() override;

    engine::Image readPixels() override;

    // Offscreen only: a new surface size (the content is cleared). False on failure.
    bool resizeOffscreen(int width, int height);
    // Windowed: keep a copy of every finished frame for readPixels (screenshots of a
    // window); offscreen frames stay in memory anyway.
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }

    bool offscreen() const { return surface_ != nullptr; }
    bool hasCustomBlendModes() const { return customBlend_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    std::string name() const;
    // SDL_RenderGeometry calls of the last finished frame (batching shows here).
    int drawCallsLastFrame() const { return callsLastFrame_; }
    size_t textureCount() const { return textures_.size(); }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        // An accelerated renderer without custom blend modes only: the image, for the copies below.
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        // Renderers without custom blend modes: the two copies of the premultiplied passes.
        // One opaque white texel: drawn as the vertex colour alone (see drawQuad).
        bool plainWhite = false;
        SDL_Texture* black = nullptr;   // rgb 0, alpha of the image
        SDL_Texture* opaque = nullptr;  // rgb of the image, alpha 255
    };
    enum class Mode { Blend, Add, None, Premultiplied, Custom };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void probeCustomBlend();
    void flush();
    void submit(SDL_Texture* texture, SDL_BlendMode mode, const std::vector<SDL_Vertex>& vertices);
    SDL_Texture* upload(SDL_Renderer* renderer, const uint8_t* rgba, int width, int height) const;
    // The image of a texture: its own copy, or read back from SDL (empty on failure).
    std::vector<uint8_t> pixelsOf(const Texture& t) const;
    void makePremultipliedPasses(Texture& t);
    Mode modeFor(const engine::BlendFunc& blend, SDL_BlendMode& custom);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target, owned
    bool customBlend_ = false;
    bool software_ = false;  // SDL's software renderer (offscreen, or the window's fallback)
    bool keepLastFrame_ = false;
    engine::Size view_{1280, 1920};
    float scaleX_ = 1, scaleY_ = 1, pixelWidth_ = 0, pixelHeight_ = 0;

    std::unordered_map<engine::TextureId, Texture> textures_;
    engine::TextureId nextId_ = 1;

    // The batch being collected.
    engine::TextureId batchTexture_ = 0;
    engine::BlendFunc batchBlend_;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> indices_;

    int callsThisFrame_ = 0, callsLastFrame_ = 0;
    engine::Image lastFrame_;
    bool warnedBlend_ = false;
};

}  // namespace corvanta::sdl
