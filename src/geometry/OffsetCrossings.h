#pragma once

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// Whether the closed paths are proven to lie apart: no two of their segments cross, touch or
// overlap, save consecutive segments of one path at their common point, and no three consecutive
// points of a path lie on one line (which also rules out segments of length zero). A joint graph
// of such paths gives its self-intersection nothing to cut. Paths with fewer than three points
// are left out (a graph takes nothing of them); an open path, or a proof that would take more than
// a few dozen tests per segment, gives false.
template <typename T>
bool offsetPathsApart(const DynamicArray<const Path2D<T>*>& paths);

extern template bool offsetPathsApart(const DynamicArray<const Path2D<float>*>&);

} // namespace tarn::slicer
