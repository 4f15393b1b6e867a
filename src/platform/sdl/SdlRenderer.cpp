/*
 * Draws engine quads through an SDL_Renderer, gathering them into batches. A frame runs
 * beginFrame, drawQuad calls, then endFrame; drawQuad converts corners to pixels and appends them
 * to vertices_, and flush turns the open batch into one or two submit calls, depending on the mode
 * modeFor picks. Textures live in textures_ under ids, and the batch holds just an id, so the
 * entry is looked up at flush time. software_ and customBlend_ are settled in the constructor and
 * steer how textures are made, kept and blended afterwards.
 */
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/Platform.h"
#include "platform/sdl/QuadClipping.h"

namespace corvanta::sdl {
namespace {

// The return after the switch covers a value outside the four cases, which is then treated as One.
constexpr SDL_BlendFactor toSdl(engine::BlendFactor f) {
    switch (f) {
        case engine::BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case engine::BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case engine::BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case engine::BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

// Colour and alpha get the same two factors, both added. With (one, one minus src alpha), a source
// alpha of 128 over 255 gives 128 + 255 * 127 / 255 = 255, so an opaque target stays opaque.
SDL_BlendMode composed(const engine::BlendFunc& b) {
    return SDL_ComposeCustomBlendMode(toSdl(b.src), toSdl(b.dst), SDL_BLENDOPERATION_ADD, toSdl(b.src), toSdl(b.dst),
                                      SDL_BLENDOPERATION_ADD);
}

}  // namespace

// Vsync is asked for on the accelerated attempt only. The null surface passed to the constructor
// is what marks the result as windowed, and the constructor finds out from SDL whether the
// fallback was taken.
std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        engine::log("render: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        engine::log("render: cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr));
}

// On success the new object owns the surface as well as the renderer. If the renderer cannot be
// made, nobody owns the surface yet, so it is freed here.
std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        engine::log("render: cannot make a %dx%d offscreen surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        engine::log("render: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface));
}

// The order matters: software_ has to be known before the first upload, because it decides the
// texture access, and setView needs renderer_ to ask for the pixel size. A given surface means
// software without asking SDL.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
    SDL_RendererInfo info{};
    software_ = surface_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
    probeCustomBlend();
    setView(view_);
}

// Textures go first, since SDL_DestroyRenderer frees the textures of its renderer and their
// pointers would dangle afterwards. The surface goes last because the software renderer draws into
// it.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : textures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.black) SDL_DestroyTexture(t.black);
        if (t.opaque) SDL_DestroyTexture(t.opaque);
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// SDL tells whether a composed blend mode is supported only when it is set on something, so a 1x1
// texture is made for the test and dropped again. If that texture cannot be made, the answer is
// no.
void SdlRenderer::probeCustomBlend() {
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    customBlend_ = probe && SDL_SetTextureBlendMode(probe, composed(engine::BlendFunc::ALPHA_PREMULTIPLIED)) == 0;
    if (probe) SDL_DestroyTexture(probe);
}

std::string SdlRenderer::name() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

engine::Size SdlRenderer::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// A size that is not positive keeps the previous view, so the divisions below do not meet a zero;
// the call still refreshes the scale from the current pixel size. A 1280x1920 view on a 640x960
// drawable gives 0.5 for both scales.
void SdlRenderer::setView(const engine::Size& designVisibleSize) {
    if (designVisibleSize.width > 0 && designVisibleSize.height > 0) view_ = designVisibleSize;
    engine::Size px = pixelSize();
    scaleX_ = px.width / view_.width;
    scaleY_ = px.height / view_.height;
    pixelWidth_ = px.width;
    pixelHeight_ = px.height;
}

