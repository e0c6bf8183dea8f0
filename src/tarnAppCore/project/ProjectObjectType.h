#pragma once

#include <cstdint>

namespace tarn::app {

// The kind of a project object: one bit each (or none). Every kind argument of a query is a mask:
// an object matches it when its kind has no bit outside the mask, so an object of kind None
// matches every mask and AllKinds matches every object.
enum class ProjectObjectType : std::uint64_t {
    None = 0,
    Project = 1,          // a page project; also the project handler at the root
    Printer = 2,          // a printer tray
    Reference = 4,        // a prepare-side reference to a design object
    Group = 8,            // a group of objects
    Object = 16,          // a mesh object
    PhantomObject = 32,   // a preview or auxiliary object that cannot be selected
    PhantomGroup = 64,    // a preview group that cannot be selected
    Selection = 128,      // a surface selection
    ContourContainer = 256, // the node holding many open contours
    Contour = 512,        // one open contour of a mesh
    SupportArea = 1024,
    SupportVolume = 2048, // a generated support volume
    Gizmo = 4096,         // a gizmo part
    GCode = 8192,         // a G-code preview object
};

constexpr ProjectObjectType operator|(ProjectObjectType a, ProjectObjectType b)
{
    return ProjectObjectType(std::uint64_t(a) | std::uint64_t(b));
}
constexpr ProjectObjectType operator&(ProjectObjectType a, ProjectObjectType b)
{
    return ProjectObjectType(std::uint64_t(a) & std::uint64_t(b));
}
constexpr ProjectObjectType operator~(ProjectObjectType a)
{
    return ProjectObjectType(~std::uint64_t(a));
}

// Every kind.
inline constexpr ProjectObjectType AllKinds = ProjectObjectType(~std::uint64_t(0));
// Every kind but PhantomObject, PhantomGroup, SupportVolume and Gizmo.
inline constexpr ProjectObjectType SelectableKinds = ProjectObjectType(0x279F);

// The kind has no bit outside the mask.
constexpr bool matchesKinds(ProjectObjectType kind, ProjectObjectType mask)
{
    return (kind & ~mask) == ProjectObjectType::None;
}
// The kind and the mask share a bit.
constexpr bool touchesKinds(ProjectObjectType kind, ProjectObjectType mask)
{
    return (kind & mask) != ProjectObjectType::None;
}

// The enumerator's name; "UNKNOWN" for ContourContainer and for any value not named above.
const char* ProjectObjectTypeToString(ProjectObjectType type);

// Which named property of an object changed; All stands for name, role and strategy at once.
enum class ProjectObjectProperty : int {
    All = 0,
    Name = 1,
    Role = 2,
    Strategy = 4,
    Head = 8,
};

constexpr bool hasProperty(ProjectObjectProperty flags, ProjectObjectProperty property)
{
    return (int(flags) & int(property)) != 0;
}

} // namespace tarn::app
