#pragma once

#include <glm/vec4.hpp>

namespace tarn::_3d {

// One element of the shaders' "Light LightSource[3]": struct Light { vec4 Position; vec4 Color; }.
struct Light {
    glm::vec4 position{0.0f};
    glm::vec4 color{0.0f};

    // All eight floats equal (a NaN never is).
    bool operator==(const Light& other) const
    {
        for (int i = 0; i < 4; ++i) {
            if (!(position[i] == other.position[i]) || !(color[i] == other.color[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const Light& other) const { return !(*this == other); }
};

} // namespace tarn::_3d
