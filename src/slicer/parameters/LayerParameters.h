#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/Property.h"
#include "slicer/parameters/DrawingGroup.h"
#include "slicer/parameters/MidTraveled.h"

namespace tarn::slicer {

// What applies to a layer as a whole: the layer level's ordering and travel settings, the drawing
// groups that order areas, strategies and roles, the polygon types that form the islands, a height
// offset for the commands of an area, and the minimum layer time with the speed below which a slow
// layer is not slowed further.
template <typename T>
struct LayerParameters : MidTraveled<T> {
    // Groups of area type names: which areas are filled, and in what order.
    DynamicArray<DrawingGroup> areaDrawingGroups;
    // Strategy names: the initial order of the strategy nodes of a tool head.
    DynamicArray<DrawingGroup> strategyDrawingGroups;
    // Role names: the order of the role nodes of an object.
    DynamicArray<DrawingGroup> roleDrawingGroups;
    // Polygon types whose contours are the islands of a layer.
    DynamicArray<std::string> islandContourTypes{"Perimeter"};
    // Seconds; 0 or less switches the slowing off.
    T minimumTime = T(5);
    // Millimetres per second.
    T minimumSpeed = T(20);
    // Millimetres added to the Z of an area's commands.
    T heightAdjust = T(0);

    TARN_PROPERTIES_WITH_BASE(LayerParameters, MidTraveled<T>,
        TARN_PROP(areaDrawingGroups),
        TARN_PROP(strategyDrawingGroups),
        TARN_PROP(roleDrawingGroups),
        TARN_PROP(islandContourTypes),
        TARN_PROP(heightAdjust),
        TARN_PROP(minimumTime),
        TARN_PROP(minimumSpeed))
};

} // namespace tarn::slicer
