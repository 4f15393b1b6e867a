#include "platform/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/SdlSurface.h"

namespace corvanta::sdl {

engine::Image SdlImageDecoder::decode(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return {};
    SurfacePtr decoded(IMG_Load_RW(rw, 1));
    if (!decoded) return {};
    return imageFromSurface(decoded.get());
}

}  // namespace corvanta::sdl
