/*
 * Frees polygons, outline points and joint graphs of layers and optimisation layers once later
 * stages no longer need them. The releases differ in depth: graphs alone, points and graphs while
 * the polygon object stays, or an owner's hold on the polygon itself. Work over the layer map goes
 * through forShare, which lets callers split it, while the rest takes one optimisation layer, area
 * or contour list. releaseOrderedAreaOutlines needs each area's islandMap filled and the set from
 * areasOfSeveralLayers built before it runs.
 */
#include "slicer/driver/StageMemoryRelease.h"

#include <mutex>

#include "geometry/Polygon2D.h"

#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer {

namespace {

template <typename T>
void releaseTree(Polygon2D<T>* polygon)
{
    // Null once releaseContourPolygons or releaseCommandedArea has dropped the polygon.
    if (polygon != nullptr)
        polygon->releaseOutlineGraphs();
}

// Calls f with every layer of the share.
template <typename T, typename F>
void forShare(const LayerMap<T>& layers, std::size_t part, std::size_t parts, F&& f)
{
    std::size_t index = 0;
    for (const auto& entry : layers) {
        // The zero test comes first, so the modulo never divides by zero. Every caller counts the
        // same map from 0, which keeps the shares disjoint: of 7 layers in 3 parts, part 0 takes
        // 0, 3 and 6, part 1 takes 1 and 4.
        if (parts != 0 && index++ % parts == part)
            f(*entry.second);
    }
}

} // namespace

template <typename T>
void releaseOutlineGraphs(const LayerMap<T>& layers, std::size_t part, std::size_t parts)
{
    forShare(layers, part, parts, [](Layer<T>& layer) {
        for (ContourGenerations<T>& contours : layer.allContours())
            contours.forEachGeneration([](T, Contour<T>& contour) { releaseTree(contour.polygon.get()); });
        for (AreaGenerations<T>& areas : layer.allAreas())
            areas.forEachGeneration([](T, Area<T>& area) { releaseTree(area.polygon.get()); });
    });
}

template <typename T>
void releaseContourPolygons(const LayerMap<T>& layers, const std::unordered_set<const Contour<T>*>& kept,
                            std::size_t part, std::size_t parts)
{
    forShare(layers, part, parts, [&kept](Layer<T>& layer) {
        for (ContourGenerations<T>& contours : layer.allContours()) {
            contours.forEachGeneration([&kept](T, Contour<T>& contour) {
                // Matched by the contour's address, not its polygon's; reset drops this contour's
                // reference only.
                if (!kept.contains(&contour))
                    contour.polygon.reset();
            });
        }
    });
}

void releaseOutlineGraphs(const OptimizationLayer& layer)
{
    for (Area<float>* area : layer.areas)
        if (area != nullptr)
            releaseTree(area->polygon.get());
    for (Contour<float>* contour : layer.islandContours)
        if (contour != nullptr)
            releaseTree(contour->polygon.get());
}

template <typename T>
void releaseCommandedArea(Area<T>& area)
{
    // Fill paths are keyed by polygon address, so they go before the polygon those keys point to.
    area.clearFillPaths();
    area.polygon.reset();
}

void releaseIslandContourPolygons(const OptimizationLayer& layer)
{
    releaseIslandContourPolygons(layer.islandContours);
}

std::unordered_set<const Area<float>*> areasOfSeveralLayers(const std::map<float, OptimizationLayer>& layers)
{
    std::unordered_set<const Area<float>*> seen;
    std::unordered_set<const Area<float>*> shared;
    for (const auto& [top, layer] : layers) {
        // An area listed twice by one layer is still that layer's alone.
        std::unordered_set<const Area<float>*> own(layer.areas.begin(), layer.areas.end());
        // A failed insert means an earlier layer held the area: one in three layers enters seen at
        // the first and shared at the second.
        for (const Area<float>* area : own)
            if (area != nullptr && !seen.insert(area).second)
                shared.insert(area);
    }
    return shared;
}

void releaseOrderedAreaOutlines(const OptimizationLayer& layer, const OrderedOutlineReaders& readers)
{
    // The outlines read later: the islands with everything nested in them, and whole avoided areas.
    std::unordered_set<const Polygon2D<float>*> kept;
    const auto keepTree = [&kept](Polygon2D<float>* root) {
        if (root != nullptr)
            root->forAllPoly([&kept](Polygon2D<float>& node) { kept.insert(&node); });
    };
    // This pass must finish before any outline is emptied, because one area's island can be a
    // polygon of another area.
    for (Area<float>* area : layer.areas) {
        if (area == nullptr)
            continue;
        for (const auto& [figure, island] : area->islandMap())
            keepTree(const_cast<Polygon2D<float>*>(island));
        // Without a parent the area's type is unknown, so its outline is kept.
        const auto* owner = area->parent();
        if (owner == nullptr || readers.avoidedTypes.contains(owner->polyId.typeString()))
            keepTree(area->polygon.get());
    }
    for (Area<float>* area : layer.areas) {
        if (area == nullptr || area->polygon == nullptr || area->polygon.use_count() > 1 || readers.shared.contains(area))
            continue;
        // Decided node by node: a nested outline may stay while the one around it is emptied.
        area->polygon->forAllPoly([&kept](Polygon2D<float>& node) {
            if (kept.contains(&node) || node.contour.empty())
                return;
            {
                // The graph points into the outline.
                std::lock_guard lock(node.graphMutex);
                node.graph.reset();
            }
            node.contour = Path2D<float>();
        });
    }
}

void releaseIslandContourPolygons(const DynamicArray<Contour<float>*>& islands)
{
    for (Contour<float>* contour : islands)
        if (contour != nullptr)
            contour->polygon.reset();
}

// The template bodies are visible only here, so another value type needs its own instantiation
// beside these.
template void releaseOutlineGraphs<float>(const LayerMap<float>&, std::size_t, std::size_t);
template void releaseCommandedArea<float>(Area<float>&);
template void releaseContourPolygons<float>(const LayerMap<float>&, const std::unordered_set<const Contour<float>*>&,
                                            std::size_t, std::size_t);

} // namespace tarn::slicer
