#pragma once
// PNG (and the other formats SDL2_image reads) from memory to RGBA.
#include "engine/platform/ImageDecoder.h"

namespace corvanta::sdl {

class SdlImageDecoder : public engine::ImageDecoder {
public:
    engine::Image decode(const std::string& bytes) override;
};

}  // namespace corvanta::sdl
