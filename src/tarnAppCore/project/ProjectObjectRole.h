#pragma once

#include <string>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

// What a role string means for the tree and the look of an object.
class ProjectObjectRole {
public:
    ProjectObjectRole() = delete;

    // "Contour", "Modifier", "Support" and "Pillar" have icons of their own; anything else none.
    static UIProjectObjectIconType roleToIconType(const std::string& role);
    // The factor on the secondary colour: 1 for no role, "Contour" and "Preview", 0.5 otherwise.
    static float roleToColorMult(const std::string& role);
};

} // namespace tarn::app
