#pragma once
// Decodes an encoded image file (PNG) held in memory.
#include <string>

#include "engine/platform/Image.h"

namespace engine {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // An empty image when the bytes are not a readable image.
    virtual Image decode(const std::string& bytes) = 0;
};

}  // namespace engine
