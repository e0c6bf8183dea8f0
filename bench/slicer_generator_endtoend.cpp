// The end-to-end slice of a model (the shared 3DBenchy unless --model names another): read from its file, stood on the bed of the
// end-to-end printer (a catalogue printer with its extruder and filament), sliced through all six
// stages with the end-to-end strategy and written as G-code (the helper the end-to-end test uses). Prints the wall time of every stage and of the
// whole run, and the process's peak memory, also as it stood after the model import; the counters
// hold the same figures (seconds, MiB).
// Run it alone (--benchmark_filter=endToEnd) for a peak that belongs to this run only.
//
// For the side-by-side run against other slicers (bench/slicer_endtoend_peers.py) it takes, before
// the benchmark's own flags:
//   --export-stl=PATH  writes the model as it stands on the bed (z up, footprint centred on 0) as a
//                      binary STL with the program's mesh writer, and exits;
//   --peer-settings    slices with the factory strategy changed to the job the peers are given:
//                      fixed 0.2 mm layers, 20 % grid infill, 0.8 mm top and bottom shells, no
//                      skirt, brim or support;
//   --keep-gcode=PATH  writes the G-code to PATH (instead of a scratch folder), as a peer writes its
//                      output file;
//   --model=PATH       slices (or exports) this model file instead: 3MF, STL, OBJ or PLY, read by
//                      the program's model import;
//   --copies=N         N objects of the model in a grid (as many columns as the square root of N,
//                      rounded up, 5 mm apart), centred on the bed; they share the one mesh, and the
//                      exported STL holds them all;
//   --layer-height=MM  with --peer-settings, layers of this thickness instead of 0.2 mm;
//   --scale=F          the model scaled F times in every direction about its centre;
//   --threads=N        at most N work items at once instead of the slicer's default (for comparing
//                      worker counts; the slicer still caps it at the hardware's thread count).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../tests/slicer/endtoend/EndToEndSlice.h"
#include "core/ProcessHeap.h"
#include "mesh/io/MeshGraphSave.h"

namespace {

// Set from the command line before the benchmarks run.
bool peerSettings = false;
std::string keptGCode;
std::string modelPath = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
int copies = 1;
float layerHeight = 0.2f;
float scale = 1.0f;
long threads = 0;

// The world matrices of the copies: the model scaled about its centre, stood on the bed, and moved
// to its cell of the grid (world x across, world z along the bed; y up).
std::vector<glm::mat4> placements(const tarn::slicer::endtoend::Graph& model)
{
    using namespace tarn::slicer::endtoend;
    const glm::mat4 scaled = glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    const WorldBox box = worldBox(model, scaled);
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    const glm::mat4 standing = glm::translate(glm::mat4(1.0f), glm::vec3(-centre.x, -box.min.y, -centre.z)) * scaled;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
    const int rows = (copies + columns - 1) / columns;
    const float gap = 5.0f;
    const float pitchX = box.max.x - box.min.x + gap;
    const float pitchZ = box.max.z - box.min.z + gap;
    std::vector<glm::mat4> result;
    for (int i = 0; i < copies; ++i) {
        const float x = (static_cast<float>(i % columns) - static_cast<float>(columns - 1) / 2.0f) * pitchX;
        const float z = (static_cast<float>(i / columns) - static_cast<float>(rows - 1) / 2.0f) * pitchZ;
        result.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z)) * standing);
    }
    return result;
}

// The copies on the bed, turned back to z up (the import turned z-up files y-up), as one binary STL.
bool exportStl(const std::string& path)
{
    using namespace tarn::slicer::endtoend;
    std::unique_ptr<Graph> model = loadModel(modelPath);
    return tarn::MeshGraphSave<float>::save(*placedCopiesZUp(*model, placements(*model)), path);
}

// The CPU time of the calling thread so far (user and system): on the slicing thread, the serial
// share of the run.
double threadCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double peakMemoryMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kibibytes on Linux
}

