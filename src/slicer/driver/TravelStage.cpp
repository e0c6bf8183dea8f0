#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/paths/CollisionEvasionHandler.h"
#include "slicer/paths/PathOptimizerHandler.h"

namespace tarn::slicer {

namespace {

// The path whose head stands for the area's: the first of the list of the area's own polygon, else
// (paths only for its holes or inner polygons) the first of the list whose first path has the lowest
// head, so that the choice never depends on the order of the hash map. Null when the area has no
// path.
const Path2D<float>* firstPathOf(const Area<float>& area)
{
    const auto own = area.fillPaths().find(area.polygon.get());
    if (own != area.fillPaths().end() && !own->second.empty() && own->second[0] != nullptr)
        return own->second[0];
    const Path2D<float>* chosen = nullptr;
    for (const auto& [polygon, paths] : area.fillPaths())
        if (!paths.empty() && paths[0] != nullptr && (chosen == nullptr || paths[0]->head < chosen->head))
            chosen = paths[0];
    return chosen;
}

// Processors timed after path finding may cut paths away or make new ones: the ordered list keeps
// the paths that still exist, in their order, and takes the new ones after them, area by area in
// the layer's order and polygon by polygon in each area's tree order. A removed path must never
// stay in the list: the travels are planned from it.
void reconcileToolPaths(OptimizationLayer& layer)
{
    std::unordered_set<const Path2D<float>*> live;
    DynamicArray<OptimizationLayer::ToolPath> inTreeOrder;
    for (Area<float>* area : layer.areas) {
        if (area == nullptr || area->polygon == nullptr)
            continue;
        area->polygon->forAllPoly([&](Polygon2D<float>& polygon) {
            const auto found = area->fillPaths().find(&polygon);
            if (found == area->fillPaths().end())
                return;
            for (Path2D<float>* path : found->second)
                if (path != nullptr && live.insert(path).second)
                    inTreeOrder.push_back({path, Figure<float>{area, &polygon}});
        });
    }
    DynamicArray<OptimizationLayer::ToolPath> kept;
    std::unordered_set<const Path2D<float>*> listed;
    for (const auto& entry : layer.toolPaths)
        if (live.contains(entry.first) && listed.insert(entry.first).second)
            kept.push_back(entry);
    for (const auto& entry : inTreeOrder)
        if (!listed.contains(entry.first))
            kept.push_back(entry);
    layer.toolPaths = std::move(kept);
}

// Whether an evader or the re-planning of a path's own travels looks at the avoid area and the
// islands at all (the straight evaders do not).
bool evades(const AvoidanceStrategy<float>& strategy)
{
    return strategy.avoidHoles != CollisionEvaderStrategy::Straight || strategy.avoidPerimeters != CollisionEvaderStrategy::Straight
           || strategy.onlyAvoidanceTravel;
}

} // namespace

template <typename Printer>
void SlicerImpl<Printer>::createTravels()
{
    const std::size_t treeLayers = mLayers.allLayers().size();
    const float layerStep = treeLayers > 0 ? 1.0f / (2.0f * static_cast<float>(treeLayers)) : 0.0f;
    // Shared with the tasks, which may still run when this stage ends with a failure.
    const auto usedHeadsMutex = std::make_shared<std::mutex>();

    // ---- Pass 1: path order ---------------------------------------------------------------------
    resetState();
    int previousHead = HeadId::MultiHead;
    DynamicArray<glm::vec2> positions;
    int index = 0;
    for (auto& [top, layer] : mOptimizationLayers) {
        this->emitChangeLayer(layer.thickness, index++);
        auto handler = std::make_shared<PathOptimizerHandler<float>>(this->mActualParameters, previousHead, positions,
                                                                     top > mLastHeadChangeTop);
        std::unique_ptr<FigureTree> tree(layer.generateFigureTree(true));
        for (auto it = tree->begin(); it != tree->end(); ++it) {
            const Figure<float> figure = *it;
            if (figure.area == nullptr || figure.poly == nullptr)
                continue;
            if (const Layer<float>* owner = figure.area->layer())
                this->emitChangeSequence(owner->id());
            if (const auto* generations = figure.area->parent())
                this->emitChangeArea(generations->polyId, figure.area->thickness);
            this->emitChangeGeneration(figure.area->generationValue());
            layer.findParentIsland(figure);
            auto& islands = figure.area->islandMap();
            if (islands[figure.poly] == nullptr) {
                // Outside every island contour: the island of the nearest enclosing figure, or
                // the figure's own polygon.
                islands[figure.poly] = figure.poly;
                for (auto* node = it.node->parent; node != nullptr && node->data.area != nullptr; node = node->parent) {
                    const auto& above = node->data.area->islandMap();
                    const auto found = above.find(node->data.poly);
                    if (found != above.end() && found->second != nullptr) {
                        islands[figure.poly] = found->second;
                        break;
                    }
                }
            }
            this->emitChangeHead(this->mActualParameters.segmentParams.head);
            handler->insertFigure(figure, this->mState.printerState.getActHeadIndex(), std::string());
        }
        if (!handler->root().empty() && handler->currentHead() < 0 && !handler->hasRealToolHead())
            handler->setCurrentHead(mFirstHead);
        handler->optimizeGreedy(previousHead, positions);
        advanceMinorProgress(layerStep * 0.5f);
        OptimizationLayer* target = &layer;
        addSliceTask([this, target, handler, layerStep, usedHeadsMutex](Task*) {
            handler->optimizeKOpt(0.1f, 10);
            handler->prependWarmup();
            target->toolPaths = handler->toolPaths();
            {
                std::lock_guard lock(*usedHeadsMutex);
                mUsedHeads.insert(handler->usedHeads().begin(), handler->usedHeads().end());
            }
            handler->clear();
            advanceMinorProgress(layerStep * 0.5f);
        });
    }
    waitForSliceTasks();

    // ---- Pass 2: the area processors that work on ordered paths ---------------------------------
    runAfterPathProcessors();

    // ---- Pass 3: travels ------------------------------------------------------------------------
    resetState();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    glm::vec2 lastPosition(nan, nan);
    index = 0;
    const AvoidanceStrategy<float> defaults;
    for (auto& [top, layer] : mOptimizationLayers) {
        this->emitChangeLayer(layer.thickness, index++);
        AvoidanceStrategy<float> working = defaults;
        const Polygon2D<float>* previousIsland = nullptr;
        const float pathStep = layer.toolPaths.empty() ? 0.0f : layerStep / static_cast<float>(layer.toolPaths.size());
        for (std::size_t i = 0; i < layer.toolPaths.size(); ++i) {
            Path2D<float>* path = layer.toolPaths[i].first;
            const Figure<float>& figure = layer.toolPaths[i].second;
            if (path == nullptr || figure.area == nullptr) {
                advanceMinorProgress(pathStep);
                continue;
            }
            const Layer<float>* owner = figure.area->layer();
            const SequenceId sequence = owner != nullptr ? owner->id() : SequenceId();
            const bool strategyChanged = this->emitChangeStrategy(sequence.strategy());
            const bool objectChanged = this->emitChangeObject(sequence.objectIndex());
            const bool roleChanged = this->emitChangeRole(sequence.objectRole());
            const auto* generations = figure.area->parent();
            const bool areaChanged = generations != nullptr && this->emitChangeArea(generations->polyId, figure.area->thickness);
            const bool generationChanged = this->emitChangeGeneration(figure.area->generationValue());
            const bool headChanged = this->emitChangeHead(path->head);
            const auto& islandMap = figure.area->islandMap();
            const auto islandEntry = islandMap.find(figure.poly);
            const Polygon2D<float>* island = islandEntry != islandMap.end() ? islandEntry->second : nullptr;

            const SlicerParameters<float>& params = this->mActualParameters;
            const MidTraveled<float>* level = nullptr;
            if (i == 0)
                level = &params.layerParams;
            else if (headChanged)
                level = &params.toolHeadParams;
            else if (strategyChanged)
                level = &params.strategyParams;
            else if (objectChanged)
                level = &params.objectParams;
            else if (roleChanged)
                level = &params.roleParams;
            else if (island != previousIsland)
                level = &params.islandParameters;
            else if (generationChanged)
                level = &params.areaGenerationParams;
            else if (areaChanged)
                level = &params.areaParameters;
            if (level != nullptr)
                working = level->avoidanceEnabled ? params.travelParameters.avoidance : defaults;

            if (path->isValid()) {
                path->open();
                const glm::vec2 end = path->lastPos();
                // What the task needs of shared geometry is copied here, on the slicing thread: the
                // task works on polygons of its own.
                std::shared_ptr<Polygon2D<float>> avoidPolygon;
                std::shared_ptr<Polygon2D<float>> islandCopy;
                std::shared_ptr<Polygon2D<float>> previousCopy;
                if (evades(working)) {
                    const DynamicArray<Area<float>*> avoid = layer.getAreas(PolyId(working.areaToAvoid, PolyId::Contour));
                    if (!avoid.empty() && avoid[0]->polygon)
                        avoidPolygon = std::make_shared<Polygon2D<float>>(*avoid[0]->polygon);
                    if (island != nullptr)
                        islandCopy = std::make_shared<Polygon2D<float>>(*island);
                    if (previousIsland != nullptr && previousIsland != island)
                        previousCopy = std::make_shared<Polygon2D<float>>(*previousIsland);
                }
                addSliceTask([this, path, lastPosition, headChanged, working, avoidPolygon, islandCopy, previousCopy,
                              pathStep](Task*) {
                    Area<float> avoidArea;
                    if (avoidPolygon) {
                        DynamicArray<Polygon2D<float>*> list{avoidPolygon.get()};
                        avoidArea.polygon = std::make_shared<Polygon2D<float>>(sum(list));
                    }
                    std::unique_ptr<Polygon2D<float>> region;
                    if (islandCopy && previousCopy)
                        region = std::make_unique<Polygon2D<float>>(*islandCopy + *previousCopy);
                    else if (islandCopy)
                        region = std::make_unique<Polygon2D<float>>(*islandCopy);
                    CollisionEvasionHandler<float> handler(working, avoidArea, region.get());
                    if (!std::isnan(lastPosition.x) && !std::isnan(lastPosition.y))
                        handler.prependEvasionOnPath(path, lastPosition, headChanged);
                    if (!path->hasProperty(PathPropType::SegmentWidth)) {
                        path->requestProperties(PathPropType::SegmentWidth);
                        path->calculateSegmentWidths();
                    }
                    advanceMinorProgress(pathStep);
                });
                lastPosition = end;
            } else {
                advanceMinorProgress(pathStep);
            }
            previousIsland = island;
        }
    }
    waitForSliceTasks();

    for (auto it = mOptimizationLayers.begin(); it != mOptimizationLayers.end();) {
        bool anyValid = false;
        for (const auto& [path, figure] : it->second.toolPaths)
            anyValid = anyValid || (path != nullptr && path->isValid());
        it = anyValid ? std::next(it) : mOptimizationLayers.erase(it);
    }
}

template <typename P>
void SlicerImpl<P>::runAfterPathProcessors()
{
    using Timing = AreaProcessor<float>::ProcessorTiming;
    resetState();
    int index = 0;
    for (auto& [top, layer] : mOptimizationLayers) {
        this->emitChangeLayer(layer.thickness, index++);
        bool changed = false;
        for (Area<float>* area : layer.areas) {
            const Path2D<float>* first = area != nullptr ? firstPathOf(*area) : nullptr;
            if (first == nullptr)
                continue;
            if (const Layer<float>* owner = area->layer())
                this->emitChangeSequence(owner->id());
            if (const auto* generations = area->parent())
                this->emitChangeArea(generations->polyId, area->thickness);
            this->emitChangeGeneration(area->generationValue());
            this->emitChangeHead(first->head);
            // The list is read after the events: overrides decide what runs here.
            for (const AreaProcessor<float>* processor : this->mActualParameters.areaGenerationParams.processors.items)
                if (processor != nullptr && processor->timing == Timing::AfterPathFinding) {
                    processor->processArea(*area);
                    changed = true;
                }
        }
        if (changed)
            reconcileToolPaths(layer);
    }
}

template void SlicerImpl<FdmPrinter<float>>::runAfterPathProcessors();
template void SlicerImpl<FdmPrinter<float>>::createTravels();

} // namespace tarn::slicer
