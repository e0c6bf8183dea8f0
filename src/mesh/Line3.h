#pragma once

#include <cmath>

#include <glm/vec3.hpp>

namespace tarn {

// A line through an origin along a direction; the direction need not have unit length. Bounded
// marks a segment from the origin to origin + direction; the unbounded form is a ray or line.
template <typename T, bool Bounded>
struct Line3T {
    glm::vec<3, T> origin{T(0)};
    glm::vec<3, T> direction{T(0), T(0), T(1)};

    glm::vec<3, T> at(T t) const { return origin + direction * t; }
};

// A point is valid when none of its components is NaN; the invalid point is NaN in all three.
template <typename T>
bool isValid(const glm::vec<3, T>& v)
{
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

} // namespace tarn
