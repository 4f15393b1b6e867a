#pragma once
// A 2D affine transform:  x' = a x + c y + tx,  y' = b x + d y + ty.
#include "engine/ValueTypes.h"

namespace engine {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static const AffineTransform IDENTITY;

    AffineTransform() = default;
    AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by `degrees`, clockwise positive on a y-up screen.
    static AffineTransform rotation(float degrees);

    // `first` applied, then `second`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& second);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (no translation).
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned bounding rectangle of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;

    float determinant() const { return a * d - b * c; }
    bool isInvertible() const;
    // The inverse; a transform with NaN entries when the transform is not invertible
    // (for example a node at scale 0), so that mapped points contain NaN and no rectangle
    // contains them.
    AffineTransform inverse() const;

    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};
inline const AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine
