#pragma once

#include <glm/vec4.hpp>

#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::app {

// The colours a project object starts with, each red, green, blue and alpha from 0 to 1.
class ProjectObjectColors {
public:
    glm::vec4 currentColor{0.33f, 1.0f, 1.0f, 1.0f};
    glm::vec4 defaultColor{0.33f, 1.0f, 1.0f, 1.0f};
    glm::vec4 disabledColor{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 highlightedColor{0.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.0f, 1.0f, 1.0f, 1.0f};

    TARN_PROPERTIES(ProjectObjectColors,
        TARN_PROP(currentColor),
        TARN_PROP(defaultColor),
        TARN_PROP(disabledColor),
        TARN_PROP(highlightedColor),
        TARN_PROP(pressedColor))
};

} // namespace tarn::app

TARN_EXTERN_REFLECTION(tarn::app::ProjectObjectColors)
