// Importing models with a vertex of very high valence (see tests/mesh/io/FanMeshes.h: a cone whose
// side and base are fans, the same facets shuffled, with collapsed facets at the apex, eight cones
// tip to tip, the cone exported twice), from 10,000 to 160,000 triangles, against the shared model
// (225,154 facets), all as binary STL files.
//
// Import/<shape>/<triangles>: the program's import road (read with the graph built ahead, repair,
// convert), with the time per facet of the file and its ratio to the shared model's time per
// facet, measured in the same process. Target: the import time grows in proportion to the faces,
// whatever their shape: a fan imports within twice the shared model's time per facet (the run
// reports an error otherwise). The cone exported twice is measured but not held to it: every edge
// of it has four faces, so its repair splits every vertex into one per face (each face ends up on
// its own), several times the work per face of a model whose vertices stay whole; that work per
// face stays the same from size to size (the time per face rises a little as the soup's tables
// outgrow the caches).
// Repair/<shape>/<triangles>: the repair alone (collapsed facets taken out, vertices split).
// GraphBuild/<shape>/<triangles>: the mesh graph's build alone, from the repaired soup.
//
// The machine's other work scatters wall times: run with --benchmark_repetitions and read the
// medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "FanStl.h"
#include "SharedModel.h"
#include "mesh/io/MeshGraphAhead.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"

