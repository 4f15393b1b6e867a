/*
 * Converts between SDL surfaces and tightly packed RGBA images, and writes images as PNG to memory
 * or to a file. Both PNG functions go through surfaceFromImage, so an image that is empty or short
 * of bytes fails there.
 */
#include "platform/sdl/SdlSurface.h"

#include <SDL_image.h>

#include <cstring>

namespace corvanta::sdl {

engine::Image imageFromSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    // Most decoded images are RGBA already: read them as they are, without a converted copy.
    SurfacePtr converted;
    // rgba points at either the caller's surface or the converted one; only the latter is owned,
    // and converted frees it on every return.
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return {};
        rgba = converted.get();
    }
    engine::Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    if (SDL_LockSurface(rgba) != 0) return {};
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    // Copied row by row because a surface's pitch may be larger than width * 4, while the image
    // has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.rgba.data() + y * row, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    return image;
}

SurfacePtr surfaceFromImage(const engine::Image& image) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    const size_t row = static_cast<size_t>(image.width) * 4;
    SDL_LockSurface(surface.get());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, image.rgba.data() + y * row, row);
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

namespace {
// Needed because encodePng passes 0 to IMG_SavePNG_RW, which leaves closing the stream to the
// caller.
struct RwDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
}  // namespace

std::string encodePng(const engine::Image& image) {
    SurfacePtr surface = surfaceFromImage(image);
    if (!surface) return {};
    // Big enough for an uncompressed PNG of the image.
    std::string buffer(image.rgba.size() + static_cast<size_t>(image.height) * 16 + 4096, '\0');
    std::unique_ptr<SDL_RWops, RwDeleter> rw(SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size())));
    if (!rw || IMG_SavePNG_RW(surface.get(), rw.get(), 0) != 0) return {};
    // The write position after saving is the length of the PNG, and the rest of the buffer is cut
    // off.
    Sint64 size = SDL_RWtell(rw.get());
    if (size <= 0) return {};
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

bool savePng(const engine::Image& image, const std::string& path) {
    SurfacePtr surface = surfaceFromImage(image);
    if (!surface) return false;
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

}  // namespace corvanta::sdl
