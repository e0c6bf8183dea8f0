#pragma once

#include "reflection/Property.h"
#include "slicer/parameters/DrawingOrder.h"

namespace tarn::slicer {

// The settings of one level of the tool-path tree (layer, tool head, strategy, object, role,
// island, drawing group, area, generation): how the planner may order what a node of the level
// holds, whether travels into a new element of the level avoid obstacles, and whether the travels
// charged to the level may become far travels.
template <typename T>
struct MidTraveled {
    DrawingOrder drawOrder = DrawingOrder::Fixed;
    bool avoidanceEnabled = true;
    bool farTravelsEnabled = true;

    TARN_PROPERTIES(MidTraveled,
        TARN_PROP(drawOrder),
        TARN_PROP(avoidanceEnabled),
        TARN_PROP(farTravelsEnabled))
};

} // namespace tarn::slicer
