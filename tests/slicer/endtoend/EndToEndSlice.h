#pragma once

// The end-to-end slice, shared by the end-to-end test and the end-to-end benchmark: a model file
// read with the program's model import, stood on the bed of a printer as a printer tray does,
// configured as the program configures a tray's slice (printer, strategy setting and the
// overrides of the printer's bed, extruder and filament), sliced through all six stages of the
// pipeline and written as G-code with the file export.
//
// The strategy comes from one function, strategy(): the factory strategy; the printer from
// another, endToEndPrinter(): a printer of the factory catalogue with its own extruder and
// filament, as a fresh installation offers it.

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <nlohmann/json.hpp>

#include "mesh/MeshGraph.h"
#include "mesh/io/ModelFileImport.h"
#include "reflection/Reflection.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/printer/GCodeStatistics.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::slicer::endtoend {

using Printer = FdmPrinter<float>;
using Pipeline = SlicerImpl<Printer>;
using Handler = SlicerParamsHandler<Printer>;
using Graph = MeshGraph<float>;

// The registrations that a whole slice needs, as the program makes them at start-up.
inline void installSlicingTypes()
{
    app::seedPolygonTypeTable();
    installPrinterModelTypes();
    app::installApplicationValueTypes();
    installGCodeTypes();
    installAreaProcessingTypes();
    registerContourRules();
}

// The strategy of the end-to-end slice: the factory strategy a fresh installation slices with.
// Objects take its named strategies by their strategy name ("Default", "Fine", "Draft").
inline Handler strategy()
{
    Handler handler;
    app::SlicerDefaultSetup().apply(handler);
    return handler;
}

// The catalogue printer of the end-to-end slice.
inline constexpr const char* endToEndPrinterName = "Kestrel Rill";

// The factory strategy set to the job the peer slicers of the side-by-side benchmark are given: fixed
// layers of the given thickness (0.2 mm unless asked; the first one included), 20 % grid infill,
// 0.8 mm top and bottom shells, two walls, no skirt, brim, raft, support or pillars. Objects take it
// under the strategy name "Default".
inline Handler peerJobStrategy(float layer = 0.2f)
{
    app::SlicerDefaultSetup setup;
    setup.infillSettings().density = 0.2f;
    setup.infillSettings().fill = FillType::Grid;
    setup.shellSettings().topThickness = 0.8f;
    setup.shellSettings().bottomThickness = -0.8f;
    setup.perimeterSettings().loopCount = 1;
    setup.loopSettings().loopCount = 1;
    setup.ruleSwitches().skirt = false;
    setup.ruleSwitches().brim = false;
    setup.ruleSwitches().raft = false;
    setup.ruleSwitches().support = false;
    setup.ruleSwitches().pillar = false;
    Handler handler;
    setup.apply(handler);
    // Every layer equally thick instead of the strategy's adaptive layers.
    DynamicArray<TarnBinding> fixed;
    for (const char* path : {"faceSlicerParams.baseLayerThickness", "faceSlicerParams.minLayerThickness",
                             "faceSlicerParams.maxLayerThickness"})
        fixed.push_back(TarnBinding::createValued<SlicerParameters<float>, float>(layer, path));
    handler.addOverride(SlicerParamsOverride(ObjectEventCondition::anyRoleStrategyEventCondition("Default"), fixed));
    return handler;
}

// A printer of the factory catalogue as a fresh installation offers it: the factory templates with
// each printer's bed, extruder and filament taken from their own templates (as the settings store
// does when it reads them). Made once per process; std::out_of_range for a name not in the
// catalogue.
inline Printer cataloguePrinter(const std::string& name)
{
    static const std::map<std::string, Printer> catalogue = [] {
        installSlicingTypes();
        app::AppSettings settings;
        app::factoryBackup::fillFactorySettings(settings);
        settings.updatePrinters(settings.printerTemplates);
        std::map<std::string, Printer> printers;
        for (const auto& [printerName, entry] : settings.printerTemplates.container())
            printers.emplace(printerName, Printer(entry.setting));
        return printers;
    }();
    return catalogue.at(name);
}

inline Printer endToEndPrinter()
{
    return cataloguePrinter(endToEndPrinterName);
}

// The factory strategy as the strategy setting of a tray.
inline app::SlicerSettingParams settingOf(const Handler& handler)
{
    app::SlicerSettingParams setting;
    setting.paramsHandler = handler;
    return setting;
}

// The model as the program's import makes it (the import's own road: read with z-up turned y-up,
// split where the import splits, converted to a mesh graph). std::runtime_error when the file
// cannot be read.
inline std::unique_ptr<Graph> loadModel(const std::string& path)
{
    return ModelFileImport::load(path);
}

// The world box (y-up) of the mesh's vertices under the matrix.
struct WorldBox {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
};

