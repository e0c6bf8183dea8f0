#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace tarn::_3d {

template <typename T>
class Model;

// What a pick found under a point of the view: the model and the face (triangle, or segment of a
// line mesh) of its mesh, the world position and normal there, and the world ray through the point.
template <typename T>
struct PickResult {
    bool hit = false;
    Model<T>* model = nullptr;
    std::int32_t group = 0;
    std::uint32_t face = 0;
    glm::vec<3, T> position{T(0)};
    glm::vec<3, T> normal{T(0), T(0), T(1)};
    glm::vec<3, T> rayOrigin{T(0)};
    glm::vec<3, T> rayDirection{T(0), T(0), T(-1)};
};

} // namespace tarn::_3d
