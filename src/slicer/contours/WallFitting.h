#pragma once

#include "core/DynamicArray.h"

namespace tarn::slicer {

template <typename T>
class Path2D;
template <typename T>
class Polygon2D;

// Fits one ring of wall loops to the thickness of the wall it is laid in, so that walls of any
// thickness print whole and without double lines. The loops of a ring are laid half a line width
// inside the region's outlines; where the wall is too thin for that, lines from opposite sides
// overlap, and strips thinner than a line get none and the next ring none either.
//
// Measured across the wall at every point of a loop (sampled at least every line width):
// - where the wall is thinner than two lines plus `minGap`, the line moves to a quarter of the
//   wall's thickness from its outline and becomes half the wall thick, so that the two lines
//   of opposite sides meet in the middle: thinner where they overlapped, a little wider where
//   they would have left a strip that nothing can fill;
// - a strip of the region that is thinner than one line, where the ring has no loop, gets a
//   line of its own along its middle, as wide as the strip, when it is at least `minGap` thick.
//
// `region` is the tree the ring was offset from, `loops` its closed tool paths (Position, Parent,
// Width) laid `halfWidth` inside; loops are replaced where they change, the middle lines are
// appended (open, or closed around a thin ring). Nothing changes where the wall is thick.
template <typename T>
void fitLoopsToWall(Polygon2D<T>& region, DynamicArray<Path2D<T>*>& loops, T halfWidth, T minGap);

extern template void fitLoopsToWall(Polygon2D<float>&, DynamicArray<Path2D<float>*>&, float, float);

} // namespace tarn::slicer
