// The contour stage on the shared 3DBenchy model sliced at 0.2 mm, with the strategy of
// tests/data/contour_strategy_walls_skins.json (an outer wall and two loops as area offsets, top
// and bottom skins through next- and previous-layer addressers). The layers are made once per
// iteration outside the timing; the stage alone is timed, with 1 and with 4 workers. Counters: the
// layers, the time per layer, the stored walls and skins, and whether the result equals the first
// run's (also across the worker counts).

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mesh/io/TopologyRepair.h"
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "slicer/rules/ContourStage.h"

namespace {

using Graph = tarn::MeshGraph<float>;
using Printer = tarn::slicer::FdmPrinter<float>;
using Pipeline = tarn::slicer::SlicerImpl<Printer>;
using Handler = tarn::slicer::SlicerParamsHandler<Printer>;

const Graph& benchy()
{
    static const std::unique_ptr<Graph> model = [] {
        tarn::TopologyRepair soup;
        if (!soup.load(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", true))
            std::abort();
        if (soup.isSingular(tarn::manifold_property::vertex))
            soup.split_non_manifold_elements(tarn::manifold_property::vertex);
        soup.split_non_oriented_manifold_elements();
        return soup.toMeshGraph();
    }();
    return *model;
}

nlohmann::json strategy()
{
    std::ifstream file(std::string(TARN_TEST_DATA_DIR) + "/contour_strategy_walls_skins.json");
    return nlohmann::json::parse(file);
}

// Per stored contour: type, generation and point count, in tree order.
std::vector<std::string> summary(Pipeline& pipeline, std::size_t& walls, std::size_t& skins)
{
    std::vector<std::string> lines;
    walls = skins = 0;
    for (const auto& [range, layer] : pipeline.layers().allLayers()) {
        for (const auto& entry : layer->allContours()) {
            const std::string type = entry.polyId.typeString();
            entry.forEachGeneration([&](float generation, const tarn::slicer::Contour<float>& contour) {
                std::size_t points = 0;
                if (contour.polygon)
                    contour.polygon->forAllPoly([&](const auto& polygon) { points += polygon.contour.size(); });
                if (type == "Perimeter")
                    ++walls;
                if (type == "TopSkin" || type == "BottomSkin")
                    ++skins;
                lines.push_back(type + " " + std::to_string(generation) + " " + std::to_string(points));
            });
        }
    }
    return lines;
}

void contourStage(benchmark::State& state)
{
    tarn::slicer::registerContourRules();
    static std::vector<std::string> reference;
    Handler handler;
    tarn::fillPropertiesFromJson(handler.baseParameters(), strategy());
    handler.baseParameters().faceSlicerParams.baseLayerThickness = 0.2f;
    handler.baseParameters().faceSlicerParams.maxIterationCount = 0;
    Pipeline pipeline;
    pipeline.setParams(handler);
    pipeline.setThreadCount(static_cast<std::uint64_t>(state.range(0)));
    pipeline.sliceMeshes()["Benchy"].push_back(
        tarn::slicer::SliceMesh<float>(const_cast<Graph*>(&benchy()), glm::mat4(1.0f), "Benchy", 1, "Contour"));
    pipeline.setupTransformators();

    std::size_t layers = 0;
    bool repeatable = true;
    for (auto _ : state) {
        state.PauseTiming();
        pipeline.layers().clear();
        pipeline.generateLayers();
        pipeline.removeSliceTasks();
        layers = pipeline.layers().allLayers().size();
        state.ResumeTiming();
        tarn::slicer::runContourStage(pipeline);
        state.PauseTiming();
        std::size_t walls = 0;
        std::size_t skins = 0;
        const auto lines = summary(pipeline, walls, skins);
        if (reference.empty())
            reference = lines;
        repeatable = repeatable && lines == reference;
        state.counters["walls"] = static_cast<double>(walls);
        state.counters["skins"] = static_cast<double>(skins);
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["per_layer"] =
        benchmark::Counter(static_cast<double>(layers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["repeatable"] = repeatable ? 1 : 0;
    if (!repeatable)
        state.SkipWithError("the contours differ from the first run's");
}

} // namespace

BENCHMARK(contourStage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
