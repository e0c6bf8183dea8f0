// Importing models with a vertex of very high valence (see tests/mesh/io/FanMeshes.h: a cone whose
// side and base are fans, its facets round the fans, the other way round, shuffled and every second
// one first, with collapsed facets at the apex, two and eight cones tip to tip, the cone exported
// twice), from 10,000 to 160,000 triangles, against the shared model (225,154 facets), all as binary
// STL files.
//
// Import/<shape>/<triangles>: the program's import (ModelFileImport::load: read with the graph
// built ahead, repair, convert, the soup freed), with the time per facet of the file and its ratio
// to the shared model's time per facet, measured in the same process the same way; the read,
// repair and convert counters come from one more import taken step by step. Target: the import
// time grows in proportion to the faces, whatever their shape and order: a fan imports within
// twice the shared model's time per facet. A fan over it is reported as the benchmark's error and
// the run exits with status 1. The cone exported twice is measured but not held to it: every edge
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
#include <memory>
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

// Set when a fan held to the target imports slower.
bool targetMissed = false;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ImportSeconds {
    double read = 0.0;
    double repair = 0.0;
    double convert = 0.0;
};

// The program's import of the file: its seconds.
double load(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<tarn::MeshGraph<float>> graph = tarn::ModelFileImport::load(path);
    const double seconds = secondsSince(start);
    if (graph->n_faces() == 0)
        std::abort();
    return seconds;
}

// The same import step by step (ModelFileImport::load's steps): the file's facets.
std::size_t importStepByStep(const std::string& path, ImportSeconds& spent)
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
        ImportSeconds steps;
        const std::size_t facets = importStepByStep(path, steps);
        std::vector<double> times;
        for (int run = 0; run < 5; ++run)
            times.push_back(load(path));
        std::nth_element(times.begin(), times.begin() + 2, times.end());
        return times[2] / static_cast<double>(facets);
    }();
    return perFace;
}

// The import's time per facet of the file over the runs (seconds in all), and the counters of one
// import step by step.
double reportImport(benchmark::State& state, const std::string& path, double seconds)
{
    ImportSeconds steps;
    const std::size_t facets = importStepByStep(path, steps);
    const double perFace = seconds / static_cast<double>(state.iterations()) / static_cast<double>(facets);
    state.counters["facets"] = benchmark::Counter(static_cast<double>(facets));
    state.counters["ns_per_face"] = benchmark::Counter(perFace * 1e9);
    state.counters["read_ms"] = benchmark::Counter(steps.read * 1000.0);
    state.counters["repair_ms"] = benchmark::Counter(steps.repair * 1000.0);
    state.counters["convert_ms"] = benchmark::Counter(steps.convert * 1000.0);
    return perFace;
}

void BM_ImportBenchy(benchmark::State& state)
{
    const std::string& path = tarn::bench::sharedBenchyStl();
    double seconds = 0.0;
    for (auto _ : state) {
        const double once = load(path);
        state.SetIterationTime(once);
        seconds += once;
    }
    reportImport(state, path, seconds);
}
BENCHMARK(BM_ImportBenchy)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ImportFan(benchmark::State& state)
{
    const auto shape = static_cast<FanShape>(state.range(0));
    const std::string path = fanStl(shape, static_cast<unsigned int>(state.range(1))).first;
    const double benchy = benchySecondsPerFace();
    double seconds = 0.0;
    for (auto _ : state) {
        const double once = load(path);
        state.SetIterationTime(once);
        seconds += once;
    }
    const double perFace = reportImport(state, path, seconds);
    state.counters["benchy_ns_per_face"] = benchmark::Counter(benchy * 1e9);
    state.counters["ratio_to_benchy"] = benchmark::Counter(perFace / benchy);
    state.SetLabel(tarn::test::fanShapeName(shape));
    // An error hides the counters: its message gives the figures.
    if (shape != FanShape::doubledCone && perFace > allowedPerFaceRatio * benchy) {
        targetMissed = true;
        state.SkipWithError(fmt::format("{}: {:.1f} times the shared model's time per face, over twice ({:.0f} ns per "
                                        "face against {:.0f}, {:.1f} ms per import; one import step by step: read "
                                        "{:.1f}, repair {:.1f}, convert {:.1f} ms)",
                                        tarn::test::fanShapeName(shape), perFace / benchy, perFace * 1e9,
                                        benchy * 1e9, seconds * 1000.0 / static_cast<double>(state.iterations()),
                                        state.counters["read_ms"].value, state.counters["repair_ms"].value,
                                        state.counters["convert_ms"].value)
                                .c_str());
    }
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
    for (const FanShape shape : tarn::test::allFanShapes)
        for (const int triangles : {10000, 20000, 40000, 80000, 160000})
            benchmark->Args({static_cast<int>(shape), triangles});
}

BENCHMARK(BM_ImportFan)->Apply(fanArguments)->UseManualTime()->Unit(benchmark::kMillisecond);
// A few turns: each reads the file anew, outside the time.
BENCHMARK(BM_RepairFan)->Apply(fanArguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphBuildFan)->Apply(fanArguments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return targetMissed ? 1 : 0;
}
