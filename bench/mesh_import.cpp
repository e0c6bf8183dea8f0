// Loading and repairing a real model from binary STL, against the admesh tool reading and checking
// the same file. Prints the time ratio (ours / admesh) and the peak memory of a load in a process
// of its own. Also loads the real model from its 3MF, and a small 3MF whose components place one
// mesh many times over.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../tests/mesh/io/ThreeMfTestPackage.h"
#include "SharedModel.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfPackageScan.h"
#include "mesh/io/ThreeMfPlainReader.h"
#include "mesh/io/TopologyRepair.h"

namespace {

const std::string& benchyStl()
{
    return tarn::bench::sharedBenchyStl();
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

// The real model as the end-to-end slice imports it: from its 3MF package.
const std::string& benchyThreeMf()
{
    static const std::string path = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    return path;
}

// The import road step by step: where the time of a load and repair goes.
void BM_LoadAndRepairPhases(benchmark::State& state, const std::string& (*model)())
{
    const std::string& path = model();
    ImportPhases phases;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadAndRepair(path, &phases));
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["load_ms"] = benchmark::Counter(phases.load * perRun);
    state.counters["check_ms"] = benchmark::Counter(phases.check * perRun);
    state.counters["split_ms"] = benchmark::Counter(phases.split * perRun);
    state.counters["convert_ms"] = benchmark::Counter(phases.convert * perRun);
}
BENCHMARK_CAPTURE(BM_LoadAndRepairPhases, stl, benchyStl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadAndRepairPhases, threeMf, benchyThreeMf)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of a process that only loads and repairs the model, and what the process
// held before (the program's code and libraries).
void BM_LoadAndRepairPeakMemory(benchmark::State& state, const std::string& (*model)())
{
    const std::string& path = model();
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            long peaks[2] = {usage.ru_maxrss, 0};
            loadAndRepair(path);
            getrusage(RUSAGE_SELF, &usage);
            peaks[1] = usage.ru_maxrss;
            ssize_t written = write(channel[1], peaks, sizeof(peaks));
            _exit(written == sizeof(peaks) ? 0 : 1);
        }
        close(channel[1]);
        long peaksKb[2] = {0, 0};
        const ssize_t got = read(channel[0], peaksKb, sizeof(peaksKb));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof(peaksKb)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.counters["before_MB"] = benchmark::Counter(static_cast<double>(peaksKb[0]) / 1024.0);
        state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(peaksKb[1]) / 1024.0);
    }
}
BENCHMARK_CAPTURE(BM_LoadAndRepairPeakMemory, stl, benchyStl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndRepairPeakMemory, threeMf, benchyThreeMf)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 3MF package of about a kilobyte whose components place one tetrahedron 2^14 times (each
// level places the one below twice): the import road hands over one small mesh per placement.
const std::string& manyPlacements3mf()
{
    static const std::string path = [] {
        constexpr int levels = 14;
        std::string resources = "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
                                "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" "
                                "y=\"0\" z=\"1\"/></vertices><triangles><triangle v1=\"0\" v2=\"2\" v3=\"1\"/><triangle "
                                "v1=\"0\" v2=\"1\" v3=\"3\"/><triangle v1=\"0\" v2=\"3\" v3=\"2\"/><triangle v1=\"1\" "
                                "v2=\"2\" v3=\"3\"/></triangles></mesh></object>";
        for (int id = 2; id <= levels + 1; ++id) {
            const std::string below = std::to_string(id - 1);
            resources += "<object id=\"" + std::to_string(id) + "\" type=\"model\"><components><component objectid=\"" +
                         below + "\"/><component objectid=\"" + below +
                         "\" transform=\"1 0 0 0 1 0 0 0 1 2 0 0\"/></components></object>";
        }
        const std::string model =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" xml:lang=\"en-US\" "
            "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>" +
            resources + "</resources><build><item objectid=\"" + std::to_string(levels + 1) + "\"/></build></model>";
        const std::string package = tarn::test::threeMfPackage(model);
        const std::string file = (std::filesystem::temp_directory_path() / "tarn_bench_placements.3mf").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << package;
        if (package.empty() || !std::filesystem::exists(file))
            std::abort();
        return file;
    }();
    return path;
}

void BM_LoadManySmallPlacements(benchmark::State& state)
{
    const std::string& path = manyPlacements3mf();
    for (auto _ : state) {
        tarn::TopologyRepair soup;
        if (!soup.load(path, true))
            std::abort();
        benchmark::DoNotOptimize(soup.faces().size());
    }
    state.counters["file_bytes"] = benchmark::Counter(static_cast<double>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadManySmallPlacements)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real model through the 3MF import road (lib3mf, the build walk and the soup).
void BM_LoadBenchyThreeMf(benchmark::State& state)
{
    const std::string& path = benchyThreeMf();
    for (auto _ : state) {
        tarn::TopologyRepair soup;
        if (!soup.load(path, true))
            std::abort();
        benchmark::DoNotOptimize(soup.faces().size());
    }
}
BENCHMARK(BM_LoadBenchyThreeMf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The look through the package that precedes every lib3mf read, on the real model's 17 MB part.
void BM_CheckBenchyPackage(benchmark::State& state)
{
    std::ifstream file(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (auto _ : state)
        tarn::checkThreeMfPlacements(bytes.data(), bytes.size());
}
BENCHMARK(BM_CheckBenchyPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The real model's meshes read straight from its model part and read by lib3mf: the two roads
// must give the same meshes bit for bit (the run fails otherwise). Times both.
void BM_PlainThreeMfMatchesLib3mf(benchmark::State& state)
{
    std::ifstream file(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf", std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto collect = [](std::vector<tarn::ThreeMfMesh>& meshes) {
        return [&meshes](const tarn::ThreeMfMesh& mesh) { meshes.push_back(mesh); };
    };
    double plainSeconds = 0.0;
    double lib3mfSeconds = 0.0;
    for (auto _ : state) {
        std::vector<tarn::ThreeMfMesh> plain;
        std::vector<tarn::ThreeMfMesh> library;
        auto start = std::chrono::steady_clock::now();
        const std::optional<tarn::ThreeMfPlainModel> model = tarn::readPlainThreeMf(bytes.data(), bytes.size());
        if (!model) {
            state.SkipWithError("the plain reader declined the real model");
            return;
        }
        tarn::visitThreeMfPlainModel(*model, collect(plain));
        plainSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        tarn::lib3mf::Handle lib3mfModel = tarn::lib3mf::createModel();
        tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(lib3mfModel, "3mf");
        tarn::lib3mf::readFromBuffer(reader, bytes);
        tarn::visitThreeMfMeshes(lib3mfModel, collect(library));
        lib3mfSeconds += secondsSince(start);
        const auto sameBits = [](const glm::vec3& a, const glm::vec3& b) {
            return std::bit_cast<std::array<std::uint32_t, 3>>(a) == std::bit_cast<std::array<std::uint32_t, 3>>(b);
        };
        bool same = plain.size() == library.size();
        for (std::size_t m = 0; same && m < plain.size(); ++m) {
            same = plain[m].triangles == library[m].triangles && plain[m].vertices.size() == library[m].vertices.size() &&
                   std::equal(plain[m].vertices.begin(), plain[m].vertices.end(), library[m].vertices.begin(), sameBits);
        }
        if (!same) {
            state.SkipWithError("the two roads gave different meshes");
            return;
        }
    }
    const double perRun = 1000.0 / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = benchmark::Counter(plainSeconds * perRun);
    state.counters["lib3mf_ms"] = benchmark::Counter(lib3mfSeconds * perRun);
}
BENCHMARK(BM_PlainThreeMfMatchesLib3mf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
