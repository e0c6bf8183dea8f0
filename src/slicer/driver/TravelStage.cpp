#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/Polygon2D.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/driver/AfterPathProcessors.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/driver/StageMemoryRelease.h"
#include "slicer/driver/WorldTransformator.h"
#include "slicer/paths/CollisionEvasionHandler.h"
#include "slicer/paths/PathOptimizerHandler.h"

namespace tarn::slicer {

// Named, not anonymous: the travel stage's work items, members of the slicer template, hold it.
namespace travelstage {

// The travel planning of one valid path: where the head comes from, the avoidance in force and the
// avoid outline and the islands it may travel through (null: none). The outlines belong to the
// layer's areas and contours, which the planning only reads (copying them) and which stay until
// the layer has its printer commands.
struct TravelJob {
    Path2D<float>* path = nullptr;
    glm::vec2 lastPosition;
    bool headChanged = false;
    AvoidanceStrategy<float> working;
    const Polygon2D<float>* avoid = nullptr;
    const Polygon2D<float>* island = nullptr;
    const Polygon2D<float>* previous = nullptr;
    // How far inside the islands' outlines a way round inside the printed area keeps, and the
    // shortest travel that takes one.
    float routeMargin = 0.0f;
    float shortestRouted = 0.0f;
};

// The travel planning of one layer's valid paths, in order, and the progress step of each.
struct LayerTravels {
    std::vector<TravelJob> jobs;
    float pathStep = 0.0f;
    // The layer's place among the optimisation layers.
    std::size_t index = 0;
};

} // namespace travelstage

namespace {

// The layers that one work item of the travel stage takes in turn. Every work item starts with
// copies of the slicer's parameters made on the slicing thread; a few layers per item spare most
// of those copies and still leave items for every worker.
constexpr std::size_t layersPerWorkItem = 4;

// Collects the layers of one pass, in order, and hands them to work items of layersPerWorkItem
// layers each: add(task) starts a work item, run(layer, task) does one layer's work on its task.
// flush() starts the last, shorter one. With a quick start the first items take 1 and 2 layers,
// so that what waits for the first layers in order can begin soon.
template <typename Item, typename Add, typename Run>
class LayerBatches {
public:
    LayerBatches(Add add, Run run, bool quickStart)
        : mAdd(std::move(add)), mRun(std::move(run)), mLimit(quickStart ? 1 : layersPerWorkItem)
    {
    }

    void push(Item item)
    {
        mBatch->push_back(std::move(item));
        if (mBatch->size() >= mLimit)
            flush();
    }

