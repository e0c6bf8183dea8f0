#pragma once

#include <cmath>

#include <glm/fwd.hpp>

// Exact orientation tests on doubles. A direct floating-point evaluation answers when its error
// bound proves the sign; otherwise the determinant is evaluated exactly. The sign of every result
// is exact; its magnitude is the determinant within the direct evaluation's error bound, or the
// exact determinant rounded when the exact evaluation ran.
namespace tarn {

// Twice the signed area of the triangle a, b, c: positive when a, b, c run counter-clockwise,
// negative when clockwise, zero exactly when they are collinear. Each argument points to (x, y).
double orient2d(const double* a, const double* b, const double* c);
double orient2d(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c);
double orient2d(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);

namespace detail {
// The exact evaluation behind orient2d, for the inline filter below.
double exactOrient2d(double ax, double ay, double bx, double by, double cx, double cy);
} // namespace detail

// orient2d of (ax, ay), (bx, by), (cx, cy), inline for the innermost loops: the same value, with the
// direct evaluation and its error bound in the caller and only the rare exact evaluation called.
inline double orient2dInline(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double det = left - right;
    // Terms of opposite signs (or a zero term) cannot cancel: the sign of the difference is right.
    if ((left > 0.0 && right <= 0.0) || (left < 0.0 && right >= 0.0) || left == 0.0)
        return det;
    // Four rounding units of the magnitude (see Predicates.cpp).
    const double bound = 0x1p-51 * std::fabs(left + right);
    if (std::fabs(det) > bound)
        return det;
    return detail::exactOrient2d(ax, ay, bx, by, cx, cy);
}

// Six times the signed volume of the tetrahedron a, b, c, d: positive when d lies below the plane
// through a, b, c, seen from the side where a, b, c run counter-clockwise ("above"); negative when
// above; zero exactly when the four points are coplanar. Each argument points to (x, y, z).
double orient3d(const double* a, const double* b, const double* c, const double* d);
double orient3d(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d);
double orient3d(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);

} // namespace tarn