inline WorldBox worldBox(const Graph& mesh, const glm::mat4& matrix = glm::mat4(1.0f))
{
    WorldBox box;
    for (auto vertex : mesh.vertices()) {
        const glm::vec3 p(matrix * glm::vec4(mesh.point(vertex), 1.0f));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

// The world matrix that stands the mesh on the bed as a printer tray does: its lowest point at
// height 0 and its footprint centred on the bed (world x and z 0, the centre of the build volume
// in G-code coordinates), lowered by sink below the bed.
inline glm::mat4 standOnBed(const Graph& mesh, float sink = 0.0f)
{
    const WorldBox box = worldBox(mesh);
    const glm::vec3 centre = (box.min + box.max) * 0.5f;
    return glm::translate(glm::mat4(1.0f), glm::vec3(-centre.x, -box.min.y - sink, -centre.z));
}

// The copies of the mesh placed by the matrices, turned back to z up (the import turns z-up files
// y-up), as one mesh: what the side-by-side benchmark writes as the STL that the peers read.
inline std::unique_ptr<Graph> placedCopiesZUp(const Graph& mesh, const std::vector<glm::mat4>& placements)
{
    auto placed = std::make_unique<Graph>();
    for (const glm::mat4& placement : placements) {
        std::vector<tarn::VertexHandle> added;
        added.reserve(mesh.n_vertices());
        for (auto vertex : mesh.vertices()) {
            const glm::vec3 p(placement * glm::vec4(mesh.point(vertex), 1.0f));
            added.push_back(placed->add_vertex(glm::vec3(p.x, -p.z, p.y)));
        }
        for (auto face : mesh.faces()) {
            std::vector<tarn::VertexHandle> corners;
            for (auto vertex : mesh.fv_range(face))
                corners.push_back(added[static_cast<std::size_t>(vertex.idx())]);
            placed->add_face(corners);
        }
    }
    return placed;
}

// What one run did.
struct StageTime {
    std::string stage;
    double seconds = 0.0;
    // The CPU time of the whole process (every thread) during the stage.
    double cpuSeconds = 0.0;
};

// The CPU time the process has used so far, all threads.
inline double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct SliceReport {
    // The stages in order with their wall time (the file export last), and the whole run.
    std::vector<StageTime> stages;
    double totalSeconds = 0.0;
    // Before the first stage: the slice input built and the slicer configured with it.
    double setupSeconds = 0.0;
    // The G-code file written.
    std::string path;
    // The layer nodes of the command tree.
    std::size_t layers = 0;
    // The filament the command tree pushes out, by the G-code statistics (millimetres).
    double filament = 0.0;
    std::map<std::string, std::uint64_t> warnings;
};

// One slice of one mesh. The strategy name picks the factory's named strategy ("Default", "Fine",
// "Draft"), or an easy or smart strategy of the setting of that name. cancelAt names the
// stage (its progress message) during which the slice is cancelled, from another thread as the
// program's cancel request comes; empty: none.
struct SliceJob {
    app::SlicerSettingParams setting = settingOf(strategy());
    // None: the end-to-end printer.
    std::optional<Printer> printer;
    std::string strategyName = "Default";
    std::string folder;
    std::string fileName = "end-to-end.gcode";
    std::uint64_t threads = 0;
    std::string cancelAt;
    // The pipeline keeps its layer tree after the slice, as a slice that is looked at again does
    // (the program and the benchmark let it go).
    bool keepLayers = false;
    // The head of each placement's object, in the order of the placements; a placement beyond the
    // list has none (-1: the strategy's head).
    std::vector<int> heads;
};

namespace detail {

// The slice of sliceToGCode. With an owner the mesh is handed over to the slice: the first object's
// record takes it from the owner once the pipeline holds the records, and the pipeline deletes it
// as soon as the layers are cut (a slice reads its meshes only in layer generation), so that it
// does not stay in memory through the later stages.
inline SliceReport sliceMeshToGCode(const Graph* mesh, std::unique_ptr<Graph>* owner,
                                    const std::vector<glm::mat4>& placements, const SliceJob& job)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point setupStart = Clock::now();
    SliceReport report;
    Pipeline pipeline;
    // The strategy registry as the program would hold it: the job's strategy, easy or smart where
    // the setting holds such a strategy of that name.
    app::SequenceId::Entry entry;
    entry.name = job.strategyName;
    if (job.setting.easyParams(job.strategyName) != nullptr)
        entry.strategyType = app::SequenceId::StrategyType::Easy;
    else if (job.setting.smartParams(job.strategyName) != nullptr)
        entry.strategyType = app::SequenceId::StrategyType::Smart;
    app::SlicerConfigurator::SliceJobInput input{job.printer ? *job.printer : endToEndPrinter(), job.setting, {},
                                                 DynamicArray<app::SequenceId::Entry>{entry}};
    for (std::size_t i = 0; i < placements.size(); ++i)
        input.meshes[job.strategyName].push_back(
            SliceMesh<float>(mesh, placements[i], job.strategyName, static_cast<int>(i) + 1, "Contour",
                             i < job.heads.size() ? job.heads[i] : -1));
    app::SlicerConfigurator::setupSlicer(pipeline, input);
    // The configuration copied the records (copies own nothing): the pipeline's first one takes the
    // mesh over.
    const bool handedOver = owner != nullptr && *owner != nullptr && !placements.empty();
    if (handedOver) {
        pipeline.sliceMeshes().at(job.strategyName).front().mOwnsMesh = true;
        static_cast<void>(owner->release());
    }
    if (job.threads > 0)
        pipeline.setThreadCount(job.threads);
    pipeline.setReleaseMeshesAfterLayers(handedOver);

    // The progress callback runs under the pipeline's progress lock, possibly on worker threads:
    // it only notes the time a message first shows, and hands a cancel to a thread of its own.
    struct Mark {
        std::string message;
        Clock::time_point wall;
        double cpu = 0.0;
    };
    std::vector<Mark> marks;
    std::optional<std::thread> canceller;
    pipeline.setProgressCallback([&](const std::string& message, float) {
        if (!marks.empty() && marks.back().message == message)
            return;
        marks.push_back({message, Clock::now(), processCpuSeconds()});
        if (!canceller && !job.cancelAt.empty() && message == job.cancelAt)
            canceller.emplace([&pipeline] { pipeline.cancel(); });
    });
    struct Joiner {
        std::optional<std::thread>& thread;
        ~Joiner()
        {
            if (thread && thread->joinable())
                thread->join();
        }
    } joiner{canceller};

    const Clock::time_point start = Clock::now();
    pipeline.slice(false, !job.keepLayers);
    if (canceller)
        canceller->join();
    // A cancel that came during the printer-command stage lets the slicer finish; the run still
    // ends as cancelled and leaves no file.
    if (pipeline.isCancelled())
        throw SlicerCancelledException();
    const Clock::time_point sliced = Clock::now();
    const double slicedCpu = processCpuSeconds();

    // The report's filament total is read from the commands while they are written: both only
    // read them.
    double filament = 0.0;
    std::exception_ptr statisticsFailure;
    std::optional<std::jthread> statisticsThread;
    statisticsThread.emplace([&pipeline, &filament, &statisticsFailure] {
        try {
            GCodeStatistics<float> statistics(&pipeline.state().printer, pipeline.state().printer.headCount());
            pipeline.commands().applyOn(statistics);
            filament = statistics.totalLength(MoveKind::Extrusion);
        } catch (...) {
            statisticsFailure = std::current_exception();
        }
    });
    FilePrinterInterface file;
    file.setDestination(job.folder);
    file.setFileName(job.fileName);
    bool written = false;
    std::string failure = "the export did not run";
    file.done.connect(std::function<void(PrinterResponse)>([&](PrinterResponse response) {
        const bool* success = response.get<bool>("success");
        written = success != nullptr && *success;
        if (const std::string* message = response.get<std::string>("message"))
            failure = *message;
    }));
    file.uploadBlocking(pipeline.commands());
    statisticsThread.reset();
    if (statisticsFailure)
        std::rethrow_exception(statisticsFailure);
    if (!written)
        throw std::runtime_error("The G-code could not be written: " + failure);
    const Clock::time_point end = Clock::now();

    const double endCpu = processCpuSeconds();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const bool last = i + 1 == marks.size();
        const Clock::time_point until = last ? sliced : marks[i + 1].wall;
        const double untilCpu = last ? slicedCpu : marks[i + 1].cpu;
        report.stages.push_back({marks[i].message, std::chrono::duration<double>(until - marks[i].wall).count(),
                                 untilCpu - marks[i].cpu});
    }
    report.stages.push_back({"Writing G-code", std::chrono::duration<double>(end - sliced).count(), endCpu - slicedCpu});
    report.totalSeconds = std::chrono::duration<double>(end - start).count();
    report.setupSeconds = std::chrono::duration<double>(start - setupStart).count();
    report.path = file.filePath();
    report.layers = pipeline.commands().layerTransitionsCount();
    report.filament = filament;
    report.warnings = pipeline.warnings();
    return report;
}

} // namespace detail

// Slices the mesh placed by each matrix (object indices 1, 2, ... in the order of the matrices, role
// "Contour", the job's heads; the objects share the mesh) and writes the G-code into the job's
// folder. A cancel, whichever stage it reaches, ends with SlicerCancelledException and writes
// nothing; a failed export throws std::runtime_error.
inline SliceReport sliceToGCode(Graph& mesh, const std::vector<glm::mat4>& placements, const SliceJob& job)
{
    return detail::sliceMeshToGCode(&mesh, nullptr, placements, job);
}

// The same slice of a mesh handed over to it: the mesh is deleted once the layers are cut (or with
// the call when the slice fails before).
inline SliceReport sliceToGCode(std::unique_ptr<Graph> mesh, const std::vector<glm::mat4>& placements,
                                const SliceJob& job)
{
    const Graph* read = mesh.get();
    return detail::sliceMeshToGCode(read, &mesh, placements, job);
}

// One object: the mesh placed by the matrix.
inline SliceReport sliceToGCode(Graph& mesh, const glm::mat4& placement, const SliceJob& job)
{
    return sliceToGCode(mesh, std::vector<glm::mat4>{placement}, job);
}

} // namespace tarn::slicer::endtoend
