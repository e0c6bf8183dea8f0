#pragma once

#include "reflection/Property.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/ExtrusionModulationType.h"

namespace tarn::slicer {

// The drawing order of paths in the tool-path tree and how segments of varying width are printed.
template <typename T>
struct PathParameters {
    DrawingOrder drawOrder = DrawingOrder::Fixed;
    ExtrusionModulationType extrusionModulation = ExtrusionModulationType::ExtrusionRate;

    TARN_PROPERTIES(PathParameters,
        TARN_PROP(drawOrder),
        TARN_PROP(extrusionModulation))
};

} // namespace tarn::slicer
