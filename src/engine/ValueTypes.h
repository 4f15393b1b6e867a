#pragma once
// The engine's plain value types (points, sizes, rectangles, colours, blend factors),
// shared with the game and the front ends.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    bool isZero() const { return x == 0 && y == 0; }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    // Common anchor points.
    static const Vec2 ANCHOR_MIDDLE;        // (0.5, 0.5)
    static const Vec2 ANCHOR_BOTTOM_LEFT;   // (0, 0)
    static const Vec2 ANCHOR_TOP_LEFT;      // (0, 1)
    static const Vec2 ANCHOR_BOTTOM_RIGHT;  // (1, 0)
    static const Vec2 ANCHOR_TOP_RIGHT;     // (1, 1)
    static const Vec2 ANCHOR_MIDDLE_LEFT;   // (0, 0.5)
    static const Vec2 ANCHOR_MIDDLE_RIGHT;  // (1, 0.5)
    static const Vec2 ANCHOR_MIDDLE_TOP;    // (0.5, 1)
    static const Vec2 ANCHOR_MIDDLE_BOTTOM; // (0.5, 0)
};
inline const Vec2 Vec2::ZERO{0, 0};
inline const Vec2 Vec2::ONE{1, 1};
inline const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
inline const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
inline const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
inline const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
inline const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
inline const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
inline const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};
inline const Size Size::ZERO{0, 0};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    // Inclusive on all four edges; false for a point with a NaN coordinate.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }
    static const Rect ZERO;
};
inline const Rect Rect::ZERO{0, 0, 0, 0};

// Distances from the four edges of a rectangle (the screen's safe area).
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B GRAY;
};
inline const Color3B Color3B::WHITE{255, 255, 255};
inline const Color3B Color3B::BLACK{0, 0, 0};
inline const Color3B Color3B::RED{255, 0, 0};
inline const Color3B Color3B::GREEN{0, 255, 0};
inline const Color3B Color3B::BLUE{0, 0, 255};
inline const Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};
inline bool operator==(const Color4B& x, const Color4B& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color4B& x, const Color4B& y) { return !(x == y); }
inline Color4B toColor4B(const Color3B& c, uint8_t a = 255) { return Color4B{c.r, c.g, c.b, a}; }

// Blend factors of a sprite; the two combinations the game uses are named.
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };
struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // (src alpha, one minus src alpha)
    static const BlendFunc ALPHA_PREMULTIPLIED;      // (one, one minus src alpha)
    static const BlendFunc ADDITIVE;                 // (src alpha, one)
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};
inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
inline const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};

}  // namespace engine
