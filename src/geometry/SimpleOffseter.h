#pragma once

#include "core/DynamicArray.h"
#include "geometry/PolyOffseter.h"

namespace tarn::slicer {

// Offsets a whole polygon tree by one distance: every selected path with the single-path offset,
// dropping paths that vanish or turn inside out, handing the islands of a hole that swallows its
// contour upwards, then repairing, through the joint graph, the places where offsets now cross.
template <typename T>
class SimpleOffseter : public PolyOffseter<T> {
public:
    using Polygons = DynamicArray<Polygon2D<T>*>;

    SimpleOffseter(const OffseterBase<T>& base, Polygon2D<T>* input);
    // Takes the parameters and the mode of another offsetter.
    SimpleOffseter(const PolyOffseter<T>& other, Polygon2D<T>* input);

    // The single-path offsets and the repair record lane records (multi-width offsetter).
    bool mRecordLanes = false;

    void Offset() override;
    // The offset polygons of a polygon and its subtree; the caller owns them.
    Polygons simpleOffsetPoly(Polygon2D<T>* polygon);
    // Whether the offset path's area fits the direction of the offset.
    bool acceptableArea(const Path2D<T>& path, const Path2D<T>& offsetPath) const;
    // Repairs an offset subtree in place where offsets cross each other or themselves.
    void fixOffsettedPoly(Polygon2D<T>* polygon);
    // The offset of one path with this offsetter's parameters.
    Path2D<T> singleOffsetPath(Path2D<T>& pathToOffset);

private:
    void fixChildrenOf(Polygon2D<T>* polygon, Polygon2D<T>* rebuilt, const Polygons& replaced);
};

extern template class SimpleOffseter<float>;

} // namespace tarn::slicer