namespace {

using tarn::bench::fanStl;
using tarn::test::FanShape;

constexpr double allowedPerFaceRatio = 2.0;

const std::vector<FanShape>& shapes()
{
    static const std::vector<FanShape> all{FanShape::cone, FanShape::shuffledCone, FanShape::coneWithSlivers,
                                           FanShape::conesTipToTip, FanShape::doubledCone};
    return all;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ImportSeconds {
    double read = 0.0;
    double repair = 0.0;
    double convert = 0.0;
    double total() const { return read + repair + convert; }
};

// The program's import of the file (ModelFileImport::load, step by step): the file's facets.
std::size_t import(const std::string& path, ImportSeconds& spent)
{
    tarn::MeshGraph<float> graph;
    tarn::TopologyRepair soup;
    tarn::MeshGraphAhead ahead(graph);
    auto start = std::chrono::steady_clock::now();
    if (!tarn::ModelFileImport::read(soup, path, &ahead))
        std::abort();
    const std::size_t facets = soup.faces().size();
    spent.read += secondsSince(start);
    start = std::chrono::steady_clock::now();
    tarn::ModelFileImport::repair(soup, true, &ahead);
    spent.repair += secondsSince(start);
    start = std::chrono::steady_clock::now();
    tarn::ModelFileImport::convert(soup, graph, &ahead);
    spent.convert += secondsSince(start);
    if (graph.n_faces() == 0)
        std::abort();
    return facets;
}

// The shared model's import time per facet: the median of five imports.
double benchySecondsPerFace()
{
    static const double perFace = [] {
        const std::string& path = tarn::bench::sharedBenchyStl();
        std::vector<double> times;
        std::size_t facets = 0;
        for (int run = 0; run < 5; ++run) {
            ImportSeconds spent;
            facets = import(path, spent);
            times.push_back(spent.total());
        }
        std::nth_element(times.begin(), times.begin() + 2, times.end());
        return times[2] / static_cast<double>(facets);
    }();
    return perFace;
}

void BM_ImportBenchy(benchmark::State& state)
{
    const std::string& path = tarn::bench::sharedBenchyStl();
    ImportSeconds spent;
    std::size_t facets = 0;
    for (auto _ : state) {
        ImportSeconds once;
        facets = import(path, once);
        state.SetIterationTime(once.total());
        spent.read += once.read;
        spent.repair += once.repair;
        spent.convert += once.convert;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["facets"] = benchmark::Counter(static_cast<double>(facets));
    state.counters["ns_per_face"] = benchmark::Counter(spent.total() * 1e9 / runs / static_cast<double>(facets));
    state.counters["read_ms"] = benchmark::Counter(spent.read * 1000.0 / runs);
    state.counters["repair_ms"] = benchmark::Counter(spent.repair * 1000.0 / runs);
    state.counters["convert_ms"] = benchmark::Counter(spent.convert * 1000.0 / runs);
}
BENCHMARK(BM_ImportBenchy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportFan(benchmark::State& state)
{
    const auto shape = static_cast<FanShape>(state.range(0));
    const auto [path, facets] = fanStl(shape, static_cast<unsigned int>(state.range(1)));
    const double benchy = benchySecondsPerFace();
    ImportSeconds spent;
    for (auto _ : state) {
        ImportSeconds once;
        benchmark::DoNotOptimize(import(path, once));
        state.SetIterationTime(once.total());
        spent.read += once.read;
        spent.repair += once.repair;
        spent.convert += once.convert;
    }
    const double runs = static_cast<double>(state.iterations());
    const double perFace = spent.total() / runs / static_cast<double>(facets);
    state.counters["facets"] = benchmark::Counter(static_cast<double>(facets));
    state.counters["ns_per_face"] = benchmark::Counter(perFace * 1e9);
    state.counters["benchy_ns_per_face"] = benchmark::Counter(benchy * 1e9);
    state.counters["ratio_to_benchy"] = benchmark::Counter(perFace / benchy);
    state.counters["read_ms"] = benchmark::Counter(spent.read * 1000.0 / runs);
    state.counters["repair_ms"] = benchmark::Counter(spent.repair * 1000.0 / runs);
    state.counters["convert_ms"] = benchmark::Counter(spent.convert * 1000.0 / runs);
    state.SetLabel(tarn::test::fanShapeName(shape));
    // An error hides the counters: its message gives the figures.
    if (shape != FanShape::doubledCone && perFace > allowedPerFaceRatio * benchy)
        state.SkipWithError(fmt::format("{}: {:.1f} times the shared model's time per face, over twice ({:.0f} ns per "
                                        "face, {:.1f} ms per import: read {:.1f}, repair {:.1f}, convert {:.1f})",
                                        tarn::test::fanShapeName(shape), perFace / benchy, perFace * 1e9,
                                        spent.total() * 1000.0 / runs, spent.read * 1000.0 / runs,
                                        spent.repair * 1000.0 / runs, spent.convert * 1000.0 / runs)
                                .c_str());
}

// A soup of the file as the import reads it, and repaired.
void readFan(tarn::TopologyRepair& soup, const std::string& path, bool repaired)
{
    if (!tarn::ModelFileImport::read(soup, path))
        std::abort();
    if (repaired)
        tarn::ModelFileImport::repair(soup, true);
}

void BM_RepairFan(benchmark::State& state)
{
    const auto shape = static_cast<FanShape>(state.range(0));
    const auto [path, facets] = fanStl(shape, static_cast<unsigned int>(state.range(1)));
    for (auto _ : state) {
        tarn::TopologyRepair soup;
        readFan(soup, path, false);
        const auto start = std::chrono::steady_clock::now();
        tarn::ModelFileImport::repair(soup, true);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["facets"] = benchmark::Counter(static_cast<double>(facets));
    state.SetLabel(tarn::test::fanShapeName(shape));
}

void BM_GraphBuildFan(benchmark::State& state)
{
    const auto shape = static_cast<FanShape>(state.range(0));
    const auto [path, facets] = fanStl(shape, static_cast<unsigned int>(state.range(1)));
    tarn::TopologyRepair soup;
    readFan(soup, path, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(soup.toMeshGraph()->n_faces());
    state.counters["facets"] = benchmark::Counter(static_cast<double>(facets));
    state.SetLabel(tarn::test::fanShapeName(shape));
}

void fanArguments(benchmark::internal::Benchmark* benchmark)
{
    for (const FanShape shape : shapes())
        for (const int triangles : {10000, 20000, 40000, 80000, 160000})
            benchmark->Args({static_cast<int>(shape), triangles});
}

BENCHMARK(BM_ImportFan)->Apply(fanArguments)->UseManualTime()->Unit(benchmark::kMillisecond);
// A few turns: each reads the file anew, outside the time.
BENCHMARK(BM_RepairFan)->Apply(fanArguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphBuildFan)->Apply(fanArguments)->Unit(benchmark::kMillisecond);

} // namespace
