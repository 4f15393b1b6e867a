#pragma once
// The engine's quads on WebGL 1: one shader (texture times vertex colour), consecutive
// quads of one texture and blend function drawn in one call, linear filtering. Images
// are uploaded as they are (not premultiplied); the blend functions are the engine's,
// the colour's alpha kept as ordinary "over" alpha.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Renderer.h"

namespace corvanta::web {

class WebRenderer : public engine::Renderer {
public:
    // Quads in one draw call at most (the index buffer is 16-bit).
    static constexpr size_t kMaxQuadsPerCall = 16000;

    // Makes the WebGL context on the canvas with this CSS selector; ok() says whether it worked.
    explicit WebRenderer(const std::string& canvasSelector);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    bool ok() const { return context_ > 0; }
    // The browser took the GL context away (phones do, in the background): nothing is
    // drawn until restore() makes everything again. Textures made before are gone; the
    // engine makes them again once the services are installed anew.
    void contextLost();
    bool restore();
    // The drawable changed size (pixels).
    void setPixelSize(int width, int height);

    engine::Size pixelSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void setView(const engine::Size& designVisibleSize) override;
    engine::TextureId createTexture(const engine::Image& image) override;
    void destroyTexture(engine::TextureId id) override;
    void beginFrame(const engine::Color3B& clearColor) override;
    void drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) override;
    void endFrame() override;
    engine::Image readPixels() override;

    int callsLastFrame() const { return callsLastFrame_; }

private:
    struct GlVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    void flush();
    bool makeProgram();
    bool makeContext();
    void makeResources();
    std::string selector_;
    bool lost_ = false;

    int context_ = 0;
    int width_ = 1, height_ = 1;
    engine::Size view_{720, 1080};
    unsigned int program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    std::map<engine::TextureId, unsigned int> textures_;
    engine::TextureId nextId_ = 1;
    std::vector<GlVertex> vertices_;
    bool batchOpen_ = false;
    engine::TextureId batchTexture_ = 0;
    engine::BlendFunc batchBlend_;
    int callsThisFrame_ = 0, callsLastFrame_ = 0;
};

}  // namespace corvanta::web
