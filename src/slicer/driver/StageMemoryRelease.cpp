#include "slicer/driver/StageMemoryRelease.h"


#include "slicer/driver/Area.h"
#include "slicer/driver/Layer.h"
#include "slicer/paths/OptimizationLayer.h"

namespace tarn::slicer {

namespace {

template <typename T>
void releaseTree(Polygon2D<T>* polygon)
{
    if (polygon != nullptr)
        polygon->releaseOutlineGraphs();
}

// Calls f with every layer of the share.
template <typename T, typename F>
void forShare(const LayerMap<T>& layers, std::size_t part, std::size_t parts, F&& f)
{
    std::size_t index = 0;
    for (const auto& entry : layers) {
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
    area.clearFillPaths();
    area.polygon.reset();
}

void releaseIslandContourPolygons(const OptimizationLayer& layer)
{
    releaseIslandContourPolygons(layer.islandContours);
}

void releaseIslandContourPolygons(const DynamicArray<Contour<float>*>& islands)
{
    for (Contour<float>* contour : islands)
        if (contour != nullptr)
            contour->polygon.reset();
}

template void releaseOutlineGraphs<float>(const LayerMap<float>&, std::size_t, std::size_t);
template void releaseCommandedArea<float>(Area<float>&);
template void releaseContourPolygons<float>(const LayerMap<float>&, const std::unordered_set<const Contour<float>*>&,
                                            std::size_t, std::size_t);

} // namespace tarn::slicer
