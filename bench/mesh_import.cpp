// Loading and repairing a real model from binary STL, against the admesh tool reading and checking
// the same file. Prints the time ratio (ours / admesh) and the peak memory of a load in a process
// of its own.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mesh/io/TopologyRepair.h"

namespace {

// The shared model written once as a binary STL below the temporary folder.
const std::string& benchyStl()
{
    static const std::string path = [] {
        const std::string stl = (std::filesystem::temp_directory_path() / "tarn_bench_benchy.stl").string();
        tarn::TopologyRepair soup;
        if (!soup.load(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", false))
            std::abort();
        std::ofstream out(stl, std::ios::binary);
        std::string header(80, ' ');
        out.write(header.data(), 80);
        const auto count = static_cast<std::uint32_t>(soup.faces().size());
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (const auto& face : soup.faces()) {
            const float normal[3] = {0, 0, 0};
            out.write(reinterpret_cast<const char*>(normal), 12);
            for (const std::uint32_t v : face)
                out.write(reinterpret_cast<const char*>(&soup.points()[soup.vertexPoints()[v]]), 12);
            out.write("\0\0", 2);
        }
        return stl;
    }();
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds spent in each step of the import road.
struct ImportPhases {
    double load = 0.0;
    double check = 0.0;
    double split = 0.0;
    double convert = 0.0;
};

// What the import does with a model file: load, split singular vertices, separate inconsistently
// oriented neighbours, convert to a mesh graph.
std::size_t loadAndRepair(const std::string& path, ImportPhases* phases = nullptr)
{
    ImportPhases unused;
    ImportPhases& spent = phases != nullptr ? *phases : unused;
    auto start = std::chrono::steady_clock::now();
    tarn::TopologyRepair soup;
    if (!soup.load(path, true))
        std::abort();
    spent.load += secondsSince(start);
    start = std::chrono::steady_clock::now();
    const bool singular = soup.isSingular(tarn::manifold_property::vertex);
    spent.check += secondsSince(start);
    start = std::chrono::steady_clock::now();
    if (singular)
        soup.split_non_manifold_elements(tarn::manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    spent.split += secondsSince(start);
    start = std::chrono::steady_clock::now();
    const std::size_t faces = soup.toMeshGraph()->n_faces();
    spent.convert += secondsSince(start);
    return faces;
}

void BM_LoadAndRepairVersusAdmesh(benchmark::State& state)
{
    const std::string& path = benchyStl();
    const std::string admesh = "admesh --exact --normal-directions '" + path + "' > /dev/null";
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loadAndRepair(path));
        const double own = secondsSince(start);
        ours += own;
        state.SetIterationTime(own);

        start = std::chrono::steady_clock::now();
        if (std::system(admesh.c_str()) != 0)
            state.SkipWithError("admesh failed");
        theirs += secondsSince(start);
    }
    state.counters["admesh_ms"] = benchmark::Counter(theirs * 1000.0 / static_cast<double>(state.iterations()));
    state.counters["ratio_ours_to_admesh"] = benchmark::Counter(theirs > 0.0 ? ours / theirs : 0.0);
}
BENCHMARK(BM_LoadAndRepairVersusAdmesh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The import road step by step: where the time of a load and repair goes.
void BM_LoadAndRepairPhases(benchmark::State& state)
{
    const std::string& path = benchyStl();
    ImportPhases phases;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadAndRepair(path, &phases));
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["load_ms"] = benchmark::Counter(phases.load * perRun);
    state.counters["check_ms"] = benchmark::Counter(phases.check * perRun);
    state.counters["split_ms"] = benchmark::Counter(phases.split * perRun);
    state.counters["convert_ms"] = benchmark::Counter(phases.convert * perRun);
}
BENCHMARK(BM_LoadAndRepairPhases)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of a process that only loads and repairs the model.
void BM_LoadAndRepairPeakMemory(benchmark::State& state)
{
    const std::string& path = benchyStl();
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            loadAndRepair(path);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const long peak = usage.ru_maxrss;
            ssize_t written = write(channel[1], &peak, sizeof(peak));
            _exit(written == sizeof(peak) ? 0 : 1);
        }
        close(channel[1]);
        long peakKb = 0;
        const ssize_t got = read(channel[0], &peakKb, sizeof(peakKb));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof(peakKb)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(peakKb) / 1024.0);
    }
}
BENCHMARK(BM_LoadAndRepairPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
