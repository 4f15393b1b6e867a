#pragma once
// PNG from memory to RGBA (the only format the game packages; other data is refused).
#include "engine/platform/ImageDecoder.h"

namespace corvanta::sdl {

class SdlImageDecoder : public engine::ImageDecoder {
public:
    engine::Image decode(const std::string& bytes) override;
};

}  // namespace corvanta::sdl