// The new surface and renderer are both made before anything old is touched, so failing to make
// either leaves the current state as it was. Asking for the current size returns at once and does
// not clear the content.
bool SdlRenderer::resizeOffscreen(int width, int height) {
    if (!surface_ || width <= 0 || height <= 0) return false;
    if (surface_->w == width && surface_->h == height) return true;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    // The software renderer draws into the surface it was made with: make a new one and
    // upload the textures again.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    // One texture at a time: read back from the old renderer, made in the new one.
    for (auto& [id, t] : textures_) {
        // pixelsOf reads through renderer_, which is still the old renderer here, while upload is
        // handed the new one. That is why renderer_ is replaced only after the loop.
        std::vector<uint8_t> rgba = pixelsOf(t);
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.black) SDL_DestroyTexture(t.black);
        if (t.opaque) SDL_DestroyTexture(t.opaque);
        // The two copies belonged to the old renderer. Null makes makePremultipliedPasses build
        // them again when next needed.
        t.black = t.opaque = nullptr;
        // A texture that could not be read back keeps its id with a null texture, and flush then
        // draws nothing for it.
        t.texture = rgba.empty() ? nullptr : upload(renderer, rgba.data(), t.width, t.height);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    setView(view_);
    return true;
}

// The renderer is a parameter because resizeOffscreen fills a new one while renderer_ is still the
// old. rgba must hold height rows of width * 4 bytes with no padding, as the pitch passed to SDL
// says.
SDL_Texture* SdlRenderer::upload(SDL_Renderer* renderer, const uint8_t* rgba, int width, int height) const {
    // A software texture is a plain surface either way; as a render target it can be read back.
    const int access = software_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
    if (!tex) {
        engine::log("render: cannot make a %dx%d texture: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// Without a kept copy, the texture is bound as render target for the read, which works because
// upload made it with target access. The previous target is restored on failure too, or later
// drawing would land in the texture. An empty result means there are no pixels to use.
std::vector<uint8_t> SdlRenderer::pixelsOf(const Texture& t) const {
    if (!t.rgba.empty() || !t.texture) return t.rgba;
    std::vector<uint8_t> rgba(static_cast<size_t>(t.width) * t.height * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, t.texture) == 0 &&
              SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), t.width * 4) == 0;
    if (!ok) engine::log("render: cannot read a %dx%d texture back: %s", t.width, t.height, SDL_GetError());
    SDL_SetRenderTarget(renderer_, previous);
    if (!ok) rgba.clear();
    return rgba;
}

// Returns 0 on failure, which drawQuad takes as "no texture". A buffer shorter than the size
// claims is refused, since upload would read past its end: a 2x3 image needs 24 bytes.
engine::TextureId SdlRenderer::createTexture(const engine::Image& image) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
    flush();  // a batch may refer to textures by id only
    Texture t;
    t.width = image.width;
    t.height = image.height;
    t.texture = upload(renderer_, image.rgba.data(), image.width, image.height);
    if (!t.texture) return 0;
    // Kept only where SDL's texture cannot be read back for the premultiplied copies.
    if (!customBlend_ && !software_) t.rgba = image.rgba;
    // The size check at the top guarantees these four bytes exist.
    t.plainWhite = image.width == 1 && image.height == 1 && image.rgba[0] == 255 && image.rgba[1] == 255 &&
                   image.rgba[2] == 255 && image.rgba[3] == 255;
    engine::TextureId id = nextId_++;
    // Id 0 is skipped when the counter wraps, because it stands for an untextured quad.
    if (nextId_ == 0) nextId_ = 1;
    textures_[id] = std::move(t);
    return id;
}

// Quads waiting in the open batch are drawn before the texture goes; otherwise flush would not
// find the id and would drop them. An unknown id is ignored.
void SdlRenderer::destroyTexture(engine::TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (batchOpen_ && batchTexture_ == id) flush();
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.black) SDL_DestroyTexture(it->second.black);
    if (it->second.opaque) SDL_DestroyTexture(it->second.opaque);
    textures_.erase(it);
}

// Runs at the first premultiplied flush of a texture, and a non-null black marks the work as done.
// A texel (60, 30, 10, 128) becomes (0, 0, 0, 128) in one copy and (60, 30, 10, 255) in the other.
void SdlRenderer::makePremultipliedPasses(Texture& t) {
    if (t.black) return;
    const std::vector<uint8_t> rgba = pixelsOf(t);
    if (rgba.empty()) return;
    std::vector<uint8_t> black(rgba.size()), opaque(rgba.size());
    for (size_t p = 0; p < rgba.size(); p += 4) {
        black[p] = black[p + 1] = black[p + 2] = 0;
        black[p + 3] = rgba[p + 3];
        opaque[p] = rgba[p];
        opaque[p + 1] = rgba[p + 1];
        opaque[p + 2] = rgba[p + 2];
        opaque[p + 3] = 255;
    }
    t.black = upload(renderer_, black.data(), t.width, t.height);
    t.opaque = upload(renderer_, opaque.data(), t.width, t.height);
}

