#pragma once

#include <glm/vec3.hpp>

#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

// The unit direction of the axes' sum: X gives (1, 0, 0), X|Y (0.70710677, 0.70710677, 0). The
// empty set gives the zero vector (no direction).
glm::vec3 toVector3(Axes axes);

} // namespace tarn::app
