// The fill stage of the slicing pipeline.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/fills/BridgeFiller.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/paths/MultiHeadProcessor.h"

namespace tarn::slicer {

namespace {

// The layer's area generations entries in the order of the drawing groups (an entry named twice
// is handled twice; an entry no group names is not handled).
std::vector<AreaGenerations<float>*> areaOrder(Layer<float>& layer, const LayerParameters<float>& parameters)
{
    std::vector<AreaGenerations<float>*> order;
    for (const DrawingGroup& group : parameters.areaDrawingGroups)
        for (const std::string& name : group.ids)
            if (AreaGenerations<float>* entry = layer.findAreas(PolyId(name, PolyId::Contour)))
                order.push_back(entry);
    return order;
}

bool hasNonEmptyPath(const Area<float>& area)
{
    for (const auto& [polygon, paths] : area.fillPaths())
        for (const Path2D<float>* path : paths)
            if (!path->empty())
                return true;
    return false;
}

// Fills every contour polygon of the area with the filler (holes are skipped; their islands are
// contours of their own).
void fillArea(FillerBase<float>& filler, Area<float>& area, const Layer<float>& layer)
{
    if (!area.polygon)
        return;
    const bool contained = filler.mOuterOffset != 0.0f || filler.mInnerOffset != 0.0f;
    area.polygon->forAllPoly([&](Polygon2D<float>& polygon) {
        if (!polygon.isContour)
            return;
        std::unique_ptr<Polygon2D<float>> island(polygon.convertIsland());
        std::unique_ptr<Polygon2D<float>> container;
        Polygon2D<float>* target = island.get();
        if (contained) {
            // The offsetter works on a world hole: an empty, non-contour root holding the island.
            container = std::make_unique<Polygon2D<float>>();
            container->isContour = false;
            container->attach(island.release());
            target = container.get();
        }
        filler.mPolygon = target;
        filler.fill(layer.index(), layer.thickness().top);
        for (Path2D<float>* path : filler.createExtrusionPaths())
            area.addFillPath(&polygon, path);
        filler.mPolygon = nullptr;
    });
}

// Pass 1 for one layer, on the task's slicer copy.
template <typename Printer>
void fillLayer(Slicer<Printer>& slicer, Layer<float>& layer, float step, const std::function<void(float)>& advance)
{
    const std::vector<AreaGenerations<float>*> order = areaOrder(layer, slicer.actualParameters().layerParams);
    for (AreaGenerations<float>* entry : order) {
        slicer.emitChangeArea(entry->polyId, entry->thickness);
        entry->forEachGeneration([&](float value, Area<float>& area) {
            slicer.emitChangeGeneration(value);
            slicer.emitChangeHead(slicer.actualParameters().segmentParams.head);
            const auto& parameters = slicer.actualParameters();
            const float ew = parameters.segmentParams.ew;
            if (hasNonEmptyPath(area)) {
                for (auto& [polygon, paths] : area.fillPaths())
                    for (Path2D<float>* path : paths)
                        if (!path->hasProperty(PathPropType::SegmentWidth)) {
                            path->requestProperties(PathPropType::SegmentWidth);
                            for (int i = 0; i < static_cast<int>(path->size()); ++i)
                                path->segmentWidth(i) = ew;
                        }
                return;
            }
            const FillParameters<float>& fill = parameters.areaGenerationParams.fill;
            if (fill.fill == FillType::None)
                return;
            std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(fill, ew));
            if (auto* bridge = dynamic_cast<BridgeFiller<float>*>(filler.get())) {
                const AreaGenerations<float>* platform = layer.findAreas(PolyId("BridgePlatform", PolyId::Contour));
                if (platform != nullptr && !platform->container().empty())
                    bridge->mPlatform = platform->container().begin()->second.polygon.get();
            }
            fillArea(*filler, area, layer);
        });
        advance(step / static_cast<float>(order.size()));
    }
}

// Announces an area of an optimisation layer (its sequence, the layer at its place, its type,
// generation and head) and returns the head its parameters give it.
template <typename Printer>
int announceOptimizationArea(Slicer<Printer>& slicer, const OptimizationLayer& layer, int index, const Area<float>& area)
{
    if (const Layer<float>* owner = area.layer())
        slicer.emitChangeSequence(owner->id());
    slicer.emitChangeLayer(layer.thickness, index);
    if (const auto* generations = area.parent())
        slicer.emitChangeArea(generations->polyId, area.thickness);
    slicer.emitChangeGeneration(area.generationValue());
    slicer.emitChangeHead(slicer.actualParameters().segmentParams.head);
    return slicer.actualParameters().segmentParams.head;
}

} // namespace

