/*
 * Makes sure the shared polygon type-name table starts with a fixed list of area names, so that an
 * index stored by one process means the same name in another.
 */
#include "tarnAppCore/profiles/PendingPolygonTypes.h"

#include <algorithm>

#include "core/Assert.h"
#include "slicer/paths/PolyId.h"

namespace tarn::app::pending {

bool seedPolygonTypeTable()
{
    // The area kinds in the order of their enumeration values.
    static const DynamicArray<std::string> areaTypes{
        "Travel",  "Perimeter", "Loop",     "Shell",  "Infill",           "Contraction",      "Bridge",
        "Ironing", "Skirt",     "Brim",     "Raft",   "SupportPerimeter", "Support",          "SupportInterface",
        "Modifier", "Pillar",   "Ooze",     "BladeWall", "Unknown"};
    const DynamicArray<std::string> current = slicer::PolyId::typeStrings();
    if (current.empty()) {
        slicer::PolyId::setTypeStrings(areaTypes);
        return true;
    }
    // The size test guards std::equal, which reads as many names from the table as areaTypes
    // holds. Names after the first 19 are not compared; a table of 18 matching names does not
    // count as seeded.
    const bool seeded = current.size() >= areaTypes.size() &&
                        std::equal(areaTypes.begin(), areaTypes.end(), current.begin());
    return TARN_ASSERT(seeded, "The polygon type table was filled before the area types were entered; stored type "
                               "indices may differ from those of other processes");
}

} // namespace tarn::app::pending
