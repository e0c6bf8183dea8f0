#pragma once

#include <glm/vec4.hpp>

namespace tarn::_3d::colors {

// The shared colours (red, green, blue, alpha) of the on-screen handles.
inline const glm::vec4 redColor{1.0f, 0.0f, 0.0f, 1.0f};
inline const glm::vec4 greenColor{0.0f, 1.0f, 0.0f, 1.0f};
inline const glm::vec4 blueColor{0.0f, 0.0f, 1.0f, 1.0f};
inline const glm::vec4 whiteColor{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace tarn::_3d::colors
