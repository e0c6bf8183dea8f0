// The end-to-end slice of the shared 3DBenchy model at 0.2 mm: read from its 3MF file, stood on the
// bed of a default printer, sliced through all six stages with the end-to-end strategy and written
// as G-code (the helper the end-to-end test uses). Prints the wall time of every stage and of the
// whole run, and the process's peak memory, also as it stood after the model import; the counters
// hold the same figures (seconds, MiB).
// Run it alone (--benchmark_filter=endToEnd) for a peak that belongs to this run only.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tests/slicer/endtoend/EndToEndSlice.h"

namespace {

using namespace tarn::slicer;
using namespace tarn::slicer::endtoend;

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
    installSlicingTypes();
    // The factory strategy's named strategies by index: Default, Draft, Fine.
    const char* const strategies[] = {"Default", "Draft", "Fine"};
    const std::string strategyName = strategies[state.range(0)];
    std::unique_ptr<Graph> model = loadModel(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf");
    const glm::mat4 placement = standOnBed(*model);
    const double imported = peakMemoryMiB();
    ScratchFolder folder;
    SliceJob job;
    job.strategyName = strategyName;
    job.folder = folder.path.string();
    SliceReport report;
    for (auto _ : state)
        report = sliceToGCode(*model, placement, job);

    const double peak = peakMemoryMiB();
    std::printf("\n3DBenchy, strategy %s: %zu layers, %.0f mm of filament, G-code %.1f MiB\n", strategyName.c_str(),
                report.layers, report.filament,
                static_cast<double>(std::filesystem::file_size(report.path)) / (1024.0 * 1024.0));
    for (const StageTime& stage : report.stages) {
        std::printf("  %-28s %8.3f s\n", stage.stage.c_str(), stage.seconds);
        state.counters[stage.stage] = stage.seconds;
    }
    std::printf("  %-28s %8.3f s\n  %-28s %8.1f MiB\n  %-28s %8.1f MiB\n\n", "total", report.totalSeconds,
                "peak memory", peak, "of which the model import", imported);
    state.counters["total_s"] = report.totalSeconds;
    state.counters["peak_MiB"] = peak;
    state.counters["import_peak_MiB"] = imported;
    state.counters["layers"] = static_cast<double>(report.layers);
}

} // namespace

BENCHMARK(endToEnd)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
