/*
 * Enters the enumeration's key names as the first polygon types, so that position fixes the index:
 * Travel 0, Perimeter 1, up to Unknown 18.
 */
#include "tarnAppCore/defaults/AreaType.h"

#include "core/Assert.h"
#include "slicer/paths/PolyId.h"

namespace tarn::app {

bool seedPolygonTypeTable()
{
    return TARN_ASSERT(slicer::PolyId::seedTypeStrings(enumKeys<AreaType>()),
                       "The polygon type table was filled before the area types were entered; stored type "
                       "indices may differ from those of other processes");
}

} // namespace tarn::app