// A folder of its own below the temporary folder, removed at the end.
struct ScratchFolder {
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-endtoend-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void endToEnd(benchmark::State& state)
{
    using namespace tarn::slicer::endtoend;
    installSlicingTypes();
    // The factory strategy's named strategies by index: Default, Draft, Fine.
    const char* const strategies[] = {"Default", "Draft", "Fine"};
    const std::string strategyName = strategies[state.range(0)];
    const auto importStart = std::chrono::steady_clock::now();
    const double importStartCpu = processCpuSeconds();
    std::unique_ptr<Graph> model = loadModel(modelPath);
    const double importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count();
    const double importCpu = processCpuSeconds() - importStartCpu;
    const std::vector<glm::mat4> placed = placements(*model);
    const double imported = peakMemoryMiB();
    ScratchFolder folder;
    SliceJob job;
    if (peerSettings)
        job.setting = settingOf(peerJobStrategy(layerHeight));
    job.strategyName = strategyName;
    job.threads = static_cast<std::uint64_t>(threads);
    job.folder = folder.path.string();
    if (!keptGCode.empty()) {
        const std::filesystem::path kept = std::filesystem::absolute(keptGCode);
        job.folder = kept.parent_path().string();
        job.fileName = kept.filename().string();
    }
    SliceReport report;
    // The slice takes the mesh over and lets it go once the layers are cut; one iteration.
    double finishedAt = 0.0;
    for (auto _ : state) {
        report = sliceToGCode(model ? std::move(model) : loadModel(modelPath), placed, job);
        finishedAt = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // The monotonic clock's reading at the end of the G-code export: with the stage times it places
    // the stages on a profiler's timeline.
    if (std::getenv("TARN_BENCH_PRINT_CLOCK") != nullptr)
        std::printf("finished at %.6f\n", finishedAt);

    const double peak = peakMemoryMiB();
    const double slicingThreadCpu = threadCpuSeconds();
    std::printf("\n%s, strategy %s: %zu layers, %.0f mm of filament, G-code %.1f MiB\n",
                std::filesystem::path(modelPath).filename().string().c_str(), strategyName.c_str(),
                report.layers, report.filament,
                static_cast<double>(std::filesystem::file_size(report.path)) / (1024.0 * 1024.0));
    std::printf("  %-28s %8.3f s  (CPU %6.3f s)\n", "Model import", importSeconds, importCpu);
    for (const StageTime& stage : report.stages) {
        std::printf("  %-28s %8.3f s  (CPU %6.3f s)\n", stage.stage.c_str(), stage.seconds, stage.cpuSeconds);
        state.counters[stage.stage] = stage.seconds;
    }
    std::printf("  %-28s %8.3f s\n  %-28s %8.3f s\n  %-28s %8.1f MiB\n  %-28s %8.1f MiB\n\n", "total",
                report.totalSeconds, "slicing thread CPU", slicingThreadCpu, "peak memory", peak,
                "of which the model import", imported);
    state.counters["total_s"] = report.totalSeconds;
    state.counters["peak_MiB"] = peak;
    state.counters["import_peak_MiB"] = imported;
    state.counters["layers"] = static_cast<double>(report.layers);
    state.counters["slicing_thread_cpu_s"] = slicingThreadCpu;
}

} // namespace

BENCHMARK(endToEnd)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    // As the program does at start-up: the slice's waves of allocation reuse heap pages.
    tarn::tuneProcessHeapForSlicing();
    // The options of this benchmark come first and are taken off before the library reads the rest;
    // the export runs once all are read, so that --model may come after it.
    int kept = 1;
    std::string exportPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--export-stl=", 0) == 0)
            exportPath = argument.substr(13);
        else if (argument.rfind("--model=", 0) == 0)
            modelPath = argument.substr(8);
        else if (argument == "--peer-settings")
            peerSettings = true;
        else if (argument.rfind("--keep-gcode=", 0) == 0)
            keptGCode = argument.substr(13);
        else if (argument.rfind("--copies=", 0) == 0)
            copies = std::atoi(argument.c_str() + 9);
        else if (argument.rfind("--layer-height=", 0) == 0)
            layerHeight = std::strtof(argument.c_str() + 15, nullptr);
        else if (argument.rfind("--scale=", 0) == 0)
            scale = std::strtof(argument.c_str() + 8, nullptr);
        else if (argument.rfind("--threads=", 0) == 0)
            threads = std::strtol(argument.c_str() + 10, nullptr, 10);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (copies < 1 || copies > 400 || !(layerHeight >= 0.01f && layerHeight <= 2.0f) || !(scale > 0.0f && scale <= 100.0f)
        || threads < 0 || threads > 1024) {
        std::fprintf(stderr, "--copies takes 1 to 400, --layer-height 0.01 to 2 mm, --scale above 0 up to 100, "
                             "--threads 0 (the default) to 1024\n");
        return 1;
    }
    if (!std::filesystem::is_regular_file(modelPath)) {
        std::fprintf(stderr, "No model file at %s\n", modelPath.c_str());
        return 1;
    }
    if (!exportPath.empty())
        return exportStl(exportPath) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
