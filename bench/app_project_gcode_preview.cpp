// The G-code page on a real print: the factory strategy's G-code of the shared 3DBenchy (sliced
// here with the end-to-end helper and written to a file, unless --gcode=PATH names one), then, on
// one core:
//   parse      our parser alone: the file's text into the command tree (detected layers, nodes and
//              counts as the import builds them);
//   import     the import road from the file name to a page ready to draw: read, parse, the
//              page's copies, the states, the tool-path model, the check points, the statistics,
//              the colouring, the legend, the ranges, the layer pauses, the head and the G-code
//              text (written once its panel shows, so not here);
//   hand-over  a slice result taken over by the page on the GUI thread (the slice thread's wait).
// It reports commands, states, the stages' times, the memory each adds (resident) with bytes per
// command and per state, the import's own heap peak (what the import held at most beyond what was
// there before it) and the process's peak, against the targets: import within parse +
// 500 ms, hand-over within 500 ms, at most 300 bytes per command resident, peak within 1.5 times
// that. The peak is the process's: with the slice run in the same process it is the slice's, so
// the memory figures want a G-code file given with --gcode=PATH (a first run with
// --keep-gcode=PATH keeps the one it slices). Run it on one core: taskset -c 0.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QCoreApplication>

#include "../tests/slicer/endtoend/EndToEndSlice.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string gcodePath;
std::string keptGCode;

