#pragma once
// Turns text into an image. The engine asks at the screen's pixel size and scales the
// result back to design units, so text stays sharp at any window size.
#include <string>

#include "engine/platform/Image.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    std::string text;          // UTF-8, may contain '\n' and '\t'
    std::string font;          // a system font family ("Arial") or a resource file ("fonts/arial.ttf")
    float pixelSize = 24;      // font size in pixels
    int wrapWidthPixels = 0;   // 0 = no wrapping; otherwise break lines (also between CJK characters)
    TextAlign align = TextAlign::Left;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // White glyphs on a transparent background; tinting is done by the renderer.
    // An empty text or a failure gives an empty image.
    virtual Image rasterize(const TextRequest& request) = 0;
};

}  // namespace engine
