// The tool-path stage on the shared 3DBenchy model. The fill stage is not part of this build, so
// every layer outline of a 0.2 mm slice is filled here with parallel lines 0.8 mm apart (clipped to
// the outline); an "Avoid" area with the same outline is what the evading runs keep clear of.
//
// BM_TravelStage times the whole stage as the pipeline runs it (2 threads), with straight and with
// contour-following travels, and checks that every travel starts at the previous path's end and
// ends at the next path's start with finite points. BM_TravelPhases runs the same steps on one
// thread and reports milliseconds per layer for the greedy ordering, k-opt, warm-up and evasion,
// and the total travel length; it fails when k-opt makes any layer's travel longer than greedy's,
// and when a layer's travel after k-opt differs from the recorded one in
// slicer_paths_kopt_travel.txt (the orders must not change when the search gets faster). With
// TARN_BENCH_RECORD_KOPT=1 in the environment it records that file instead.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp> // ContourCreationRules.h needs the full JSON type

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/JointGraph.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/paths/CollisionEvasionHandler.h"
#include "slicer/paths/PathOptimizerHandler.h"

#include "SharedModel.h"

namespace {

using Graph = tarn::MeshGraph<float>;
using Printer = tarn::slicer::FdmPrinter<float>;
using Pipeline = tarn::slicer::SlicerImpl<Printer>;
using Handler = tarn::slicer::SlicerParamsHandler<Printer>;
using Poly = tarn::slicer::Polygon2D<float>;
using Path = tarn::slicer::Path2D<float>;

// Used both to flatten the layers in refill() and as the strategy's island contour types, so that
// the two agree on which outlines form islands.
const tarn::DynamicArray<std::string> islandTypes{"Bottom", "Middle", "Top"};

// Parallel lines across the outline's box, clipped to it, with widths.
std::vector<Path> fillLines(const Poly& outline, float spacing)
{
    const auto box = outline.BoundingBox();
    // The first container owns the lines and the second only lends them to the clipping, so the
    // owners have to live until clipPaths() has returned.
    std::vector<std::unique_ptr<Path>> lines;
    tarn::DynamicArray<Path*> raw;
    // The first line lies half a spacing above the box's lower edge. With a spacing of 0.8 and a
    // box from 0 to 1.8 the lines are at 0.4 and 1.2; a box lower than 0.4 gets none, and the
    // result is then empty.
    for (float y = box.min.y + spacing * 0.5f; y < box.max.y; y += spacing) {
        // Both ends reach 1 mm past the box, so they lie outside the outline and the clipping, not
        // the line's own length, decides where a piece ends.
        lines.push_back(std::make_unique<Path>(tarn::DynamicArray<glm::vec2>{{box.min.x - 1.0f, y}, {box.max.x + 1.0f, y}}));
        raw.push_back(lines.back().get());
    }
    std::vector<Path> result;
    if (raw.empty())
        return result;
    tarn::slicer::JointGraph<float> graph(&outline);
    for (Path* piece : graph.clipPaths(raw)) {
        // Each piece is taken over at once, so it is freed on the early continue too; the result
        // holds copies.
        std::unique_ptr<Path> owned(piece);
        if (!owned->isValid())
            continue;
        // The width properties are requested before they are written. They must not be zero:
        // travelsJoin() takes a segment of width 0 for a travel and would count fill lines into
        // the travel length.
        owned->requestProperties(tarn::slicer::PathPropType::Width | tarn::slicer::PathPropType::SegmentWidth);
        for (int i = 0; i < static_cast<int>(owned->size()); ++i)
            owned->width(i) = 0.4f;
        owned->calculateSegmentWidths();
        result.push_back(*owned);
    }
    return result;
}

// The sliced model with its filled areas; refill() restores the untouched fill paths.
struct FilledBenchy {
    FilledBenchy()
    {
        model = tarn::bench::loadSharedModel("3DBenchy.3mf");
        Handler handler;
        auto& face = handler.baseParameters().faceSlicerParams;
        face.baseLayerThickness = 0.2f;
        // No iterations means constant layers, so the layer count and the recorded travels do not
        // depend on the adaptive search.
        face.maxIterationCount = 0;
        pipeline.setParams(handler);
        pipeline.sliceMeshes()["Benchy"].push_back(
            tarn::slicer::SliceMesh<float>(model.get(), glm::mat4(1.0f), "Benchy", 1, "Contour"));
        pipeline.slice(false, false);
        for (const auto& [range, layer] : pipeline.layers().allLayers()) {
            // The outlines of all contours and generations are gathered first, so that the index k
            // below numbers them across the whole layer.
            std::vector<std::shared_ptr<Poly>> outlines;
            for (auto& entry : layer->allContours())
                entry.forEachGeneration([&](float, tarn::slicer::Contour<float>& contour) {
                    if (contour.hasUsablePolygon())
                        outlines.push_back(contour.polygon);
                });
            for (std::size_t k = 0; k < outlines.size(); ++k) {
                tarn::slicer::Area<float> area;
                area.polygon = outlines[k];
                area.thickness = layer->thickness();
                // A separate id per outline: three outlines give Fill0, Fill1 and Fill2, each
                // found again by its own id, and a single Avoid area made from the first outline.
                const tarn::slicer::PolyId fill("Fill" + std::to_string(k), tarn::slicer::PolyId::Contour);
                layer->addArea(area, fill, 0.0f);
                // Fetched back from the layer because the pristine entries have to point at the
                // area the layer holds, not at the local one, which ends with this loop pass.
                tarn::slicer::Area<float>* stored = layer->findAreas(fill)->find(0.0f);
                for (Poly* child : stored->polygon->children)
                    if (child->isContour)
                        pristine.push_back({stored, child, fillLines(*child, 0.8f)});
                if (k == 0)
                    layer->addArea(area, tarn::slicer::PolyId("Avoid", tarn::slicer::PolyId::Contour), 0.0f);
            }
        }
    }

