#pragma once
// Small helpers around SDL surfaces shared by the desktop front end.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/platform/Image.h"

namespace corvanta::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Any surface to RGBA bytes (top row first); empty on failure.
engine::Image imageFromSurface(SDL_Surface* surface);
// An RGBA surface that owns a copy of the image; null on failure.
SurfacePtr surfaceFromImage(const engine::Image& image);
// The image encoded as PNG; empty on failure.
std::string encodePng(const engine::Image& image);
// Writes the image as a PNG file; false (with SDL_GetError set) on failure.
bool savePng(const engine::Image& image, const std::string& path);

}  // namespace corvanta::sdl
