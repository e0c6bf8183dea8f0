#pragma once

#include <glm/vec3.hpp>

namespace tarn::app {

// A pair of points.
template <typename T>
struct Segment3T {
    glm::vec<3, T> first{T(0)};
    glm::vec<3, T> second{T(0)};
};

} // namespace tarn::app
