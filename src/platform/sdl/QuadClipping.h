#pragma once
// Clipping of axis-aligned quads to the drawable, for SDL's software renderer. SDL copies
// such a quad (one colour, corners upper-left, upper-right, lower-right, lower-left) as a
// rectangle, and one that reaches past the drawable is first scaled into a temporary as
// large as the whole quad: a black cover of 5000 x 5000 pixels costs 100 MB for a frame.
//
// Only cuts that keep every pixel as it was are made, since SDL places a rectangle at whole
// pixels and takes whole texels: across a texture one texel wide (or none), which looks
// the same wherever it is cut, as the covers and backgrounds made of one white pixel are.
// A quad wholly outside is dropped. Rotated, mirrored or shaded quads are left as they are.
#include <SDL.h>

namespace corvanta::sdl {

enum class QuadClip { Unchanged, Clipped, Hidden };

// textureWidth/Height 0 for a plain-colour quad.
QuadClip clipToDrawable(SDL_Vertex (&quad)[4], int textureWidth, int textureHeight, float drawableWidth,
                        float drawableHeight);

}  // namespace corvanta::sdl
