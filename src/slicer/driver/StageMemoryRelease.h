#pragma once

#include <cstddef>
#include <map>
#include <string>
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

// What the steps after the path order still read of the outlines of an optimisation layer's areas.
// The travel planning reads the outlines of the areas whose type the travels avoid and of the
// islands the paths lie in (islandMap), each island with the outlines nested in it; the printer
// commands read the islands only. Every other outline is read no more: its polygon stays, as the
// key of its area's fill paths and islands and as the figure of its paths, but its points may go.
struct OrderedOutlineReaders {
    // The area types (by name, any role) whose outlines the travels avoid.
    std::unordered_set<std::string> avoidedTypes;
    // The areas that more than one optimisation layer holds: another layer's ordering reads them.
    std::unordered_set<const Area<float>*> shared;
};

// The areas that more than one of the optimisation layers holds.
std::unordered_set<const Area<float>*> areasOfSeveralLayers(const std::map<float, OptimizationLayer>& layers);

// Lets go of the points (and the outline graphs) of the outlines of the layer's areas that no step
// after the path order reads (see OrderedOutlineReaders), for a slice whose layer tree goes at its
// end, once the layer's paths are ordered and the processors timed after path finding have run on
// it. Areas listed as shared and polygons shared with another owner (a contour's) keep theirs. Only
// this layer's areas are written: other layers may be ordered meanwhile.
void releaseOrderedAreaOutlines(const OptimizationLayer& layer, const OrderedOutlineReaders& readers);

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
