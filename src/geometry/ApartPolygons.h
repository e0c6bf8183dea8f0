#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "geometry/AABBox2.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// Tests for booleans that may treat polygons one by one: polygons whose boxes do not meet never
// cross or touch, and the kernel traces each of them as if it were alone.

// Whether every box is proper and no two of them meet (closed boxes: touching counts).
template <typename T>
bool boxesApart(const std::vector<AABBox2T<T>>& boxes);

// Which boxes the seed reaches: those that meet it, then those that meet a box reached (and so on).
template <typename T>
std::vector<bool> boxesReachedFrom(const AABBox2T<T>& seed, const std::vector<AABBox2T<T>>& boxes);

// The path's lowest point by x, then y (the first joint of its outline in the kernel's order); the
// path must not be empty.
template <typename T>
glm::vec<2, T> firstPoint(const Path2D<T>& path);

// Whether p comes before q by x, then y.
template <typename T>
bool pointBeforeXY(const glm::vec<2, T>& p, const glm::vec<2, T>& q)
{
    return p.x < q.x || (p.x == q.x && p.y < q.y);
}

// Whether the two outlines have a point in common (touching outlines of one kernel result meet at
// a joint of both).
template <typename T>
bool sharePoint(const Path2D<T>& a, const Path2D<T>& b);

extern template bool boxesApart(const std::vector<AABBox2T<float>>&);
extern template std::vector<bool> boxesReachedFrom(const AABBox2T<float>&, const std::vector<AABBox2T<float>>&);
extern template glm::vec<2, float> firstPoint(const Path2D<float>&);
extern template bool sharePoint(const Path2D<float>&, const Path2D<float>&);

} // namespace tarn::slicer