    void flush()
    {
        if (mBatch->empty())
            return;
        mAdd([run = mRun, batch = std::move(mBatch)](auto* task) {
            for (Item& item : *batch)
                run(item, *task);
        });
        mBatch = std::make_shared<std::vector<Item>>();
        mLimit = std::min(2 * mLimit, layersPerWorkItem);
    }

private:
    Add mAdd;
    Run mRun;
    std::size_t mLimit;
    std::shared_ptr<std::vector<Item>> mBatch = std::make_shared<std::vector<Item>>();
};

template <typename Item, typename Add, typename Run>
LayerBatches<Item, Add, Run> layerBatches(Add add, Run run, bool quickStart = false)
{
    return LayerBatches<Item, Add, Run>(std::move(add), std::move(run), quickStart);
}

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

// The area processors timed after path finding on every area of the layer with paths, with the
// events of its layer, area, generation and head, on the slicer given (the list of processors is
// read after the events: overrides decide what runs); the layer's list of tool paths is brought up
// to date where any ran. Reads and writes this layer only.
template <typename Printer>
void runAfterPathProcessorsOn(Slicer<Printer>& slicer, OptimizationLayer& layer, int index)
{
    using Timing = AreaProcessor<float>::ProcessorTiming;
    slicer.emitChangeLayer(layer.thickness, index);
    bool changed = false;
    for (Area<float>* area : layer.areas) {
        const Path2D<float>* first = area != nullptr ? firstPathOf(*area) : nullptr;
        if (first == nullptr)
            continue;
        if (const Layer<float>* owner = area->layer())
            slicer.emitChangeSequence(owner->id());
        if (const auto* generations = area->parent())
            slicer.emitChangeArea(generations->polyId, area->thickness);
        slicer.emitChangeGeneration(area->generationValue());
        slicer.emitChangeHead(first->head);
        for (const AreaProcessor<float>* processor : slicer.actualParameters().areaGenerationParams.processors.items)
            if (processor != nullptr && processor->timing == Timing::AfterPathFinding) {
                processor->processArea(*area);
                changed = true;
            }
    }
    if (changed)
        reconcileToolPaths(layer);
}

// Whether one of the processors timed after path finding reads what an earlier call left.
bool readsEarlierCalls(const TypeKeyedList<AreaProcessor<float>>& processors)
{
    using Timing = AreaProcessor<float>::ProcessorTiming;
    for (const AreaProcessor<float>* processor : processors.items)
        if (processor != nullptr && processor->timing == Timing::AfterPathFinding && processor->readsEarlierCalls())
            return true;
    return false;
}

// Whether the binding has a source whose value the test keeps; false where the source has no
// value to give (a path into something missing throws).
template <typename Test>
bool sourceValueKept(const TarnBinding& binding, const Test& test)
{
    if (binding.source() == nullptr)
        return false;
    try {
        return test(binding.source()->value());
    } catch (...) {
        // The reflection also throws other than exceptions where a path meets no properties.
        return false;
    }
}

// Whether an evader or the re-planning of a path's own travels looks at the avoid area and the
// islands at all (the straight evaders do not).
bool evades(const AvoidanceStrategy<float>& strategy)
{
    return strategy.avoidHoles != CollisionEvaderStrategy::Straight || strategy.avoidPerimeters != CollisionEvaderStrategy::Straight
           || strategy.onlyAvoidanceTravel;
}

// Whether an override that writes at the path may change the area type the travels avoid: a path
// to it, to a value that holds it (the travel parameters, their avoidance, the whole parameters)
// or into the travel parameters in another form than by the name of another field.
bool mayWriteAvoidedType(const std::string& path)
{
    static constexpr std::string_view avoided = "travelParameters.avoidance.areaToAvoid";
    static constexpr std::string_view travel = "travelParameters";
    if (path.find("areaToAvoid") != std::string::npos)
        return true;
    const std::size_t common = std::min(path.size(), avoided.size());
    if (path.compare(0, common, avoided, 0, common) == 0)
        return true;
    if (path.compare(0, travel.size(), travel) != 0)
        return false;
    const std::string_view rest = std::string_view(path).substr(travel.size());
    if (rest.size() < 2 || rest.front() != '.')
        return true;
    const std::string_view field = rest.substr(1, rest.find_first_of(".[", 1) - 1);
    return field.empty() || field == "avoidance";
}

// The area types whose outlines the travel planning may avoid: the one the live parameters name
// (the base parameters' under the events so far), the base parameters' and the default's; none
// known where an override may write the avoided type.
template <typename Printer>
std::optional<std::unordered_set<std::string>> avoidedAreaTypes(const SlicerParamsHandler<Printer>& handler,
                                                                const SlicerParameters<float>& live)
{
    for (const SlicerParamsOverride& override : handler.container())
        for (const TarnBinding& binding : override.bindings())
            if (mayWriteAvoidedType(binding.targetPath()))
                return std::nullopt;
    return std::unordered_set<std::string>{handler.baseParameters().travelParameters.avoidance.areaToAvoid,
                                           live.travelParameters.avoidance.areaToAvoid,
                                           AvoidanceStrategy<float>().areaToAvoid};
}

} // namespace

// An override may write the whole list, or into a field of one processor of it
// (processors[Type].field...), judged by that field (and the value, for a field written whole);
// any other write into the list, or of a value that holds it, counts as one that may make a
// processor read earlier calls.
template <typename Printer>
bool afterPathProcessorsRunOnWorkItems(const SlicerParamsHandler<Printer>& handler)
{
    static constexpr std::string_view processors = "areaGenerationParams.processors";
    for (const SlicerParamsOverride& override : handler.container())
        for (const TarnBinding& binding : override.bindings()) {
            const std::string path = binding.targetPath();
            const std::size_t common = std::min(path.size(), processors.size());
            if (path.compare(0, common, processors, 0, common) != 0)
                continue;
            const std::string_view rest = std::string_view(path).substr(common);
            if (path.size() > processors.size()) {
                // processors[Type].field..., judged by the processor's own field it writes in
                // (a value of a whole field, anything below one of the fields that decide).
                const std::size_t close = rest.find(']');
                const std::string_view below = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
                if (rest.front() != '[' || below.size() < 2 || below.front() != '.')
                    return false;
                const std::string_view fields = below.substr(1);
                const std::string_view field = fields.substr(0, fields.find_first_of(".["));
                if (field.empty() || !AreaProcessor<float>::mayMakeReadEarlierCalls(field, heterogenous_value()))
                    continue;
                // A field that decides, written whole: by the value the binding gives now.
                if (field.size() != fields.size() || !sourceValueKept(binding, [&field](const heterogenous_value& value) {
                        return !AreaProcessor<float>::mayMakeReadEarlierCalls(field, value);
                    }))
                    return false;
                continue;
            }
            if (path != processors || !sourceValueKept(binding, [](const heterogenous_value& value) {
                    const auto* list = value.get<TypeKeyedList<AreaProcessor<float>>>();
                    return list != nullptr && !readsEarlierCalls(*list);
                }))
                return false;
        }
    return !readsEarlierCalls(handler.baseParameters().areaGenerationParams.processors);
}

template bool afterPathProcessorsRunOnWorkItems(const SlicerParamsHandler<FdmPrinter<float>>&);

template <typename Printer>
void SlicerImpl<Printer>::createTravels()
{
    const std::size_t treeLayers = mLayers.allLayers().size();
    const float layerStep = treeLayers > 0 ? 1.0f / (2.0f * static_cast<float>(treeLayers)) : 0.0f;
    // Shared with the tasks, which may still run when this stage ends with a failure.
    const auto usedHeadsMutex = std::make_shared<std::mutex>();

    // ---- Pass 1: path order, then the area processors that work on ordered paths -----------------
    resetState();
    const bool processorsOnWorkItems = afterPathProcessorsRunOnWorkItems(this->mParamsHandler);
    int previousHead = HeadId::MultiHead;
    DynamicArray<glm::vec2> positions;
    // The layers whose greedy order is made go to work items for k-opt, warm-up, output and the
    // processors timed after path finding (their events announced on the item's task: each area
    // announces its sequence, layer, area, generation and head, so the parameters it meets do not
    // depend on the layer before it). Processors that read what earlier calls left run after all
    // items, over the layers in turn on this thread.
    struct Ordered {
        OptimizationLayer* target = nullptr;
        std::shared_ptr<PathOptimizerHandler<float>> handler;
        int index = 0;
    };
    // A slice whose layer tree goes at its end lets go of the outlines no later step reads, layer
    // by layer once its paths are ordered (see OrderedOutlineReaders), so that the travels and the
    // commands do not start with every layer's outlines beside its paths.
    std::shared_ptr<const OrderedOutlineReaders> outlineReaders;
    if (mReleasePathsAfterCommands) {
        if (auto avoided = avoidedAreaTypes(this->mParamsHandler, this->mActualParameters))
            outlineReaders = std::make_shared<const OrderedOutlineReaders>(
                OrderedOutlineReaders{std::move(*avoided), areasOfSeveralLayers(mOptimizationLayers)});
    }
    const auto addTask = [this](TaskFunction task) { addSliceTask(std::move(task)); };
    const auto orderLayer = [this, layerStep, usedHeadsMutex, processorsOnWorkItems, outlineReaders](Ordered& ordered,
                                                                                                    Task& task) {
        auto& [target, handler, layerIndex] = ordered;
        handler->optimizeKOpt(0.1f, 10);
        handler->prependWarmup();
        target->toolPaths = handler->toolPaths();
        {
            std::lock_guard lock(*usedHeadsMutex);
            mUsedHeads.insert(handler->usedHeads().begin(), handler->usedHeads().end());
        }
        handler->clear();
        if (processorsOnWorkItems) {
            runAfterPathProcessorsOn(task, *target, layerIndex);
            if (outlineReaders)
                releaseOrderedAreaOutlines(*target, *outlineReaders);
        }
        advanceMinorProgress(layerStep * 0.5f);
    };
    auto ordering = layerBatches<Ordered>(addTask, orderLayer);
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
        tree.reset();
        releaseOutlineGraphs(layer);
        advanceMinorProgress(layerStep * 0.5f);
        ordering.push({&layer, std::move(handler), index - 1});
    }
    ordering.flush();
    waitForSliceTasks();
    if (!processorsOnWorkItems) {
        resetState();
        index = 0;
        for (auto& [top, layer] : mOptimizationLayers)
            runAfterPathProcessorsOn(*this, layer, index++);
        if (outlineReaders)
            for (auto& [top, layer] : mOptimizationLayers)
                releaseOrderedAreaOutlines(layer, *outlineReaders);
    }

