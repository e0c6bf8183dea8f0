// Fill patterns and area processors on the shared 3DBenchy model: the layer outlines of a 0.2 mm
// slice, inset by two walls of 0.4 mm, are filled at 20 % with lines, grid, honeycomb, gyroid and
// concentric (milliseconds per layer per pattern in the "ms_per_layer" counter); gap, wipe and
// entry point run over the walls (the outlines as closed paths); the fill stage fills the inner
// areas of every layer with lines with 1 and with 4 workers. endToEnd slices the model through the
// whole pipeline with the end-to-end strategy (tests/slicer/endtoend/EndToEndSlice.h: the factory
// strategy, as "Default"): the counters say how many layers came out with filled infill areas.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/slicer/endtoend/EndToEndSlice.h"
#include "SharedModel.h"
#include "geometry/SimpleOffseter.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/fills/FillerFactory.h"
#include "slicer/rules/ContourRulesRegistration.h"

namespace {

using Graph = tarn::MeshGraph<float>;
using Printer = tarn::slicer::FdmPrinter<float>;
using Pipeline = tarn::slicer::SlicerImpl<Printer>;
using Handler = tarn::slicer::SlicerParamsHandler<Printer>;
using Poly = tarn::slicer::Polygon2D<float>;

const Graph& benchy()
{
    // Loaded on the first call and kept until the process ends, so the reference handed out here
    // stays valid for every benchmark.
    static const std::unique_ptr<Graph> model = tarn::bench::loadSharedModel("3DBenchy.3mf");
    return *model;
}

// One layer's outline tree (shared with the slice) and its inner region (two walls in).
struct LayerInput {
    // Node addresses in this tree serve as keys for the wall paths in processWalls, so an area
    // there has to share the tree rather than copy it.
    std::shared_ptr<Poly> outline;
    std::shared_ptr<Poly> inner;
    tarn::slicer::HeightRange<float> range;
    // Number of the layer in the slice, counted from 0 over all layers, including those that gave
    // no outline.
    int index = 0;
};

// Returns a tree of its own and does not return null: when the offset leaves no result, the caller
// gets an empty Poly and can walk it without a check.
std::shared_ptr<Poly> inset(Poly& tree, float distance)
{
    using namespace tarn::slicer;
    OffseterBase<float> settings;
    settings.offset = distance;
    SimpleOffseter<float> offseter(settings, &tree);
    offseter.Offset();
    // The result comes out as a raw pointer that the caller has to own; the shared_ptr below takes
    // it over, and it no longer depends on the local offseter.
    Poly* result = offseter.TakeResultPoly();
    return std::shared_ptr<Poly>(result != nullptr ? result : new Poly());
}

const std::vector<LayerInput>& layers()
{
    using namespace tarn::slicer;
    // The slice runs once, on the first call. The benchmarks that use it call layers() ahead of
    // their timing loops, which keeps this work out of their figures.
    static const std::vector<LayerInput> inputs = [] {
        installAreaProcessingTypes();
        Handler handler;
        handler.baseParameters().faceSlicerParams.baseLayerThickness = 0.2f;
        handler.baseParameters().faceSlicerParams.maxIterationCount = 0;
        Pipeline pipeline;
        pipeline.setParams(handler);
        // SliceMesh wants a non-const graph, but the model is one shared object: a slice that
        // changed it would change the input of every later benchmark.
        pipeline.sliceMeshes()["Default"].push_back(
            SliceMesh<float>(const_cast<Graph*>(&benchy()), glm::mat4(1.0f), "Default", 1, "Contour"));
        pipeline.slice(false, false);
        std::vector<LayerInput> out;
        int index = 0;
        for (const auto& [layerRange, layer] : pipeline.layers().allLayers()) {
            const auto& range = layerRange; // clang 14 lets no lambda capture a structured binding
            for (auto& entry : layer->allContours())
                entry.forEachGeneration([&](float, Contour<float>& contour) {
                    // Takes the first outline of a layer. While each earlier layer has given one
                    // entry, layer 3 starts with 3 entries: 3 <= 3 lets the first contour in, then
                    // 4 <= 3 turns the others away.
                    if (contour.polygon && out.size() <= static_cast<std::size_t>(index)) {
                        // A copy, because the pipeline and its contours are destroyed when this
                        // lambda returns while the inputs live on.
                        auto outline = std::make_shared<Poly>(*contour.polygon);
                        // The 0.8 is two walls of 0.4 mm.
                        out.push_back({outline, inset(*outline, 0.8f), range, index});
                    }
                });
            ++index;
        }
        return out;
    }();
    return inputs;
}

void fillPattern(benchmark::State& state, tarn::slicer::FillType type)
{
    using namespace tarn::slicer;
    const auto& inputs = layers();
    FillParameters<float> parameters;
    parameters.fill = type;
    parameters.density = 0.2f;
    // Summed over all iterations, hence the division by iterations times layers below: 600 paths
    // from 2 iterations over 100 layers give 3 per layer.
    std::size_t paths = 0;
    for (auto _ : state) {
        for (const LayerInput& input : inputs) {
            // One filler serves all islands of a layer, so its polygon must be set anew before
            // each fill.
            std::unique_ptr<FillerBase<float>> filler(FillerFactory::getFiller(parameters, 0.4f));
            input.inner->forAllPoly([&](Poly& polygon) {
                if (!polygon.isContour)
                    return;
                // The filler gets only a raw pointer to this container, which therefore has to
                // live until createExtrusionPaths has returned.
                std::unique_ptr<Poly> container(new Poly());
                container->attach(polygon.convertIsland());
                filler->mPolygon = container.get();
                filler->fill(input.index, input.range.top);
                // The paths arrive as raw pointers owned by the caller. Deleting them is part of
                // the measured time.
                for (Path2D<float>* path : filler->createExtrusionPaths()) {
                    ++paths;
                    delete path;
                }
            });
        }
    }
    state.counters["layers"] = static_cast<double>(inputs.size());
    state.counters["paths_per_layer"] =
        static_cast<double>(paths) / static_cast<double>(state.iterations() * std::max<std::size_t>(1, inputs.size()));
    // The library multiplies the value by the iterations, divides by the seconds and inverts the
    // result. With 250 layers the value is 0.25; 10 iterations in 5 s give 0.25 * 10 / 5 = 0.5,
    // inverted 2 ms per layer.
    state.counters["ms_per_layer"] = benchmark::Counter(static_cast<double>(inputs.size()) / 1000.0,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}

template <typename P>
void processWalls(benchmark::State& state)
{
    using namespace tarn::slicer;
    const auto& inputs = layers();
    const P processor;
    for (auto _ : state) {
        // Processors work on the areas in place, so each iteration builds new walls, outside the
        // timing.
        state.PauseTiming();
        std::vector<Area<float>> areas;
        areas.reserve(inputs.size());
        for (const LayerInput& input : inputs) {
            Area<float> area;
            area.polygon = input.outline;
            area.thickness = input.range;
            input.outline->forAllPoly([&](Poly& polygon) {
                if (!polygon.contour.isValid())
                    return;
                auto* wall = new Path2D<float>(polygon.contour);
                // The width properties are requested before the loop below writes to them.
                wall->requestProperties(PathPropType::Width | PathPropType::SegmentWidth);
                for (int i = 0; i < static_cast<int>(wall->size()); ++i)
                    wall->width(i) = wall->segmentWidth(i) = 0.4f;
                // The path is filed under the node's address. The timed loop walks the same shared
                // tree and so passes the same addresses to the processor.
                area.addFillPath(&polygon, wall);
            });
            areas.push_back(std::move(area));
        }
        state.ResumeTiming();
        for (Area<float>& area : areas)
            area.polygon->forAllPoly([&](Poly& polygon) { processor.processArea(area, polygon); });
        state.PauseTiming();
        // Emptied while the clock is stopped; otherwise the vector would be destroyed at the end
        // of the loop body, after timing has resumed.
        areas.clear();
        state.ResumeTiming();
    }
    state.counters["ms_per_layer"] = benchmark::Counter(static_cast<double>(inputs.size()) / 1000.0,
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}

void fillStage(benchmark::State& state)
{
    using namespace tarn::slicer;
    const auto& inputs = layers();
    Handler handler;
    auto& parameters = handler.baseParameters();
    // The group carries the same name as the PolyId under which the areas are added below.
    parameters.layerParams.areaDrawingGroups = {DrawingGroup{"Infill"}};
    parameters.areaGenerationParams.fill.fill = FillType::Lines;
    parameters.areaGenerationParams.fill.density = 0.2f;
    Pipeline pipeline;
    pipeline.setParams(handler);
    pipeline.setThreadCount(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, findOrAppend would find the sequence of the previous iteration, with its
        // filled layers, and the walk over children() could run past the end of inputs.
        pipeline.layers().clear();
        LayerSequence<float>& sequence =
            pipeline.layers().findOrAppend("Benchy").findOrAppend(1).findOrAppend("Contour");
        for (const LayerInput& input : inputs)
            sequence.addLayer(Layer<float>(input.range));
        std::size_t i = 0;
        // Pairs layers with inputs by position, which relies on children() keeping the order in
        // which they were added.
        for (Layer<float>* layer : sequence.children()) {
            Area<float> area;
            area.polygon = inputs[i].inner;
            area.thickness = inputs[i].range;
            layer->addArea(area, PolyId("Infill", PolyId::Contour), 0.0f);
            ++i;
        }
        state.ResumeTiming();
        pipeline.fillAreas();
    }
    // The count the pipeline reports, not the one requested.
    state.counters["workers"] = static_cast<double>(pipeline.maxTaskCount());
}

void endToEnd(benchmark::State& state)
{
    using namespace tarn::slicer;
    tarn::slicer::endtoend::installSlicingTypes();
    const Handler handler = tarn::slicer::endtoend::strategy();
    std::size_t layerCount = 0;
    std::size_t filledLayers = 0;
    std::size_t infillPaths = 0;
    for (auto _ : state) {
        // Built inside the timed region: every iteration slices from scratch, and set-up and
        // teardown of the pipeline count.
        Pipeline pipeline;
        pipeline.setParams(handler);
        pipeline.setThreadCount(static_cast<std::uint64_t>(state.range(0)));
        pipeline.sliceMeshes()["Default"].push_back(
            SliceMesh<float>(const_cast<Graph*>(&benchy()), glm::mat4(1.0f), "Default", 1, "Contour"));
        pipeline.slice(false, false);
        state.PauseTiming();
        // Reset per iteration, so the counters describe the last slice and not a sum over both.
        layerCount = filledLayers = infillPaths = 0;
        for (const auto& [range, layer] : pipeline.layers().allLayers()) {
            ++layerCount;
            const AreaGenerations<float>* infill = layer->findAreas(PolyId("Infill", PolyId::Contour));
            std::size_t paths = 0;
            if (infill != nullptr)
                for (const auto& [value, area] : infill->container())
                    for (const auto& [polygon, list] : area.fillPaths())
                        paths += list.size();
            // A layer counts once however many paths it holds: 12 paths add 1 here and 12 to
            // infillPaths.
            filledLayers += paths > 0 ? 1 : 0;
            infillPaths += paths;
        }
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(layerCount);
    state.counters["filled_layers"] = static_cast<double>(filledLayers);
    state.counters["infill_paths"] = static_cast<double>(infillPaths);
    // Turns a run without any infill into a reported error, since its time would say nothing about
    // filling.
    if (filledLayers == 0)
        state.SkipWithError("no layer came out with filled infill");
}

} // namespace

// The argument is the worker count. Wall time is used because the default CPU time covers the main
// thread and would miss the work of the others.
BENCHMARK(endToEnd)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(fillPattern, lines, tarn::slicer::FillType::Lines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fillPattern, grid, tarn::slicer::FillType::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fillPattern, honeycomb, tarn::slicer::FillType::HoneyComb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fillPattern, gyroid, tarn::slicer::FillType::Gyroid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fillPattern, concentric, tarn::slicer::FillType::Concentric)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(processWalls, tarn::slicer::GapAreaProcessor<float>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(processWalls, tarn::slicer::WipeAreaProcessor<float>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(processWalls, tarn::slicer::EntryAreaProcessor<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(fillStage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
