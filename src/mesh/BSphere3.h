#pragma once

#include <glm/vec3.hpp>

namespace tarn {

// A bounding sphere: a centre and a radius.
template <typename T>
struct BSphere3T {
    glm::vec<3, T> center{T(0)};
    T radius = T(0);
};

} // namespace tarn