    // ---- Pass 2: travels ------------------------------------------------------------------------
    // One work item per layer plans the travel into each of the layer's valid paths in order. Each
    // path's planning is independent of the others: it reads the layer's outlines named here (the
    // item copies what it works on) and changes only its own path.
    resetState();
    // Within a slice the printer commands start now, beside the planning: each layer becomes
    // commands once it and every layer below it have their travels. What the planning leaves of the
    // layer tree's outline graphs and of the workers' caches goes before, not after it.
    // A top-side mesh's transformator builds the mesh's upper surface on every call, so with such
    // a mesh the commands wait for the whole planning and move all paths in one call per mesh.
    bool topSide = false;
    for (const auto& [strategy, meshes] : mSliceMeshes)
        for (const SliceMesh<float>& mesh : meshes)
            topSide = topSide || dynamic_cast<const TopSideWorldTransformator<float>*>(mesh.mTransformator.get()) != nullptr;
    const bool commandsBeside = mCommandsBesideTravels && !topSide;
    if (commandsBeside) {
        releaseStageMemory(nullptr);
        startPrinterCommands(true, true);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    glm::vec2 lastPosition(nan, nan);
    // The layers whose travels are to be planned go to work items in order.
    auto planning = layerBatches<travelstage::LayerTravels>(addTask, [this](travelstage::LayerTravels& layer, Task&) {
        // The avoid outlines and travel regions the layer's paths share are made once, from copies
        // of the layer's outlines (whose lazily built caches stay untouched), and read by every
        // path's planning in turn: the evaders only read them (their graphs point into the outlines,
        // and a graph's lazily filled caches of an outline come out the same each time).
        std::map<const Polygon2D<float>*, std::shared_ptr<Polygon2D<float>>> avoidOutlines;
        std::map<std::pair<const Polygon2D<float>*, const Polygon2D<float>*>, Polygon2D<float>> regions;
        // The ways inside each island, by island and margin, made when a travel first asks: a
        // travel that stays inside the printed area stays on the island it leads to.
        std::map<std::pair<const Polygon2D<float>*, float>, std::unique_ptr<PrintedAreaRoute>> routes;
        for (const travelstage::TravelJob& job : layer.jobs) {
            Area<float> avoidArea;
            if (job.avoid != nullptr) {
                auto found = avoidOutlines.find(job.avoid);
                if (found == avoidOutlines.end()) {
                    Polygon2D<float> outline(*job.avoid);
                    DynamicArray<Polygon2D<float>*> list{&outline};
                    auto united = std::make_shared<Polygon2D<float>>(sum(list));
                    found = avoidOutlines.emplace(job.avoid, std::move(united)).first;
                }
                avoidArea.polygon = found->second;
            }
            Polygon2D<float>* region = nullptr;
            if (job.island != nullptr) {
                const auto key = std::make_pair(job.island, job.previous);
                auto found = regions.find(key);
                if (found == regions.end()) {
                    Polygon2D<float> island(*job.island);
                    Polygon2D<float> made = job.previous != nullptr ? island + Polygon2D<float>(*job.previous) : std::move(island);
                    found = regions.emplace(key, std::move(made)).first;
                }
                region = &found->second;
            }
            job.path->open();
            CollisionEvasionHandler<float> handler(job.working, avoidArea, region);
            if (job.island != nullptr) {
                std::unique_ptr<PrintedAreaRoute>& route = routes[{job.island, job.routeMargin}];
                if (!route)
                    route = std::make_unique<PrintedAreaRoute>(job.island, job.routeMargin, job.shortestRouted);
                handler.setPrintedAreaRoute(route.get());
            }
            if (!std::isnan(job.lastPosition.x) && !std::isnan(job.lastPosition.y))
                handler.prependEvasionOnPath(job.path, job.lastPosition, job.headChanged);
            if (!job.path->hasProperty(PathPropType::SegmentWidth)) {
                job.path->requestProperties(PathPropType::SegmentWidth);
                job.path->calculateSegmentWidths();
            }
            advanceMinorProgress(layer.pathStep);
        }
        markLayerPlanned(layer.index);
    }, commandsBeside);
    index = 0;
    const AvoidanceStrategy<float> defaults;
    for (auto& [top, layer] : mOptimizationLayers) {
        this->emitChangeLayer(layer.thickness, index++);
        AvoidanceStrategy<float> working = defaults;
        const Polygon2D<float>* previousIsland = nullptr;
        const float pathStep = layer.toolPaths.empty() ? 0.0f : layerStep / static_cast<float>(layer.toolPaths.size());
        std::vector<travelstage::TravelJob> jobs;
        // The outline of the first area of each type the layer's paths avoid, looked up once.
        std::unordered_map<std::string, const Polygon2D<float>*> avoidOutlines;
        const OptimizationLayer& current = layer;
        const auto avoidOutlineOf = [&avoidOutlines, &current](const std::string& type) {
            const auto [entry, added] = avoidOutlines.try_emplace(type, nullptr);
            if (added) {
                const DynamicArray<Area<float>*> avoid = current.getAreas(PolyId(type, PolyId::Contour));
                if (!avoid.empty() && avoid[0]->polygon)
                    entry->second = avoid[0]->polygon.get();
            }
            return entry->second;
        };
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
                travelstage::TravelJob job{path, lastPosition, headChanged, working, nullptr, nullptr, nullptr};
                if (evades(working)) {
                    job.avoid = avoidOutlineOf(working.areaToAvoid);
                    job.island = island;
                    if (previousIsland != island)
                        job.previous = previousIsland;
                    // Over the outer half of the outer wall at most. A travel shorter than two line
                    // widths cannot pass a line width outside the islands: it stays as planned.
                    job.routeMargin = 0.25f * params.segmentParams.ew;
                    job.shortestRouted = 2.0f * params.segmentParams.ew;
                }
                jobs.push_back(std::move(job));
                // Where the path ends does not change when the work item opens it: a closed path
                // ends at its first point, which opening appends.
                lastPosition = path->lastPos();
            } else {
                advanceMinorProgress(pathStep);
            }
            previousIsland = island;
        }
        if (jobs.empty()) {
            markLayerPlanned(static_cast<std::size_t>(index - 1));
            continue;
        }
        planning.push({std::move(jobs), pathStep, static_cast<std::size_t>(index - 1)});
    }
    planning.flush();
    waitForSliceTasks();

    // The command stage drops the layers left without a valid path once it is done with them.
    if (commandsBeside) {
        mSemaphore.releaseWorkers();
        return;
    }
    for (auto it = mOptimizationLayers.begin(); it != mOptimizationLayers.end();) {
        bool anyValid = false;
        for (const auto& [path, figure] : it->second.toolPaths)
            anyValid = anyValid || (path != nullptr && path->isValid());
        it = anyValid ? std::next(it) : mOptimizationLayers.erase(it);
    }
    // Within slice the stage frees its memory itself (see above).
    if (mCommandsBesideTravels)
        releaseStageMemory(nullptr);
}

template void SlicerImpl<FdmPrinter<float>>::createTravels();

} // namespace tarn::slicer
