/*
 * Turns a kind into its enumerator name by a switch over single values, returning string literals,
 * so the pointer stays valid for the whole run and is not the caller's to free.
 */
#include "tarnAppCore/project/ProjectObjectType.h"

namespace tarn::app {

const char* ProjectObjectTypeToString(ProjectObjectType type)
{
    switch (type) {
    case ProjectObjectType::None:
        return "None";
    case ProjectObjectType::Project:
        return "Project";
    case ProjectObjectType::Printer:
        return "Printer";
    case ProjectObjectType::Reference:
        return "Reference";
    case ProjectObjectType::Group:
        return "Group";
    case ProjectObjectType::Object:
        return "Object";
    case ProjectObjectType::PhantomObject:
        return "PhantomObject";
    case ProjectObjectType::PhantomGroup:
        return "PhantomGroup";
    case ProjectObjectType::Selection:
        return "Selection";
    case ProjectObjectType::Contour:
        return "Contour";
    case ProjectObjectType::SupportArea:
        return "SupportArea";
    case ProjectObjectType::SupportVolume:
        return "SupportVolume";
    case ProjectObjectType::Gizmo:
        return "Gizmo";
    case ProjectObjectType::GCode:
        return "GCode";
    // Combined masks end here as well: Group | Object is 8 + 16 = 24, a value that no case
    // carries.
    default:
        return "UNKNOWN";
    }
}

} // namespace tarn::app