// Whether any area of the optimisation layers is printed by every head: a work item per worker,
// each starting from the state of the reset, announces the areas of the next layer not yet taken
// (every area announces all it is, so what it meets does not depend on the area before).
template <typename Printer>
bool SlicerImpl<Printer>::anyMultiHeadArea()
{
    std::vector<OptimizationLayer*> ordered;
    ordered.reserve(mOptimizationLayers.size());
    for (auto& [top, layer] : mOptimizationLayers)
        ordered.push_back(&layer);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> found{false};
    const std::size_t items = std::min<std::size_t>(ordered.size(), std::max<std::uint32_t>(1, maxTaskCount()));
    for (std::size_t item = 0; item < items; ++item) {
        addSliceTask([&ordered, &next, &found](Task* task) {
            for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < ordered.size() && !found;
                 i = next.fetch_add(1, std::memory_order_relaxed)) {
                for (const Area<float>* area : ordered[i]->areas)
                    if (area != nullptr
                        && announceOptimizationArea(*task, *ordered[i], static_cast<int>(i), *area) == HeadId::MultiHead) {
                        found = true;
                        return;
                    }
            }
        });
    }
    waitForSliceTasks();
    return found;
}

template <typename Printer>
void SlicerImpl<Printer>::fillAreas()
{
    installAreaProcessingTypes();
    const LayerMap<float> layers = mLayers.allLayers();
    // Pass 1: fill. Every layer starts from the state of the reset: its automatic-head areas take
    // the head of their own layer, not the head the layer before it in the same run ended with.
    resetState();
    runLayersOnWorkers([this](Task& task, Layer<float>& layer, float step) {
        fillLayer(task, layer, step, [this](float share) { advanceMinorProgress(share); });
    });

    // Pass 2: processors before path finding and heads, on this thread in layer and drawing order.
    resetState();
    EntryAreaProcessor<float>::resetPrevPos();
    FuzzyFunctionAreaProcessor<float>::reseed();
    std::set<Path2D<float>*> pending;
    int lastHead = -1;
    // Which heads print at which heights; it merges the areas several heads print in pass 3.
    MultiHeadProcessor<float> multiHead;
    using Timing = AreaProcessor<float>::ProcessorTiming;
    for (const auto& entry : layers) {
        Layer<float>& layer = *entry.second;
        this->emitChangeLayer(layer);
        for (AreaGenerations<float>* areas : areaOrder(layer, this->mActualParameters.layerParams)) {
            this->emitChangeArea(areas->polyId, areas->thickness);
            areas->forEachGeneration([&](float value, Area<float>& area) {
                this->emitChangeGeneration(value);
                this->emitChangeHead(this->mActualParameters.segmentParams.head);
                // The list is read after the events: overrides decide what runs here.
                for (const AreaProcessor<float>* processor : this->mActualParameters.areaGenerationParams.processors.items)
                    if (processor != nullptr && processor->timing == Timing::BeforePathFinding)
                        processor->processArea(area);
                const int h = this->mActualParameters.segmentParams.head;
                if (h == -1) {
                    for (auto& [polygon, paths] : area.fillPaths())
                        for (Path2D<float>* path : paths) {
                            if (lastHead >= 0)
                                path->head = lastHead;
                            else
                                pending.insert(path);
                        }
                } else if (h >= 0) {
                    for (Path2D<float>* path : pending)
                        path->head = h;
                    pending.clear();
                    lastHead = h;
                }
                if (hasNonEmptyPath(area))
                    multiHead.insertHeadChange(layer.thickness(), h);
            });
        }
    }
    if (!pending.empty()) {
        log::info("Warning: There were Automatic head paths which did not receive any valid head number, using first head");
        for (Path2D<float>* path : pending)
            path->head = 0;
    }

    // Pass 3: the optimisation layers of the tool-path planning, one per print height. The like
    // areas of a layer that every head prints (multi-head areas) are merged into one on this
    // thread; where no area is one, which the workers find out layer by layer, the pass only drops
    // the repeated head changes.
    resetState();
    mOptimizationLayers = mLayers.flatten(this->mActualParameters.layerParams.islandContourTypes);
    if (anyMultiHeadArea()) {
        multiHead.processLayers(mOptimizationLayers, [this](OptimizationLayer& layer, int index, Area<float>& area) {
            return announceOptimizationArea(*this, layer, index, area);
        });
    } else {
        multiHead.filterOutRealHeadChanges();
    }
    mFirstHead = 0;
    mLastHeadChangeTop = 0.0f;
    const auto headChanges = multiHead.headChanges();
    if (!headChanges.empty()) {
        mFirstHead = headChanges.begin()->second;
        mLastHeadChangeTop = headChanges.rbegin()->first.top;
    }
}

template void SlicerImpl<FdmPrinter<float>>::fillAreas();
template bool SlicerImpl<FdmPrinter<float>>::anyMultiHeadArea();

} // namespace tarn::slicer
