#pragma once

#include <memory>
#include <mutex>

#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Copy on write for operators: the polygons of contours are shared between contours, the layer
// tree and the evaluators of other layers, and are never changed once stored. An operator that is
// about to change a polygon it did not make (reshape it, or hand it to an offsetter, which adds its
// working properties and lane records to its input) changes a private deep copy instead. The copy
// is taken under the source's polyMutex, which is what writers of a shared polygon hold.
template <typename T>
std::shared_ptr<Polygon2D<T>> privatePolygonCopy(const Polygon2D<T>& shared)
{
    std::lock_guard lock(shared.polyMutex);
    return std::make_shared<Polygon2D<T>>(shared);
}

} // namespace tarn::slicer
