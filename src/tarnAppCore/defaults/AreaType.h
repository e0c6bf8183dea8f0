#pragma once

#include <string_view>

#include "reflection/EnumNames.h"

namespace tarn::app {

// The area kinds the program knows by name: the first entries of the polygon type-name table, so
// that their indices (which stored strategies hold, e.g. a shell's source contour) are the values
// below in every process.
enum class AreaType : int {
    Travel = 0,
    Perimeter = 1,
    Loop = 2,
    Shell = 3,
    Infill = 4,
    Contraction = 5,
    Bridge = 6,
    Ironing = 7,
    Skirt = 8,
    Brim = 9,
    Raft = 10,
    SupportPerimeter = 11,
    Support = 12,
    SupportInterface = 13,
    Modifier = 14,
    Pillar = 15,
    Ooze = 16,
    BladeWall = 17,
    Unknown = 18,
};

TARN_ENUM_NAMES(AreaType,
    {AreaType::Travel, "Travel"},
    {AreaType::Perimeter, "Perimeter"},
    {AreaType::Loop, "Loop"},
    {AreaType::Shell, "Shell"},
    {AreaType::Infill, "Infill"},
    {AreaType::Contraction, "Contraction"},
    {AreaType::Bridge, "Bridge"},
    {AreaType::Ironing, "Ironing"},
    {AreaType::Skirt, "Skirt"},
    {AreaType::Brim, "Brim"},
    {AreaType::Raft, "Raft"},
    {AreaType::SupportPerimeter, "SupportPerimeter"},
    {AreaType::Support, "Support"},
    {AreaType::SupportInterface, "SupportInterface"},
    {AreaType::Modifier, "Modifier"},
    {AreaType::Pillar, "Pillar"},
    {AreaType::Ooze, "Ooze"},
    {AreaType::BladeWall, "BladeWall"},
    {AreaType::Unknown, "Unknown"})

// Whether the lists that choose an area type (an override's condition, a rule's source contour)
// offer the type of that name. "Unknown" is the type of an area no rule made: choosing it means
// nothing, so it is not offered; the lists keep it, hidden, for the stored values that hold it.
inline bool isOfferedAreaType(std::string_view name)
{
    return name != "Unknown";
}

// Puts the AreaType names, in enumeration order, at the front of the process-wide polygon
// type-name table. Call it once at start-up before anything looks a polygon type up (the program,
// the factory-settings generator and every test process that stores or compares type indices):
// stored strategies hold type indices, so every process must give each name the same index.
//
// On an empty table it enters the names; on a table that already begins with them it does nothing.
// A table that other names entered first cannot be reordered without invalidating the indices
// handed out so far: it is left as it is and the failure is logged. Returns whether the table now
// begins with the AreaType names. Thread-safe (the table has its own lock).
bool seedPolygonTypeTable();

} // namespace tarn::app
