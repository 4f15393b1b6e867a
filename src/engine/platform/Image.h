#pragma once
// An RGBA image in memory, 8 bits a channel, rows top to bottom, not premultiplied.
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
