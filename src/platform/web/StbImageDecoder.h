#pragma once
// PNG (and the other formats stb_image reads) to RGBA, inside the build.
#include "engine/platform/ImageDecoder.h"

namespace corvanta::web {

class StbImageDecoder : public engine::ImageDecoder {
public:
    // The largest side accepted (the game's images are far smaller); bigger images are
    // refused before any memory is taken.
    static constexpr int kMaxSide = 4096;
    engine::Image decode(const std::string& bytes) override;
};

}  // namespace corvanta::web
