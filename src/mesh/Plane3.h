#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tarn {

// A plane as an offset d and a unit normal n: the points p with dot(n, p) = d.
template <typename T>
struct Plane3T {
    T d = T(0);
    glm::vec<3, T> norm{T(0), T(0), T(1)};

    // Height of p above the plane: dot(n, p) - d.
    T height(const glm::vec<3, T>& p) const { return glm::dot(norm, p) - d; }
};

} // namespace tarn
