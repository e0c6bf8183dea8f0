#pragma once

#include <cstddef>
#include <unordered_set>

#include "core/DynamicArray.h"
#include "slicer/driver/LayerTree.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Contour;
struct OptimizationLayer;

// What the slicer frees between stages, layer by layer. part/parts splits the layers among
// callers that run at once (part in [0, parts), layers taken in turn; no part when parts is 0).
// Nothing may read the layers meanwhile.

// Empties the outline joint graph that every polygon of the layers (contours and areas, each
// polygon tree whole) builds on first use and keeps. A graph costs about as much as its outline
// and is rebuilt, the same, by the next query that needs it; between stages most are never asked
// for again. Shared polygons are cleared under their graph lock.
template <typename T>
void releaseOutlineGraphs(const LayerMap<T>& layers, std::size_t part, std::size_t parts);

// Lets go of the polygon of every contour of the layers except those kept (the contours stay,
// without a polygon). For a slice that no longer reads contours: after the fill stage only the
// island contours of the optimisation layers are read, and the areas own their polygons (shared
// where an area took a contour's polygon, which then stays).
template <typename T>
void releaseContourPolygons(const LayerMap<T>& layers, const std::unordered_set<const Contour<T>*>& kept,
                            std::size_t part, std::size_t parts);

// The same for the polygons of one optimisation layer's areas and island contours, which the path
// order asks for the figure nesting and the islands and no later step of the layer reads: so the
// ordering keeps one layer's graphs at a time instead of every layer's. The layer's polygons must
// not be read by another thread meanwhile.
void releaseOutlineGraphs(const OptimizationLayer& layer);

// Lets go of what a slice whose layer tree goes at its end keeps of an area once the last
// optimisation layer that holds it has its printer commands: its fill paths and its polygon
// (shared with a contour where it took the contour's). No later step reads either; the area stays,
// without them.
template <typename T>
void releaseCommandedArea(Area<T>& area);

// The same for the polygons of the island contours of an optimisation layer that has its printer
// commands: the travels and the commands of that layer were the last to read them.
void releaseIslandContourPolygons(const OptimizationLayer& layer);
// The same for the island contours listed (null entries are passed over).
void releaseIslandContourPolygons(const DynamicArray<Contour<float>*>& islands);

extern template void releaseOutlineGraphs<float>(const LayerMap<float>&, std::size_t, std::size_t);
extern template void releaseCommandedArea<float>(Area<float>&);
extern template void releaseContourPolygons<float>(const LayerMap<float>&,
                                                   const std::unordered_set<const Contour<float>*>&, std::size_t,
                                                   std::size_t);

} // namespace tarn::slicer
