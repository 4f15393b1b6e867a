#include "engine/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise on a y-up screen: (1, 0) turns towards (0, -1).
    double r = double(degrees) * 3.14159265358979323846 / 180.0;
    float c = float(std::cos(r));
    float s = float(std::sin(r));
    return {c, -s, s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
    // p -> t2(t1(p))
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMaxX(), r.getMaxY()}), apply({r.getMinX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool AffineTransform::isInvertible() const {
    float det = determinant();
    return std::isfinite(det) && std::fabs(det) > 1e-12f;
}

AffineTransform AffineTransform::inverse() const {
    if (!isInvertible()) {
        float n = std::numeric_limits<float>::quiet_NaN();
        return {n, n, n, n, n, n};
    }
    double det = double(a) * d - double(b) * c;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    return {float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
}

}  // namespace engine