    // Has to run before each pass over the stage, since the stage changes the paths in place by
    // opening them and prepending travels. The target's layers refer to areas owned by this
    // object's pipeline, so this object must outlive their use.
    void refill(Pipeline& target)
    {
        // All areas are cleared before any is filled. One area can have several entries, one per
        // contour below its root, and clearing inside the second loop would drop the paths just
        // added for an earlier contour.
        for (auto& entry : pristine)
            entry.area->clearFillPaths();
        for (auto& entry : pristine)
            for (const Path& path : entry.paths)
                entry.area->addFillPath(entry.outline, new Path(path));
        target.optimizationLayers() = pipeline.layers().flatten(islandTypes);
    }

    // The two pointers lead into the layer tree of the pipeline below and hold only as long as
    // that tree is not sliced anew. The paths are held by value, so they stay as they were
    // clipped.
    struct Pristine {
        tarn::slicer::Area<float>* area;
        Poly* outline;
        std::vector<Path> paths;
    };
    // Declared before the pipeline, whose slice mesh holds a bare pointer to it, and so destroyed
    // after it.
    std::unique_ptr<Graph> model;
    Pipeline pipeline;
    std::vector<Pristine> pristine;
};

FilledBenchy& benchy()
{
    // Built on the first call and shared by all benchmarks here, so the model is loaded, sliced
    // and clipped once. The callers fetch it ahead of their timing loops.
    static FilledBenchy filled;
    return filled;
}

// Islands, areas and paths are all left free to reorder, which gives the optimiser work at every
// level. The same evader serves for perimeters and holes, so a run measures one way of travelling.
Handler strategyHandler(tarn::slicer::CollisionEvaderStrategy evader)
{
    Handler handler;
    tarn::slicer::SlicerParameters<float>& p = handler.baseParameters();
    p.layerParams.islandContourTypes = islandTypes;
    p.islandParameters.drawOrder = tarn::slicer::DrawingOrder::Optimizable;
    p.areaParameters.drawOrder = tarn::slicer::DrawingOrder::Optimizable;
    p.pathParams.drawOrder = tarn::slicer::DrawingOrder::Optimizable;
    p.islandParameters.warmupLength = 2.0f;
    p.travelParameters.avoidance.avoidPerimeters = evader;
    p.travelParameters.avoidance.avoidHoles = evader;
    return handler;
}

// Whether every path begins where the one before ended; the travel length on the way.
bool travelsJoin(std::map<float, tarn::slicer::OptimizationLayer>& layers, double& length)
{
    // Kept across layers: the first path of a layer must start where the last path of the layer
    // below ended. The map is ordered by its key, so layers come from the bottom up. Only the very
    // first path has nothing to join.
    const Path* previous = nullptr;
    for (auto& [top, layer] : layers) {
        for (const auto& [path, figure] : layer.toolPaths) {
            for (int i = 0; i < static_cast<int>(path->size()); ++i)
                if (!std::isfinite(path->pos(i).x) || !std::isfinite(path->pos(i).y))
                    return false;
            // An exact comparison without tolerance: a travel has to take over the end point
            // unchanged, not recompute it.
            if (previous != nullptr && path->frontPos() != previous->lastPos())
                return false;
            // Segment i runs from point i - 1 to point i, and width 0 marks a travel. The sum is
            // added to the caller's length, so the caller sets it to zero first.
            for (int i = 1; i < static_cast<int>(path->size()); ++i)
                if (path->segmentWidth(i) == 0.0f)
                    length += glm::distance(path->pos(i - 1), path->pos(i));
            previous = path;
        }
    }
    return true;
}

void travelStage(benchmark::State& state, tarn::slicer::CollisionEvaderStrategy evader)
{
    FilledBenchy& filled = benchy();
    Pipeline pipeline;
    pipeline.setThreadCount(2);
    pipeline.setParams(strategyHandler(evader));
    std::size_t layers = 0;
    double length = 0;
    bool joined = true;
    for (auto _ : state) {
        state.PauseTiming();
        filled.refill(pipeline);
        layers = pipeline.optimizationLayers().size();
        state.ResumeTiming();
        pipeline.createTravels();
        state.PauseTiming();
        // Reset because travelsJoin() only adds; the counter shows the last iteration. Once an
        // iteration has failed, the check is no longer called and the length stays 0.
        length = 0;
        joined = joined && travelsJoin(pipeline.optimizationLayers(), length);
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["travel_mm"] = length;
    state.counters["joined"] = joined ? 1 : 0;
    if (!joined)
        state.SkipWithError("a travel does not join the previous path to the next");
}

void BM_TravelStageStraight(benchmark::State& state)
{
    travelStage(state, tarn::slicer::CollisionEvaderStrategy::Straight);
}
// Wall time is used because the stage spreads its work over two threads, which the main thread's
// CPU time would not show.
BENCHMARK(BM_TravelStageStraight)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TravelStageContourFollower(benchmark::State& state)
{
    travelStage(state, tarn::slicer::CollisionEvaderStrategy::ContourFollower);
}
BENCHMARK(BM_TravelStageContourFollower)->Unit(benchmark::kMillisecond)->UseRealTime();

// The leaves of an element tree in drawing order.
void leavesInOrder(const tarn::slicer::OptimizableElementBase<float>& element, std::vector<const Path*>& out)
{
    // Walks depth first, so the paths come out in the order they are drawn, whatever the nesting
    // of islands and areas. The kind is tested before the cast, and a leaf without a path is
    // passed over.
    for (const tarn::slicer::OptimizableElementBase<float>* child : element.children()) {
        if (child->type() == tarn::slicer::ElementKind::Path) {
            if (const Path* path = static_cast<const tarn::slicer::PathLeaf*>(child)->data())
                out.push_back(path);
        } else {
            leavesInOrder(*child, out);
        }
    }
}

// Adds the straight gaps between one path's end and the next one's start, not the paths
// themselves: an end at (0, 0) followed by a start at (3, 4) adds 5. No leaf or a single one gives
// 0.
double treeTravel(const tarn::slicer::OptimizableElementBase<float>& root)
{
    std::vector<const Path*> leaves;
    leavesInOrder(root, leaves);
    double total = 0;
    for (std::size_t i = 1; i < leaves.size(); ++i)
        total += glm::distance(leaves[i - 1]->lastPos(), leaves[i]->frontPos());
    return total;
}

// The recorded travel length after k-opt of every layer, next to this source file.
std::filesystem::path koptReferenceFile()
{
    // The path is fixed when the file is compiled, so the benchmark needs the source tree to still
    // be in that place.
    return std::filesystem::path(__FILE__).parent_path() / "slicer_paths_kopt_travel.txt";
}

// Compares the layers' travels after k-opt with the recorded ones (or records them); an empty
// text when they agree.
std::string checkKOptReference(const std::vector<double>& travels)
{
    const char* record = std::getenv("TARN_BENCH_RECORD_KOPT");
    // Only the value 1 records. Recording replaces the file and returns without comparing
    // anything.
    if (record != nullptr && std::string(record) == "1") {
        std::ofstream out(koptReferenceFile());
        // Ten significant digits keep the rounding of the file far below the tolerance used in the
        // comparison.
        out.precision(10);
        for (double travel : travels)
            out << travel << '\n';
        return out ? std::string() : "cannot write " + koptReferenceFile().string();
    }
    std::ifstream in(koptReferenceFile());
    if (!in)
        return "no recorded k-opt travels in " + koptReferenceFile().string();
    std::vector<double> recorded;
    for (double travel = 0; in >> travel;)
        recorded.push_back(travel);
    if (recorded.size() != travels.size())
        return "k-opt ran on " + std::to_string(travels.size()) + " layers, recorded " + std::to_string(recorded.size());
    // The tolerance is relative with a floor: a recorded 500 mm may differ by 0.05 mm, while
    // anything up to 1 mm may differ by 0.0001 mm. The first layer outside it ends the search and
    // is named in the text.
    for (std::size_t i = 0; i < travels.size(); ++i)
        if (std::abs(travels[i] - recorded[i]) > 1e-4 * std::max(1.0, recorded[i]))
            return "k-opt travel of layer " + std::to_string(i) + " is " + std::to_string(travels[i]) + " mm, recorded "
                + std::to_string(recorded[i]) + " mm";
    return std::string();
}

void BM_TravelPhases(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    FilledBenchy& filled = benchy();
    Pipeline pipeline;
    Handler handler = strategyHandler(tarn::slicer::CollisionEvaderStrategy::ContourFollower);
    tarn::slicer::SlicerParameters<float>& params = handler.baseParameters();
    double greedyMs = 0, koptMs = 0, warmupMs = 0, evasionMs = 0, travel = 0;
    std::size_t layers = 0;
    bool koptNeverLonger = true;
    std::vector<double> koptTravels;
    for (auto _ : state) {
        state.PauseTiming();
        filled.refill(pipeline);
        greedyMs = koptMs = warmupMs = evasionMs = travel = 0;
        koptTravels.clear();
        layers = pipeline.optimizationLayers().size();
        int head = tarn::slicer::HeadId::MultiHead;
        tarn::DynamicArray<glm::vec2> positions;
        // Not a number stands for no previous path. It is declared outside the layer loop, so a
        // layer's first travel starts from the end of the layer below.
        glm::vec2 last(NAN, NAN);
        state.ResumeTiming();
        for (auto& [top, layer] : pipeline.optimizationLayers()) {
            const auto t0 = Clock::now();
            tarn::slicer::PathOptimizerHandler<float> optimizer(params, head, positions, false);
            std::unique_ptr<tarn::slicer::FigureTree> tree(layer.generateFigureTree(true));
            for (auto it = tree->begin(); it != tree->end(); ++it) {
                // Both pointers are dereferenced below, so figures without an area or polygon stay
                // out of the ordering.
                if (it->area == nullptr || it->poly == nullptr)
                    continue;
                layer.findParentIsland(*it);
                auto& islands = it->area->islandMap();
                // Looking up with brackets adds an empty entry when the polygon has none; it then
                // becomes its own island, so the evasion below finds a region for it.
                if (islands[it->poly] == nullptr)
                    islands[it->poly] = it->poly;
                optimizer.insertFigure(*it, 0, std::string());
            }
            optimizer.optimizeGreedy(head, positions);
            const auto t1 = Clock::now();
            // Taken between two clock readings that no phase uses, so measuring the travel is not
            // charged to greedy or k-opt. The same holds for the measurement after k-opt.
            const double greedy = treeTravel(optimizer.root());
            const auto t2 = Clock::now();
            optimizer.optimizeKOpt(0.1f, 10);
            const auto t3 = Clock::now();
            koptTravels.push_back(treeTravel(optimizer.root()));
            // The slack absorbs rounding: for a greedy travel of 1000 mm, k-opt may reach 1000.002
            // mm before it counts as longer.
            if (koptTravels.back() > greedy * (1.0 + 1e-6) + 1e-3)
                koptNeverLonger = false;
            const auto t4 = Clock::now();
            // Comes after the k-opt travel has been measured, because that sum reads the paths'
            // front points and the warm-up adds to the front.
            optimizer.prependWarmup();
            layer.toolPaths = optimizer.toolPaths();
            const auto t5 = Clock::now();
            const auto avoid = layer.getAreas(tarn::slicer::PolyId("Avoid", tarn::slicer::PolyId::Contour));
            tarn::slicer::Area<float> avoidArea;
            // A layer without outlines has no such area, and the polygon then stays unset. The
            // copy made here counts towards the evasion time.
            if (!avoid.empty())
                avoidArea.polygon = std::make_shared<Poly>(*avoid[0]->polygon);
            for (const auto& [path, figure] : layer.toolPaths) {
                const auto& islands = figure.area->islandMap();
                const auto found = islands.find(figure.poly);
                // Each path gets its own copy of its island, or null when none is known. The
                // pointer handed to the evasion is only borrowed, so the copy has to live until
                // the end of this pass.
                std::unique_ptr<Poly> region(found != islands.end() && found->second ? new Poly(*found->second) : nullptr);
                tarn::slicer::CollisionEvasionHandler<float> evasion(
                    params.travelParameters.avoidance, avoidArea, region.get());
                path->open();
                // Read after the path has been opened, so that it is the point where the head
                // really stops and from which the next travel starts.
                const glm::vec2 end = path->lastPos();
                if (!std::isnan(last.x))
                    evasion.prependEvasionOnPath(path, last, false);
                last = end;
            }
            const auto t6 = Clock::now();
            const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
            greedyMs += ms(t0, t1);
            koptMs += ms(t2, t3);
            warmupMs += ms(t4, t5);
            evasionMs += ms(t5, t6);
        }
        state.PauseTiming();
        // Called for the length alone, which was set to zero at the start of the iteration.
        travelsJoin(pipeline.optimizationLayers(), travel);
        state.ResumeTiming();
    }
    // Keeps the divisions below defined when there are no layers.
    const double n = layers > 0 ? static_cast<double>(layers) : 1.0;
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["greedy_ms_per_layer"] = greedyMs / n;
    state.counters["kopt_ms_per_layer"] = koptMs / n;
    state.counters["warmup_ms_per_layer"] = warmupMs / n;
    state.counters["evasion_ms_per_layer"] = evasionMs / n;
    state.counters["travel_mm"] = travel;
    // The comparison with greedy comes first, so a run in which k-opt did worse never reaches the
    // recording and cannot become the reference.
    if (!koptNeverLonger)
        state.SkipWithError("k-opt made a layer's travel longer than the greedy ordering's");
    else if (const std::string differs = checkKOptReference(koptTravels); !differs.empty())
        state.SkipWithError(differs.c_str());
}
BENCHMARK(BM_TravelPhases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
