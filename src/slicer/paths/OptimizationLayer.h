#pragma once

#include <string>
#include <unordered_set>
#include <utility>

#include "core/DynamicArray.h"
#include "core/Tree.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/Figure.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

template <typename T>
class Area;
template <typename T>
class Contour;
template <typename T>
class Path2D;

// The figures of a layer nested by containment. The single top-level node is the root, whose
// figure has both pointers null; the children of a node are the figures lying directly inside it.
using FigureTree = Tree<Figure<float>>;

// One print height prepared for tool-path planning, as the layer tree's flatten makes it: the
// height range covered by the layers that end at this height, their areas in order and the island
// contours among their contours, and, once planning is done, the ordered tool paths with the figure
// each belongs to. The pointers refer into the layer tree, which outlives the optimisation layers
// made from it; the layer owns none of them (the areas own the paths).
struct OptimizationLayer {
    using ToolPath = std::pair<Path2D<float>*, Figure<float>>;

    // Starts empty (bottom the largest float, top its negative) and is widened by every layer.
    HeightRange<float> thickness;
    DynamicArray<Area<float>*> areas;
    DynamicArray<Contour<float>*> islandContours;
    // The ordered tool paths; empty until the layer's paths are ordered.
    DynamicArray<ToolPath> toolPaths;

    // A new figure tree (the caller owns it) of the areas' contour polygons; with onlyWithPaths a
    // polygon becomes a figure only when its area holds a path for it.
    FigureTree* generateFigureTree(bool onlyWithPaths) const;
    // Stores in the figure's area the innermost island contour polygon of the layer (same top
    // height) that contains the first point of the figure's outline, or null.
    void findParentIsland(const Figure<float>& figure) const;
    // The areas, in order, whose polygon id has the type index and the role of id.
    DynamicArray<Area<float>*> getAreas(const PolyId& id) const;
    // Takes over the other layer's areas, contours and tool paths (appended in order; the other
    // layer's lists are left empty) and widens the range to cover both.
    void mergeWith(OptimizationLayer& other);
    // Names of the areas' strategies, object roles and polygon types.
    std::unordered_set<std::string> strategies() const;
    std::unordered_set<std::string> roles() const;
    std::unordered_set<std::string> groups() const;
};

} // namespace tarn::slicer
