/*
 * Answers orientation and containment questions about triangles in space by dropping one
 * coordinate and handing the remaining two to orient2d. A normal drives the choice: dominantAxis
 * picks the coordinate to drop, and the sign of that component tells from which side the
 * projection is seen. exact_normal23 supplies such normals, and exact_orient23 and exact_split23
 * consume them. The functions keep no state, and elerp stands apart as plain floating-point
 * blending.
 */
#include "mesh/ExactPredicates3.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "geometry/Predicates.h"

namespace tarn {

namespace {

constexpr float exactFloatEpsilon = 1.1920929e-7f;
// Largest distance from the triangle's plane at which a point still counts as on the triangle.
constexpr double exactPlaneTolerance = 0.001;

template <typename T>
double exactOrientProjected(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c, int u, int v)
{
    // Widening float coordinates to double loses nothing, so no rounding happens before the
    // predicate. Swapping u and v flips the sign of the result.
    return orient2d(glm::dvec2(a[u], a[v]), glm::dvec2(b[u], b[v]), glm::dvec2(c[u], c[v]));
}

// Minus the sign of n's component along the axis.
template <typename T>
int exactSideSign(const glm::vec<3, T>& n, int axis)
{
    return (n[axis] < T(0)) - (n[axis] > T(0));
}

} // namespace

template <typename T>
int dominantAxis(const glm::vec<3, T>& n)
{
    const T x = std::fabs(n.x);
    const T y = std::fabs(n.y);
    const T z = std::fabs(n.z);
    int axis = y > x ? 1 : 0;
    if (z > x && z > y)
        axis = 2;
    return axis;
}

template <typename T>
glm::vec<3, T> exact_normal23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c)
{
    // Each component uses the cyclic pair of the other two axes, which gives the cross product's
    // signs: (0,0,0), (1,0,0), (0,1,0) yields (0, 0, 1).
    return glm::vec<3, T>(static_cast<T>(exactOrientProjected(a, b, c, 1, 2)),
                          static_cast<T>(exactOrientProjected(a, b, c, 2, 0)),
                          static_cast<T>(exactOrientProjected(a, b, c, 0, 1)));
}

template <typename T>
T exact_orient23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c, const glm::vec<3, T>& n)
{
    const int axis = dominantAxis(n);
    // The cyclic pair keeps the winding as seen from the positive axis; the factor below then
    // reverses it for a positive component. With n = (0, 0, 1), a counter-clockwise triangle gives
    // a negative result.
    const T orientation = static_cast<T>(exactOrientProjected(a, b, c, (axis + 1) % 3, (axis + 2) % 3));
    return orientation * static_cast<T>(exactSideSign(n, axis));
}

template <typename T>
bool exact_split23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c,
                   const glm::vec<3, T>& p, const glm::vec<3, T>& n)
{
    const bool ab = a == b;
    const bool bc = b == c;
    const bool ca = c == a;
    if (!ab && !bc && !ca) {
        // An exactly coplanar point skips the rounded distance test. For others the dot product is
        // divided by the length, so n need not be a unit vector: n = (0, 0, 2) and a height of
        // 0.0005 give 0.001 / 2, which passes.
        if (orient3d(a, b, c, p) != 0.0) {
            const double length = glm::length(glm::dvec3(n));
            if (length > 0.0
                && std::fabs(glm::dot(glm::dvec3(n), glm::dvec3(p) - glm::dvec3(b))) / length > exactPlaneTolerance)
                return false;
        }
        const int axis = dominantAxis(n);
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        const glm::dvec2 pa(a[u], a[v]), pb(b[u], b[v]), pc(c[u], c[v]), pp(p[u], p[v]);
        // Corners are compared in the projection, so a point just above a corner is excluded as
        // well.
        if (pp == pa || pp == pb || pp == pc)
            return false;
        const double side = exactSideSign(n, axis);
        // Zero is accepted so that points on an edge count as inside.
        return side * orient2d(pa, pb, pp) <= 0.0 && side * orient2d(pb, pc, pp) <= 0.0
            && side * orient2d(pc, pa, pp) <= 0.0;
    }
    if (ab && bc)
        return false;

    // A segment: p must be collinear with every pair and lie strictly between the end points.
    const glm::vec<3, T>* pairs[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    // The pair of equal points yields a zero normal and so passes; the other pairs do the real
    // collinearity check.
    for (const auto& pair : pairs)
        if (exact_orient23(*pair[0], *pair[1], p, exact_normal23(*pair[0], *pair[1], p)) != T(0))
            return false;
    glm::vec<3, T> longest = a - b;
    for (const glm::vec<3, T>& candidate : {b - c, a - c})
        if (glm::dot(candidate, candidate) > glm::dot(longest, longest))
            longest = candidate;
    // Comparing along the segment's longest extent keeps low and high apart: for ends (0,0,0) and
    // (4,1,0), x is tested strictly between 0 and 4.
    const int axis = dominantAxis(longest);
    const T low = std::min({a[axis], b[axis], c[axis]});
    const T high = std::max({a[axis], b[axis], c[axis]});
    return low < p[axis] && p[axis] < high;
}

template <typename T>
T exact_orient2(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& c)
{
    return static_cast<T>(orient2d(glm::dvec2(a), glm::dvec2(b), glm::dvec2(c)));
}

namespace interpolations {

template <typename S, typename V>
V elerp(const V& a, const V& b, S t)
{
    const S lengths = glm::length(a) * glm::length(b);
    if (!(lengths > S(0)))
        return a * (S(1) - t) + b * t;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const S theta = std::acos(std::clamp(glm::dot(a, b) / lengths, S(-1), S(1)));
    const S sine = std::sin(theta);
    // The sine also vanishes for opposite vectors, so these are blended linearly too, avoiding a
    // division by almost zero.
    if (sine < S(exactFloatEpsilon))
        return a * (S(1) - t) + b * t;
    return (std::sin((S(1) - t) * theta) * a + std::sin(t * theta) * b) / sine;
}

} // namespace interpolations

// The template bodies are visible only here, so using another type from elsewhere needs an
// instantiation in this list.
template int dominantAxis<float>(const glm::vec3&);
template glm::vec3 exact_normal23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&);
template float exact_orient23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&);
template bool exact_split23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&,
                                   const glm::vec3&);
template double exact_orient2<double>(const glm::dvec2&, const glm::dvec2&, const glm::dvec2&);
template glm::vec3 interpolations::elerp<float, glm::vec3>(const glm::vec3&, const glm::vec3&, float);

} // namespace tarn
