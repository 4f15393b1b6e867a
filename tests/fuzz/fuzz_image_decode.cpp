// Fuzz target: the desktop image decoder on any bytes (a packaged image that is damaged).
// It must return, without hanging, either nothing or an image whose pixels fill exactly
// its width and height.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/sdl/SdlImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static corvanta::sdl::SdlImageDecoder decoder;
    const engine::Image image = decoder.decode(std::string(reinterpret_cast<const char*>(data), size));
    if (image.empty()) return 0;
    if (image.width <= 0 || image.height <= 0) fuzzsupport::fail("an image without size but with pixels");
    if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) fuzzsupport::fail("pixels do not fill the image");
    return 0;
}