// Quads still waiting from before are dropped, not drawn. Blending is switched off so that the
// clear colour replaces what was there.
void SdlRenderer::beginFrame(const engine::Color3B& clearColor) {
    batchOpen_ = false;
    vertices_.clear();
    callsThisFrame_ = 0;
    setView(view_);  // the drawable may have changed size
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawQuad(engine::TextureId texture, const engine::BlendFunc& blend, const engine::Quad& quad) {
    const Texture* known = nullptr;
    if (texture != 0 && software_) {
        auto it = textures_.find(texture);
        known = it != textures_.end() ? &it->second : nullptr;
        // White times the vertex colour is the vertex colour: no texture to scale. (Only
        // with ordinary blending: SDL's plain fills do not follow the other blend modes.)
        if (known && known->plainWhite && blend == engine::BlendFunc::ALPHA_NON_PREMULTIPLIED) {
            texture = 0;
            known = nullptr;
        }
    }
    // Only neighbouring quads may share a batch, because drawing order decides what covers what.
    // This comes after the white texel was turned into texture 0, so such quads join untextured
    // ones.
    if (batchOpen_ && (texture != batchTexture_ || !(blend == batchBlend_))) flush();
    if (!batchOpen_) {
        batchOpen_ = true;
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // Upper-left, upper-right, lower-right, lower-left: in this order (with the indices
    // 0 1 2, 0 2 3) SDL recognises an axis-aligned quad as a rectangle, which the
    // software renderer then copies exactly rather than rasterising two triangles.
    SDL_Vertex corners[4];
    bool inside = true;
    int i = 0;
    for (int corner : {3, 2, 1, 0}) {
        const engine::Vertex& v = quad.corners[corner];
        SDL_Vertex& out = corners[i++];
        out.position.x = v.x * scaleX_;
        // Design y points up and pixel y down, hence the subtraction: at scale 0.5 and height 960,
        // design y 1920 lands on pixel row 0 and y 0 on row 960.
        out.position.y = pixelHeight_ - v.y * scaleY_;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        inside = inside && out.position.x >= 0 && out.position.y >= 0 && out.position.x <= pixelWidth_ &&
                 out.position.y <= pixelHeight_;
    }
    // Clipping is left out when all four corners lie within the drawable, edges included. A hidden
    // quad returns with the batch already open but perhaps empty, a case flush handles by just
    // closing it.
    if (software_ && !inside) {
        const int w = known ? known->width : 0, h = known ? known->height : 0;
        if (clipToDrawable(corners, w, h, pixelWidth_, pixelHeight_) == QuadClip::Hidden) return;
    }
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
}

// The three functions SDL has built in are tested first, so they use its own modes even where
// custom ones work. custom is written only when Mode::Custom is returned.
SdlRenderer::Mode SdlRenderer::modeFor(const engine::BlendFunc& blend, SDL_BlendMode& custom) {
    using F = engine::BlendFactor;
    if (blend == engine::BlendFunc::ALPHA_NON_PREMULTIPLIED) return Mode::Blend;
    if (blend == engine::BlendFunc::ADDITIVE) return Mode::Add;
    if (blend.src == F::One && blend.dst == F::Zero) return Mode::None;
    if (customBlend_) {
        custom = composed(blend);
        return Mode::Custom;
    }
    if (blend == engine::BlendFunc::ALPHA_PREMULTIPLIED) return Mode::Premultiplied;
    // Logged once per renderer, as this would otherwise repeat with every such batch.
    if (!warnedBlend_) {
        warnedBlend_ = true;
        engine::log("render: the %s renderer has no custom blend modes; an unusual blend function is drawn "
                    "as ordinary alpha blending",
                    name().c_str());
    }
    return Mode::Blend;
}

void SdlRenderer::submit(SDL_Texture* texture, SDL_BlendMode mode, const std::vector<SDL_Vertex>& vertices) {
    const size_t quads = vertices.size() / 4;
    // The index list only grows and its start is reused by smaller batches. With 6 indices
    // present, base is 6 / 6 * 4 = 4, so the second quad gets 4 5 6 4 6 7.
    while (indices_.size() < quads * 6) {
        const int base = static_cast<int>(indices_.size() / 6) * 4;
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    // SDL_RenderGeometry takes the blend mode from the texture if there is one, else from the
    // renderer's draw state. It is set on every call because the same texture may be drawn with
    // different modes.
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices_.data(),
                       static_cast<int>(quads * 6));
    ++callsThisFrame_;
}

// Every path leaves the batch closed and vertices_ empty, so the next drawQuad starts afresh.
void SdlRenderer::flush() {
    if (!batchOpen_ || vertices_.empty()) {
        batchOpen_ = false;
        vertices_.clear();
        return;
    }
    Texture* tex = nullptr;
    if (batchTexture_ != 0) {
        auto it = textures_.find(batchTexture_);
        if (it != textures_.end() && it->second.texture) tex = &it->second;
    }
    if (batchTexture_ != 0 && !tex) {
        // A texture that is gone draws nothing rather than a white box.
        batchOpen_ = false;
        vertices_.clear();
        return;
    }
    SDL_BlendMode custom = SDL_BLENDMODE_BLEND;
    switch (modeFor(batchBlend_, custom)) {
        case Mode::Blend: submit(tex ? tex->texture : nullptr, SDL_BLENDMODE_BLEND, vertices_); break;
        case Mode::Add: submit(tex ? tex->texture : nullptr, SDL_BLENDMODE_ADD, vertices_); break;
        case Mode::None: submit(tex ? tex->texture : nullptr, SDL_BLENDMODE_NONE, vertices_); break;
        case Mode::Custom: submit(tex ? tex->texture : nullptr, custom, vertices_); break;
        case Mode::Premultiplied: {
            // dst = src * 1 + dst * (1 - src alpha), as two passes the software renderer has.
            if (tex) makePremultipliedPasses(*tex);
            // The darkening pass must come first, or it would darken the colour just added. With
            // premultiplied colour 100 and alpha 128 over 200, MUL leaves about 200 * 127 / 255 =
            // 100, and ADD brings it to about 200. Working on scratch_ keeps the original vertex
            // colours for the second pass.
            scratch_ = vertices_;
            for (SDL_Vertex& v : scratch_) v.color = SDL_Color{0, 0, 0, v.color.a};
            submit(tex ? tex->black : nullptr, SDL_BLENDMODE_MUL, scratch_);
            scratch_ = vertices_;
            // ADD multiplies the source by its alpha, so 255 here keeps the already premultiplied
            // colour from being scaled a second time.
            for (SDL_Vertex& v : scratch_) v.color.a = 255;
            submit(tex ? tex->opaque : nullptr, SDL_BLENDMODE_ADD, scratch_);
            break;
        }
    }
    batchOpen_ = false;
    vertices_.clear();
}

void SdlRenderer::endFrame() {
    flush();
    callsLastFrame_ = callsThisFrame_;
    if (!surface_ && keepLastFrame_) {
        // Emptied first, because readPixels hands back a non-empty lastFrame_ instead of reading
        // the renderer.
        lastFrame_ = engine::Image{};
        lastFrame_ = readPixels();
    }
    // Presenting comes after the read, since the back buffer's content is undefined once it has
    // been presented.
    SDL_RenderPresent(renderer_);
}

// Reads what has been submitted so far; quads in a batch that is still open are not included. The
// result is empty when the drawable has no size or SDL cannot read it.
engine::Image SdlRenderer::readPixels() {
    if (!surface_ && keepLastFrame_ && !lastFrame_.empty()) return lastFrame_;
    engine::Size px = pixelSize();
    engine::Image image;
    image.width = static_cast<int>(px.width);
    image.height = static_cast<int>(px.height);
    if (image.empty()) return {};
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
        engine::log("render: cannot read the frame back: %s", SDL_GetError());
        return {};
    }
    return image;
}

}  // namespace corvanta::sdl
