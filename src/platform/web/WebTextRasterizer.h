#pragma once
// Text to white-on-transparent RGBA through the browser's 2D canvas. Lines are broken
// by the same rules as on the desktop (TextBreaking), from the canvas's own advances;
// the canvas's language is the device's, so Chinese and Japanese get their own glyph
// shapes. The font names of the game map to the installed sans face, and characters it
// lacks to the system's CJK faces.
#include <string>

#include "engine/platform/TextRasterizer.h"

namespace corvanta::web {

class WebTextRasterizer : public engine::TextRasterizer {
public:
    static constexpr int kMaxImageSide = 8192;

    explicit WebTextRasterizer(const std::string& language);
    engine::Image rasterize(const engine::TextRequest& request) override;
};

}  // namespace corvanta::web
