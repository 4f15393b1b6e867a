/*
 * Trims or drops plain rectangles that reach past the drawable. clipToDrawable first checks that
 * the quad is an axis-aligned rectangle of one colour, then narrows each axis on its own with
 * clipSpan, and finally combines both results. Vertices are written only when the answer is
 * Clipped, and texture coordinates stay as they were.
 */
#include "platform/sdl/QuadClipping.h"

#include <cmath>

namespace corvanta::sdl {
namespace {

enum { UpperLeft, UpperRight, LowerRight, LowerLeft };

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool isRectangle(const SDL_Vertex (&q)[4]) {
    const SDL_Vertex &ul = q[UpperLeft], &ur = q[UpperRight], &lr = q[LowerRight], &ll = q[LowerLeft];
    return ul.position.x == ll.position.x && ur.position.x == lr.position.x && ul.position.y == ur.position.y &&
           ll.position.y == lr.position.y && ul.tex_coord.x == ll.tex_coord.x && ur.tex_coord.x == lr.tex_coord.x &&
           ul.tex_coord.y == ur.tex_coord.y && ll.tex_coord.y == lr.tex_coord.y && sameColour(ul.color, ur.color) &&
           sameColour(ul.color, lr.color) && sameColour(ul.color, ll.color);
}

// One axis: the span [d0, d1] in pixels, narrowed to what lies within [0, limit] where
// the texture is one texel across (or there is none).
struct Span {
    float d0, d1;
};

QuadClip clipSpan(Span& s, int texels, float limit) {
    // Written as a negated less-than so that a NaN edge also lands here and the quad stays
    // untouched.
    if (!(s.d0 < s.d1)) return QuadClip::Unchanged;  // mirrored or empty
    if (s.d1 <= 0 || s.d0 >= limit) return QuadClip::Hidden;
    const float v0 = std::fmax(s.d0, 0), v1 = std::fmin(s.d1, limit);
    // Comes after the Hidden test, so a quad with a larger texture can still be dropped, though
    // not cut. With one texel, a span of -100 to 5000 and a limit of 1280 becomes 0 to 1280.
    if (texels > 1 || (v0 == s.d0 && v1 == s.d1)) return QuadClip::Unchanged;
    s.d0 = v0;
    s.d1 = v1;
    return QuadClip::Clipped;
}

}  // namespace

QuadClip clipToDrawable(SDL_Vertex (&q)[4], int textureWidth, int textureHeight, float drawableWidth,
                        float drawableHeight) {
    if (!isRectangle(q)) return QuadClip::Unchanged;
    Span x{q[UpperLeft].position.x, q[UpperRight].position.x};
    Span y{q[UpperLeft].position.y, q[LowerLeft].position.y};
    const QuadClip cx = clipSpan(x, textureWidth, drawableWidth);
    const QuadClip cy = clipSpan(y, textureHeight, drawableHeight);
    if (cx == QuadClip::Hidden || cy == QuadClip::Hidden) return QuadClip::Hidden;
    if (cx == QuadClip::Unchanged && cy == QuadClip::Unchanged) return QuadClip::Unchanged;
    // An axis that was not cut still holds its original span, so all four corners can be
    // rewritten.
    q[UpperLeft].position = {x.d0, y.d0};
    q[UpperRight].position = {x.d1, y.d0};
    q[LowerRight].position = {x.d1, y.d1};
    q[LowerLeft].position = {x.d0, y.d1};
    return QuadClip::Clipped;
}

}  // namespace corvanta::sdl
