#pragma once

#include "reflection/Property.h"

namespace tarn::slicer {

// The speed of an extruder move, in millimetres per second (the commands carry 60 times it as the
// feed rate); the base of the segment and extrusion parameters.
template <typename T>
struct ExtruderParameters {
    T speed = T(60);

    TARN_PROPERTIES(ExtruderParameters,
        TARN_PROP(speed))
};

// Speed and extrusion width (millimetres) of a kind of segment.
template <typename T>
struct SegmentParameters : ExtruderParameters<T> {
    T ew = T(0.4);

    TARN_PROPERTIES_WITH_BASE(SegmentParameters, ExtruderParameters<T>,
        TARN_PROP(ew))
};

// Speed and filament length (millimetres of filament, before the filament's flow rate) of a
// retraction or priming move.
template <typename T>
struct ExtrusionParameters : ExtruderParameters<T> {
    T extrusion = T(0);

    TARN_PROPERTIES_WITH_BASE(ExtrusionParameters, ExtruderParameters<T>,
        TARN_PROP(extrusion))
};

} // namespace tarn::slicer
