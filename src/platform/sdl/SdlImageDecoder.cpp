#include "platform/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>

#include "platform/sdl/SdlSurface.h"

namespace corvanta::sdl {
namespace {

// Whole PNG data: the signature, then whole chunks up to and including IEND. libpng, the
// way SDL_image feeds it, spins for ever on a PNG that ends inside a chunk (its reads past
// the end get nothing and no error), so such data never reaches it. Anything else is
// refused too: the game's images are PNG, and SDL_image's guess at other formats (SVG,
// TGA, ...) from damaged bytes reaches readers that are far less careful.
bool wholePng(const std::string& b) {
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return false;
    size_t at = 8;
    while (b.size() - at >= 12) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
        const uint32_t length = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
        if (length > 0x7fffffffu || b.size() - at - 12 < length) return false;
        if (std::memcmp(p + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

}  // namespace

engine::Image SdlImageDecoder::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return {};
    if (!wholePng(bytes)) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return {};
    SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
    if (!decoded) return {};
    return imageFromSurface(decoded.get());
}

}  // namespace corvanta::sdl
