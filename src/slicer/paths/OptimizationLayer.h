#pragma once

#include "core/DynamicArray.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Contour;

// One print height prepared for tool-path planning, as the layer tree's flatten makes it: the
// height range covered by the layers that end at this height, their areas in order and the island
// contours among their contours. The pointers refer into the layer tree, which outlives the
// optimisation layers made from it. The planner's own fields join this record where the tool-path
// planning is built.
struct OptimizationLayer {
    // Starts empty (bottom the largest float, top its negative) and is widened by every layer.
    HeightRange<float> thickness;
    DynamicArray<Area<float>*> areas;
    DynamicArray<Contour<float>*> islandContours;
};

} // namespace tarn::slicer
