#pragma once

#include <glm/vec2.hpp>

namespace tarn::slicer {

// Squared distance in the XY plane: the planner compares distances without square roots.
template <typename T>
inline T squaredDistance(const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    const glm::vec<2, T> d = a - b;
    return d.x * d.x + d.y * d.y;
}

} // namespace tarn::slicer