// A folder of its own below the temporary folder, removed at the end.
struct ScratchFolderForBench {
    ScratchFolderForBench()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-gcode-page-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~ScratchFolderForBench()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The resident set now, in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The bytes the heap has handed out and not had back: jemalloc's own count where the program's heap
// is linked (looked up at run time), else the resident set.
double heapBytes()
{
    using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    static const auto mallctl = reinterpret_cast<Mallctl>(::dlsym(RTLD_DEFAULT, "mallctl"));
    if (mallctl == nullptr)
        return residentBytes();
    std::uint64_t epoch = 1;
    std::size_t size = sizeof(epoch);
    mallctl("epoch", &epoch, &size, &epoch, size);
    std::size_t allocated = 0;
    size = sizeof(allocated);
    if (mallctl("stats.allocated", &allocated, &size, nullptr, 0) != 0)
        return residentBytes();
    return static_cast<double>(allocated);
}

bool heapCounted()
{
    return ::dlsym(RTLD_DEFAULT, "mallctl") != nullptr;
}

// The most heap bytes this thread held at once since the last reset, beyond what it held then
// (jemalloc's thread peak); negative where the heap cannot tell.
void resetHeapPeak()
{
    using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    static const auto mallctl = reinterpret_cast<Mallctl>(::dlsym(RTLD_DEFAULT, "mallctl"));
    if (mallctl != nullptr)
        mallctl("thread.peak.reset", nullptr, nullptr, nullptr, 0);
}

double heapPeakSinceReset()
{
    using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    static const auto mallctl = reinterpret_cast<Mallctl>(::dlsym(RTLD_DEFAULT, "mallctl"));
    std::uint64_t peak = 0;
    std::size_t size = sizeof(peak);
    if (mallctl == nullptr || mallctl("thread.peak.read", &peak, &size, nullptr, 0) != 0)
        return -1.0;
    return static_cast<double>(peak);
}

double peakBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The import's worker half: the text into a built tree.
std::unique_ptr<tarn::slicer::GCodeParser> parse(
    const std::string& text, const tarn::slicer::FdmPrinter<float>& printer)
{
    using namespace tarn;
    auto parser = std::make_unique<slicer::GCodeParser>();
    parser->parse(text);
    slicer::PrinterCommands& commands = parser->commands;
    commands.detectLayerChanges(printer, 0.05f);
    commands.build();
    commands.updateCommandCount();
    commands.updateLayerTransitions();
    return parser;
}

void gcodePage(benchmark::State& state)
{
    using namespace tarn;
    using namespace tarn::slicer::endtoend;
    installSlicingTypes();
    const slicer::FdmPrinter<float> printer = endToEndPrinter();
    std::unique_ptr<ScratchFolderForBench> folder;
    std::string path = gcodePath;
    if (path.empty()) {
        folder = std::make_unique<ScratchFolderForBench>();
        SliceJob job;
        job.folder = folder->path.string();
        job.fileName = "3DBenchy.gcode";
        std::unique_ptr<Graph> model = loadModel(std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf");
        const glm::mat4 placement = standOnBed(*model);
        const SliceReport report = sliceToGCode(std::move(model), {placement}, job);
        path = report.path;
        if (!keptGCode.empty())
            std::filesystem::copy_file(path, keptGCode, std::filesystem::copy_options::overwrite_existing);
    }
    const std::uintmax_t fileBytes = std::filesystem::file_size(path);

    app::ApplicationServices services;
    services.prepareProject().createDefaultObjects();
    app::GCodeProject& page = services.gcodeProject();
    page.syncPrinters();
    services.setActivePage(app::PageType::GCode);

    double parseSeconds = 0.0, importSeconds = 0.0, handOverSeconds = 0.0;
    double parseAdded = 0.0, importAdded = 0.0, importPeak = -1.0;
    std::uint64_t commands = 0, leaves = 0, states = 0;
    for (auto _ : state) {
        // Our parser alone.
        const std::string text = readAll(path);
        const double before = heapBytes();
        Clock::time_point start = Clock::now();
        std::unique_ptr<slicer::GCodeParser> parsed = parse(text, printer);
        parseSeconds = seconds(start);
        parseAdded = heapBytes() - before;
        leaves = parsed->commands.commandCount();
        parsed.reset();

        // The import road, from the file name to the page ready to draw.
        const double beforeImport = heapBytes();
        resetHeapPeak();
        start = Clock::now();
        {
            std::unique_ptr<slicer::GCodeParser> imported = parse(readAll(path), printer);
            page.onGCodeImported(printer, std::move(imported->commands));
        }
        importSeconds = seconds(start);
        importPeak = heapPeakSinceReset();
        importAdded = heapBytes() - beforeImport;
        const app::PrinterData& record = *page.printerHandler().activePrinter();
        states = record.gcode->states().container().size();
        std::uint64_t all = 0;
        const std::function<void(const slicer::PrinterCommands&)> count = [&](const slicer::PrinterCommands& node) {
            for (const slicer::PrinterCommand* child : node.container()) {
                ++all;
                if (child->isNode())
                    count(static_cast<const slicer::PrinterCommands&>(*child));
            }
        };
        count(*record.commands);
        commands = all;

        // The hand-over of a slice result: the tray's record takes the tree and printer over.
        std::unique_ptr<slicer::GCodeParser> sliced = parse(readAll(path), printer);
        slicer::FdmPrinter<float> slicedPrinter = printer;
        app::PrinterObject& tray = *services.prepareProject().defaultPrinter();
        start = Clock::now();
        page.onSliceTaskFinished(tray, slicedPrinter, sliced->commands);
        handOverSeconds = seconds(start);
        page.onSliceFinished();
    }
    const double peak = peakBytes();
    const double perCommand = importAdded / static_cast<double>(commands);
    std::printf("\nmemory counted as %s\n", heapCounted() ? "heap bytes in use (jemalloc)" : "resident bytes");
    std::printf("3DBenchy G-code: %.1f MiB, %llu commands (%llu leaves), %llu states\n",
                static_cast<double>(fileBytes) / (1024.0 * 1024.0), static_cast<unsigned long long>(commands),
                static_cast<unsigned long long>(leaves), static_cast<unsigned long long>(states));
    std::printf("  %-26s %8.3f s  (+%.1f MiB)\n", "parse", parseSeconds, parseAdded / (1024.0 * 1024.0));
    std::printf("  %-26s %8.3f s  (+%.1f MiB kept; target parse + 0.5 s = %.3f s)\n", "import to page",
                importSeconds, importAdded / (1024.0 * 1024.0), parseSeconds + 0.5);
    std::printf("  %-26s %8.3f s  (target 0.5 s)\n", "hand-over", handOverSeconds);
    std::printf("  %-26s %8.1f B  (target 300 B)\n", "kept per command", perCommand);
    std::printf("  %-26s %8.1f B\n", "kept per state", importAdded / static_cast<double>(states));
    if (importPeak >= 0.0)
        std::printf("  %-26s %8.1f MiB (%.2f x the page's resident; target 1.5 x)\n", "import's own heap peak",
                    importPeak / (1024.0 * 1024.0), importPeak / std::max(1.0, importAdded));
    std::printf("  %-26s %8.1f MiB (%.2f x the page's resident; target 1.5 x)\n\n", "process peak",
                peak / (1024.0 * 1024.0), peak / std::max(1.0, importAdded));
    state.counters["parse_s"] = parseSeconds;
    state.counters["import_s"] = importSeconds;
    state.counters["handover_s"] = handOverSeconds;
    state.counters["bytes_per_command"] = perCommand;
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["states"] = static_cast<double>(states);
    state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
    if (importPeak >= 0.0)
        state.counters["import_peak_MiB"] = importPeak / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(gcodePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--gcode=", 0) == 0)
            gcodePath = argument.substr(8);
        else if (argument.rfind("--keep-gcode=", 0) == 0)
            keptGCode = argument.substr(13);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
