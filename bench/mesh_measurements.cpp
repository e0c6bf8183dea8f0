// Whole-mesh measurements (volume, bounding sphere, normals) and decomposition on the shared
// 3DBenchy model, read from its 3MF file the way a model import reads it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "mesh/MeshDecomposer.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"

#include "SharedModel.h"

namespace {

using Graph = tarn::MeshGraph<float>;

// The const reference lets every benchmark share one loaded model, so a benchmark that changes the
// mesh has to take a copy of it first.
const Graph& sharedModel()
{
    // Loaded on the first call and kept until the program ends, so reading the file costs time
    // once.
    static const std::unique_ptr<Graph> model = tarn::bench::loadSharedModel("3DBenchy.3mf");
    return *model;
}

void BM_MeshVolume(benchmark::State& state)
{
    // Fetched before the loop, so a first load stays out of the measured time.
    const Graph& model = sharedModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(tarn::MeshGraphMeasurements<float>::volume(model));
    state.counters["faces"] = static_cast<double>(model.n_faces());
}
BENCHMARK(BM_MeshVolume)->Unit(benchmark::kMillisecond);

void BM_MeshBoundingSphere(benchmark::State& state)
{
    const Graph& model = sharedModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(tarn::MeshGraphMeasurements<float>::boundingSphere(model));
}
BENCHMARK(BM_MeshBoundingSphere)->Unit(benchmark::kMillisecond);

void BM_MeshUpdateNormals(benchmark::State& state)
{
    // A copy, because updateNormals writes into the mesh it is given.
    Graph model = sharedModel();
    for (auto _ : state)
        tarn::MeshOperations<float>::updateNormals(model);
}
BENCHMARK(BM_MeshUpdateNormals)->Unit(benchmark::kMillisecond);

void BM_MeshDecompose(benchmark::State& state)
{
    for (auto _ : state) {
        // The copy is made with the clock stopped. The decomposer and the emptied source are
        // destroyed at the end of the turn with the clock running, so their release counts.
        state.PauseTiming();
        Graph source = sharedModel(); // decomposing empties its source
        state.ResumeTiming();
        tarn::MeshDecomposer<float> decomposer(&source);
        decomposer.decompose();
        benchmark::DoNotOptimize(decomposer.size());
    }
}
BENCHMARK(BM_MeshDecompose)->Unit(benchmark::kMillisecond);

} // namespace
