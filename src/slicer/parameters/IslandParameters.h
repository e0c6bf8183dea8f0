#pragma once

#include "reflection/Property.h"
#include "slicer/parameters/MidTraveled.h"

namespace tarn::slicer {

// What applies to each island (one connected printed region) of a layer: the island level's
// ordering and travel settings, the warm-up move, and the minimum island time.
template <typename T>
struct IslandParameters : MidTraveled<T> {
    // Millimetres of warm-up move prepended to each island; 0: none.
    T warmupLength = T(0);
    // Whether the paths of these islands may serve as the source of warm-up moves.
    bool warmupProvider = true;
    // Seconds; 0 or less switches the slowing off.
    T minimumTime = T(2);
    // Millimetres per second.
    T minimumSpeed = T(20);

    TARN_PROPERTIES_WITH_BASE(IslandParameters, MidTraveled<T>,
        TARN_PROP(warmupLength),
        TARN_PROP(warmupProvider),
        TARN_PROP(minimumTime),
        TARN_PROP(minimumSpeed))
};

} // namespace tarn::slicer
