// Layer generation on the shared 3DBenchy model: the pipeline slicer cuts the model into layer
// outlines at 0.2 mm, with constant layers and with adaptive layers. Besides the time, each run
// reports the peak memory of the process, the number of layers and the checks of a correct slice:
// the outlines' volume (sum of outline area times layer thickness) against the mesh volume, that
// every outline is closed, and that a second slice gives the same layers.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp> // ContourCreationRules.h needs the full JSON type

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mesh/MeshGraphMeasurements.h"
#include "slicer/driver/LayerTree.h"
#include "slicer/driver/SlicerImpl.h"

#include "SharedModel.h"

namespace {

using Graph = tarn::MeshGraph<float>;
using Printer = tarn::slicer::FdmPrinter<float>;
using Pipeline = tarn::slicer::SlicerImpl<Printer>;
using Handler = tarn::slicer::SlicerParamsHandler<Printer>;
using Poly = tarn::slicer::Polygon2D<float>;

const Graph& benchy()
{
    static const std::unique_ptr<Graph> model = tarn::bench::loadSharedModel("3DBenchy.3mf");
    return *model;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Outline area (holes negative) of a polygon tree; false in `closed` when an outline is open.
double treeArea(Poly& tree, bool& closed)
{
    double area = 0;
    tree.forAllPoly([&](Poly& polygon) {
        if (polygon.contour.size() == 0)
            return;
        closed = closed && polygon.contour.closed() && polygon.contour.isValid();
        area += polygon.contour.area();
    });
    return area;
}

struct SliceSummary {
    std::size_t layers = 0;
    double volume = 0;
    bool closed = true;
    std::vector<double> areas;
};

SliceSummary summarise(Pipeline& pipeline)
{
    SliceSummary summary;
    for (const auto& [range, layer] : pipeline.layers().allLayers()) {
        ++summary.layers;
        const double thickness = static_cast<double>(range.top - range.bottom);
        for (auto& entry : layer->allContours()) {
            entry.forEachGeneration([&](float, tarn::slicer::Contour<float>& contour) {
                const double area = treeArea(*contour.polygon, summary.closed);
                summary.areas.push_back(area);
                summary.volume += area * thickness;
            });
        }
    }
    return summary;
}

void sliceBenchy(benchmark::State& state, bool adaptive)
{
    const Graph& model = benchy();
    const double meshVolume = std::abs(tarn::MeshGraphMeasurements<float>::volume(model));
    Handler handler;
    auto& face = handler.baseParameters().faceSlicerParams;
    face.baseLayerThickness = 0.2f;
    if (!adaptive)
        face.maxIterationCount = 0;
    Pipeline pipeline;
    pipeline.setParams(handler);
    pipeline.sliceMeshes()["Benchy"].push_back(
        tarn::slicer::SliceMesh<float>(const_cast<Graph*>(&model), glm::mat4(1.0f), "Benchy", 1, "Contour"));

    SliceSummary first;
    for (auto _ : state) {
        pipeline.slice(false, false);
        state.PauseTiming();
        if (first.layers == 0)
            first = summarise(pipeline);
        state.ResumeTiming();
    }
    const SliceSummary again = summarise(pipeline);
    state.counters["layers"] = static_cast<double>(first.layers);
    state.counters["volume_ratio"] = first.volume / meshVolume;
    state.counters["closed"] = first.closed ? 1 : 0;
    state.counters["repeatable"] = first.areas == again.areas ? 1 : 0;
    state.counters["peak_MB"] = peakMegabytes();
    if (std::abs(first.volume / meshVolume - 1.0) > 0.01 || !first.closed || first.areas != again.areas)
        state.SkipWithError("the slice does not match the mesh (see the counters)");
}

void BM_BenchyConstantLayers(benchmark::State& state)
{
    sliceBenchy(state, false);
}
BENCHMARK(BM_BenchyConstantLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BenchyAdaptiveLayers(benchmark::State& state)
{
    sliceBenchy(state, true);
}
BENCHMARK(BM_BenchyAdaptiveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
