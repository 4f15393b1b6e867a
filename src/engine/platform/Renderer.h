#pragma once
// What the engine asks of a front end to draw a frame. Coordinates given to the
// renderer are in design units, y up, origin at the lower-left of the visible area;
// the renderer maps them to its pixels with the view set by setView.
#include <cstdint>
#include <string>

#include "engine/platform/Image.h"
#include "engine/ValueTypes.h"

namespace engine {

using TextureId = uint32_t;  // 0 means "no texture" (draws as plain white)

struct Vertex {
    float x, y;       // design units, y up
    float u, v;       // texture coordinates, 0..1, v = 0 at the image's top row
    Color4B color;    // tint and opacity, not premultiplied
};

// One textured quad: four corners in the order lower-left, lower-right, upper-right, upper-left.
struct Quad {
    Vertex corners[4];
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Size of the drawable in pixels and the design-unit rectangle it shows.
    virtual Size pixelSize() const = 0;
    virtual void setView(const Size& designVisibleSize) = 0;

    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;

    virtual void beginFrame(const Color3B& clearColor) = 0;
    // Quads are submitted in drawing order; consecutive quads with the same texture
    // and blend function may be batched into one call.
    virtual void drawQuad(TextureId texture, const BlendFunc& blend, const Quad& quad) = 0;
    virtual void endFrame() = 0;  // flushes and presents

    // The last finished frame as an image (top row first).
    virtual Image readPixels() = 0;
};

}  // namespace engine
