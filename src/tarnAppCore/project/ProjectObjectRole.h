#pragma once

#include <string>

namespace tarn::app {

// The tree icons of the project tree view.
enum class UIProjectObjectIconType : int {
    Icon_none = 0,
    Icon_rolePerimeter = 11,
    Icon_roleModifier = 12,
    Icon_roleSupport = 13,
    Icon_rolePillar = 14,
};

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
