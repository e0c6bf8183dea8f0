#pragma once

#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarn {

// The value that stands for "no value" of a type: quiet NaN in every component.
template <typename T>
inline const T Invalid = std::numeric_limits<T>::quiet_NaN();

template <>
inline const glm::vec2 Invalid<glm::vec2> = glm::vec2(std::numeric_limits<float>::quiet_NaN());

template <>
inline const glm::vec3 Invalid<glm::vec3> = glm::vec3(std::numeric_limits<float>::quiet_NaN());

} // namespace tarn
