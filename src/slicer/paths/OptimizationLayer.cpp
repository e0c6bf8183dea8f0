/*
 * Builds a containment tree from the areas of one print height, finds the island each figure lies
 * in, and answers queries about those areas. The tree grows by insertion: contour polygons are
 * gathered area by area, then each is hung below the deepest figure that encloses it and takes
 * over the siblings it encloses itself. Nesting and island lookup both test a first outline point
 * and demand equal top heights, so figures that end at different heights stay apart. The tree and
 * the queries skip null areas, and the queries read ids and names from an area's parent or from
 * that parent's layer.
 */
#include "slicer/paths/OptimizationLayer.h"

#include <algorithm>

#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/Generations.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

namespace {

using Node = FigureTree::node_type;

// Whether the outline of the polygon encloses the first point of the other polygon's outline
// (points on the outline count as inside). Nesting looks at outlines only: a fill lying in the
// hole of a wall ring nests below that wall.
bool enclosesFirstPoint(const Polygon2D<float>& outer, const Polygon2D<float>& inner)
{
    // An empty outline has no first point to read, so the check must come first; such a polygon is
    // enclosed by nothing.
    return !inner.contour.empty() && outer.contains(inner.contour.frontPos(), true);
}

bool sameTop(const Area<float>* a, const Area<float>* b)
{
    // The heights are compared exactly, without a tolerance, and a null area matches nothing.
    return a != nullptr && b != nullptr && a->thickness.top == b->thickness.top;
}

void collectFigures(Area<float>* area, Polygon2D<float>* polygon, bool onlyWithPaths, DynamicArray<Figure<float>>& out)
{
    if (polygon == nullptr)
        return;
    // A hole makes no figure, but the walk continues below it, so a contour lying inside a hole is
    // still found. An enclosing contour is added before the ones below it.
    if (polygon->isContour) {
        const auto& paths = area->fillPaths();
        const auto found = paths.find(polygon);
        if (!onlyWithPaths || (found != paths.end() && !found->second.empty()))
            out.push_back(Figure<float>{area, polygon});
    }
    for (Polygon2D<float>* child : polygon->children)
        collectFigures(area, child, onlyWithPaths, out);
}

} // namespace

FigureTree* OptimizationLayer::generateFigureTree(bool onlyWithPaths) const
{
    DynamicArray<Figure<float>> figures;
    for (Area<float>* area : areas) {
        if (area != nullptr)
            collectFigures(area, area->polygon.get(), onlyWithPaths, figures);
    }

    auto* tree = new FigureTree();
    const auto root = tree->insert(tree->end(), Figure<float>{});
    for (const Figure<float>& figure : figures) {
        // The deepest node (first met in pre-order among equal depths) that encloses the figure.
        Node* best = root.node;
        // Starting at -1 lets a node of any depth win. The root has no polygon and is passed over,
        // so it remains the parent when nothing encloses the figure.
        int bestDepth = -1;
        for (auto it = tree->begin(); it != tree->end(); ++it) {
            const Figure<float>& candidate = *it;
            if (candidate.poly == nullptr)
                continue;
            const int depth = FigureTree::depth(it);
            if (depth > bestDepth && enclosesFirstPoint(*candidate.poly, *figure.poly)
                && sameTop(candidate.area, figure.area)) {
                best = it.node;
                bestDepth = depth;
            }
        }
        // Figures arrive in area order, not from the outside in. If B lies inside A but comes
        // first, B is placed below the root; A then joins it there, and the loop below moves B
        // under A.
        const auto made = tree->prepend_child(FigureTree::pre_order_iterator(best), figure);
        // Adopt the best parent's children that lie inside the new figure.
        for (Node* child = best->first_child; child != nullptr;) {
            // Read before the move, because moving the child relinks its sibling pointers.
            Node* next = child->next_sibling;
            if (child != made.node && child->data.poly != nullptr && enclosesFirstPoint(*figure.poly, *child->data.poly)
                && sameTop(child->data.area, figure.area))
                tree->move_as_first_child(FigureTree::pre_order_iterator(child), made);
            child = next;
        }
    }
    return tree;
}

// Although const, this writes into the figure's area. A figure without area or polygon leaves no
// entry, while an empty outline or a point in no island stores null.
void OptimizationLayer::findParentIsland(const Figure<float>& figure) const
{
    if (figure.area == nullptr || figure.poly == nullptr)
        return;
    const Polygon2D<float>* best = nullptr;
    const Path2D<float>& outline = figure.poly->contour;
    if (!outline.empty()) {
        const auto point = outline.frontPos();
        for (const Contour<float>* contour : islandContours) {
            if (contour == nullptr || !contour->polygon || contour->thickness.top != figure.area->thickness.top)
                continue;
            const Polygon2D<float>* found = contour->polygon->findContainingPolygon(point, false);
            if (found == nullptr)
                continue;
            // The first hit stands until a later one has a parent polygon and an outline starting
            // inside it, so replacements only go inward.
            if (best == nullptr)
                best = found;
            else if (found->parent != nullptr && !found->contour.empty() && best->contains(found->contour.frontPos(), true))
                best = found;
        }
    }
    figure.area->islandMap()[figure.poly] = best;
}

DynamicArray<Area<float>*> OptimizationLayer::getAreas(const PolyId& id) const
{
    DynamicArray<Area<float>*> result;
    for (Area<float>* area : areas) {
        const auto* owner = area != nullptr ? area->parent() : nullptr;
        if (owner != nullptr && owner->polyId.typeIndex() == id.typeIndex() && owner->polyId.role() == id.role())
            result.push_back(area);
    }
    return result;
}

void OptimizationLayer::mergeWith(OptimizationLayer& other)
{
    thickness.bottom = std::min(thickness.bottom, other.thickness.bottom);
    thickness.top = std::max(thickness.top, other.thickness.top);
    areas.concatenate(other.areas);
    islandContours.concatenate(other.islandContours);
    toolPaths.concatenate(other.toolPaths);
    other.areas.clear();
    other.islandContours.clear();
    other.toolPaths.clear();
}

namespace {

// Areas without a parent add nothing, and areas sharing a name collapse into one entry without a
// defined order.
template <typename F>
std::unordered_set<std::string> collectNames(const DynamicArray<Area<float>*>& areas, F&& name)
{
    std::unordered_set<std::string> result;
    for (const Area<float>* area : areas) {
        const auto* owner = area != nullptr ? area->parent() : nullptr;
        if (owner != nullptr)
            result.insert(name(*owner));
    }
    return result;
}

// The qualified call picks the parent() of this particular base class, the one that leads to the
// layer.
const Layer<float>* layerOf(const GenerationsBase<Area<float>>& owner)
{
    return owner.LayerTreeChildElement<Layer<float>>::parent();
}

} // namespace

std::unordered_set<std::string> OptimizationLayer::strategies() const
{
    return collectNames(areas, [](const GenerationsBase<Area<float>>& owner) {
        const Layer<float>* layer = layerOf(owner);
        return layer != nullptr ? layer->id().strategyString() : std::string();
    });
}

std::unordered_set<std::string> OptimizationLayer::roles() const
{
    return collectNames(areas, [](const GenerationsBase<Area<float>>& owner) {
        const Layer<float>* layer = layerOf(owner);
        return layer != nullptr ? layer->id().objectRoleString() : std::string();
    });
}

std::unordered_set<std::string> OptimizationLayer::groups() const
{
    return collectNames(areas, [](const GenerationsBase<Area<float>>& owner) { return owner.polyId.typeString(); });
}

} // namespace tarn::slicer
