/*
 * Maps role strings, compared exactly and by case, to a tree icon and a colour factor, without
 * keeping any state.
 */
#include "tarnAppCore/project/ProjectObjectRole.h"

namespace tarn::app {

UIProjectObjectIconType ProjectObjectRole::roleToIconType(const std::string& role)
{
    if (role == "Contour")
        return UIProjectObjectIconType::Icon_rolePerimeter;
    if (role == "Modifier")
        return UIProjectObjectIconType::Icon_roleModifier;
    if (role == "Pillar")
        return UIProjectObjectIconType::Icon_rolePillar;
    if (role == "Support")
        return UIProjectObjectIconType::Icon_roleSupport;
    return UIProjectObjectIconType::Icon_none;
}

float ProjectObjectRole::roleToColorMult(const std::string& role)
{
    // The || chain binds tighter than ?:, so it decides as a whole: "Preview" gives 1, "Pillar"
    // gives 0.5.
    return role.empty() || role == "Contour" || role == "Preview" ? 1.0f : 0.5f;
}

} // namespace tarn::app
