#pragma once

#include "core/DynamicArray.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

// Booleans of polygon trees. Each result is a new tree: a root without contour whose children are
// outer contours, their children holes, and so on; trivial cases (empty operands, boxes that do
// not meet) return an empty polygon or a copy of an operand instead. The operands are only read
// (their outline graphs may be built), so several tasks may combine the same polygons at once.

// Union.
template <typename T>
Polygon2D<T> operator+(const Polygon2D<T>& a, const Polygon2D<T>& b);
// a minus b.
template <typename T>
Polygon2D<T> operator-(const Polygon2D<T>& a, const Polygon2D<T>& b);
// Intersection.
template <typename T>
Polygon2D<T> operator&(const Polygon2D<T>& a, const Polygon2D<T>& b);
// Union of the list, pairwise from left to right; repeats of the first element are skipped.
template <typename T>
Polygon2D<T> sum(const DynamicArray<Polygon2D<T>*>& polygons);
// Intersection of the polygons whose boxes reach the boxes' common region.
template <typename T>
Polygon2D<T> sumIntersect(const DynamicArray<Polygon2D<T>*>& polygons);

// The tree in a graph of its own, cut at its own crossings and traced into the faces of the
// winding count: what a union (insideness 0) or a difference (1) makes of each component of an
// operand whose box no other operand's box meets.
template <typename T>
Polygon2D<T> retraced(const Polygon2D<T>& a, int insideness);

// No children and a contour of at most 2 points.
template <typename T>
bool isEmptyPolygon(const Polygon2D<T>& polygon);

extern template Polygon2D<float> operator+(const Polygon2D<float>&, const Polygon2D<float>&);
extern template Polygon2D<float> operator-(const Polygon2D<float>&, const Polygon2D<float>&);
extern template Polygon2D<float> operator&(const Polygon2D<float>&, const Polygon2D<float>&);
extern template Polygon2D<float> sum(const DynamicArray<Polygon2D<float>*>&);
extern template Polygon2D<float> sumIntersect(const DynamicArray<Polygon2D<float>*>&);
extern template Polygon2D<float> retraced(const Polygon2D<float>&, int);
extern template bool isEmptyPolygon(const Polygon2D<float>&);

} // namespace tarn::slicer
