#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Exact 3D decisions of the hole filler, reduced to exact 2D orientations of points projected
// onto coordinate planes (see geometry/Predicates.h).
namespace tarn {

// The axis of n's largest absolute component (0, 1, 2); ties go to the lower axis.
template <typename T>
int dominantAxis(const glm::vec<3, T>& n);

// (b - a) x (c - a) computed exactly and rounded; zero exactly when the points are collinear.
template <typename T>
glm::vec<3, T> exact_normal23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c);

// Orientation of a, b, c projected along n's dominant axis: negative when they run
// counter-clockwise seen from the side n points to, positive when clockwise, zero when collinear
// in the projection or when that component of n is zero.
template <typename T>
T exact_orient23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c,
                 const glm::vec<3, T>& n);

// Whether p lies on the triangle a, b, c (wound counter-clockwise about n), edges included and
// corners excluded, within 0.001 of its plane. A triangle with two equal corners is the segment
// between the distinct ones, its end points excluded.
template <typename T>
bool exact_split23(const glm::vec<3, T>& a, const glm::vec<3, T>& b, const glm::vec<3, T>& c,
                   const glm::vec<3, T>& p, const glm::vec<3, T>& n);

template <typename T>
T exact_orient2(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& c);

namespace interpolations {

// Spherical-style interpolation between two vectors (not normalised): t = 0 gives a, t = 1
// gives b; nearly parallel or zero-length vectors are blended linearly.
template <typename S, typename V>
V elerp(const V& a, const V& b, S t);

} // namespace interpolations

extern template int dominantAxis<float>(const glm::vec3&);
extern template glm::vec3 exact_normal23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&);
extern template float exact_orient23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&);
extern template bool exact_split23<float>(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&,
                                          const glm::vec3&);
extern template double exact_orient2<double>(const glm::dvec2&, const glm::dvec2&, const glm::dvec2&);
extern template glm::vec3 interpolations::elerp<float, glm::vec3>(const glm::vec3&, const glm::vec3&, float);

} // namespace tarn
