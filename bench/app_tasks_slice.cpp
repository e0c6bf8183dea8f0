// The slice task against the end-to-end helper on the same job: a tray holding the shared 3DBenchy
// (unless --model names another file), sliced through the application's slice command (the button's
// signal to the G-code page holding the result) or through the end-to-end helper (its slice input
// built, the slicer configured and the six stages: loading and writing excluded), with the same
// printer and strategy: the application's active printer and working strategy after a start from
// the factory settings. The helper's line also shows its six stages alone.
//
// Peak memory belongs to the whole process, so each side runs in a process of its own:
//   bench_app_tasks_slice --side=task     (default)
//   bench_app_tasks_slice --side=helper
// Each prints the wall time, the G-code's layer count (the same job on both sides), the peak memory,
// the resident size before the slice, the slice's own peak above it (the kernel's high-water mark
// restarted at the slice's start) and, for the task, the GUI thread's longest stall seen by a 10 ms
// timer; the counters hold the same figures. bench/app_tasks_slice.sh runs both and prints the
// ratios against the targets (time at most 1.05 times the helper's, no stall over 100 ms, peak
// memory at most 1.1 times the helper's) and the slice's peak above the resident size of each side.
// --gcode=PATH writes the task's G-code to the file, for comparing the output of two builds.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <QApplication>

#include "../tests/slicer/endtoend/EndToEndSlice.h"
#include "GuiStallWatch.h"
#include "ProgressPopupStandIn.h"
#include "ProgramBenchmarks.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/ProcessHeap.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace {

std::string side = "task";
std::string modelPath = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
std::string gcodePath;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A field of /proc/self/status in MiB (VmRSS: the resident size now; VmHWM: its high-water mark),
// 0 where the file does not have it.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;
    }
    return 0.0;
}

// Sets the resident high-water mark back to the resident size now, so that VmHWM afterwards is
// the peak of what follows; false where the kernel does not allow it.
bool restartResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Processes events until the condition holds, sleeping while there are none as the program's event
// loop does (the task side's 10 ms timer wakes it at least that often): a loop that polls would keep
// a processor busy that the slice's workers need.
template <typename Condition>
void waitFor(Condition condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void sliceJob(benchmark::State& state)
{
    using namespace tarn;
    app::TarnApplication& application = app::TarnApplication::instance();
    application.newProject("Default Project");
    app::PrepareProject& prepare = application.services().prepareProject();
    prepare.createDefaultObjects();
    application.setActivePage(app::PageType::Prepare);
    app::PrinterObject& tray = *prepare.defaultPrinter();

    // The model standing in the middle of the tray's bed. The task's side builds it inside the
    // object's mesh as the program's import does: the mesh graph has no moving constructor, so
    // handing a loaded graph to a mesh would copy it and keep a second model in the process (some
    // 20 MiB of Benchy), taking the freed pages the slice's first stage would otherwise reuse.
    std::unique_ptr<slicer::endtoend::Graph> model;
    std::shared_ptr<_3d::GraphMesh<float>> mesh;
    if (side == "helper") {
        model = slicer::endtoend::loadModel(modelPath);
    } else {
        {
            TopologyRepair soup;
            if (!ModelFileImport::read(soup, modelPath))
                throw std::runtime_error("The model file cannot be read: " + modelPath);
            ModelFileImport::repair(soup, true);
            mesh = std::make_shared<_3d::GraphMesh<float>>();
            std::move(soup).toMeshGraph(*mesh->writableGraph());
        }
        // As the program's import does once the soup is gone (ModelFileImport::load).
        returnFreeHeapPages();
    }
    const slicer::endtoend::WorldBox box = slicer::endtoend::worldBox(model ? *model : *mesh->graph());
    const AABBox3T<float> volume = tray.printableVolume();
    const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
    const glm::vec3 offset(centre.x - (box.min.x + box.max.x) / 2, -box.min.y, centre.z - (box.min.z + box.max.z) / 2);

    // The resident size before the slice and the slice's own peak above it: what the slice adds to
    // a process that already holds the model (the program shows it; the helper has loaded it).
    double residentBefore = 0.0;
    double slicePeak = 0.0;
    const auto startSlice = [&residentBefore] {
        residentBefore = statusMiB("VmRSS");
        if (!restartResidentPeak())
            std::fprintf(stderr, "The resident peak cannot be restarted: the slice's peak includes the start's\n");
    };
    double seconds = 0.0;
    double stagesOnly = 0.0;
    double stall = 0.0;
    std::size_t layers = 0;
    if (side == "helper") {
        // The same printer, strategy and strategy name as the tray's slice.
        slicer::endtoend::SliceJob job;
        job.setting = application.slicerSettingParams();
        job.printer = application.settings().printers.getActSetting();
        job.strategyName = application.services().sequenceIdHandler().currentStrategy();
        job.folder = std::filesystem::temp_directory_path().string();
        job.fileName = "bench-app-tasks-slice.gcode";
        const glm::mat4 placement = glm::translate(glm::mat4(1.0f), offset);
        for (auto _ : state) {
            startSlice();
            const slicer::endtoend::SliceReport report = slicer::endtoend::sliceToGCode(*model, placement, job);
            slicePeak = statusMiB("VmHWM");
            double writing = 0.0;
            for (const auto& stage : report.stages) {
                if (stage.stage == "Writing G-code")
                    writing += stage.seconds;
                else
                    stagesOnly += stage.seconds;
            }
            // The same span as the task's: the slice input built, the slicer configured, the slice
            // call from its start (which sets the meshes up before the first stage reports) to its
            // return.
            seconds = report.setupSeconds + report.totalSeconds - writing;
            layers = report.layers;
        }
        std::filesystem::remove(std::filesystem::temp_directory_path() / job.fileName);
    } else {
        auto* object = new app::ProjectObject();
        object->setName("3DBenchy");
        object->setRole("Contour");
        object->setMesh(std::move(mesh));
        object->transform().setTranslation(offset);
        object->setParent(&tray);

        standInForProgressPopup(application.asyncTaskManager().progressBar());
        double longest = 0.0;
        app::GCodePrinterHandler& page = application.services().gcodeProject().printerHandler();
        for (auto _ : state) {
            startSlice();
            GuiStallWatch watch(10);
            const auto start = std::chrono::steady_clock::now();
            Q_EMIT application.signalSlice(false);
            waitFor([&page, &tray] {
                const app::PrinterData* record = page.printerByPreparePrinter(tray);
                return record != nullptr && record->hasGCode();
            });
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slicePeak = statusMiB("VmHWM");
            longest = std::max(longest, watch.longestMs());
            waitFor([&application] {
                return application.asyncTaskManager().findTask(app::TarnApplication::SliceTaskName) == nullptr;
            });
            layers = page.printerByPreparePrinter(tray)->commands->layerTransitionsCount();
        }
        if (!gcodePath.empty()) {
            slicer::GCodeBuilder builder;
            std::ofstream(gcodePath, std::ios::binary) << builder.build(*page.printerByPreparePrinter(tray)->commands);
        }
        stall = longest / 1000.0;
    }
    state.counters["seconds"] = seconds;
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["peak_MiB"] = peakMiB();
    state.counters["resident_before_MiB"] = residentBefore;
    state.counters["slice_increase_MiB"] = slicePeak - residentBefore;
    if (side == "task")
        state.counters["gui_stall_seconds"] = stall;
    std::printf("%s: %.3f s, %zu layers, peak %.1f MiB, resident before the slice %.1f MiB, slice peak above it %.1f MiB",
                side.c_str(), seconds, layers, peakMiB(), residentBefore, slicePeak - residentBefore);
    if (side == "task")
        std::printf(", longest GUI stall %.0f ms", stall * 1000.0);
    else
        std::printf(" (six stages alone %.3f s)", stagesOnly);
    std::printf("\n");
}

BENCHMARK(sliceJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--side=", 7) == 0)
            side = argv[i] + 7;
        else if (std::strncmp(argv[i], "--model=", 8) == 0)
            modelPath = argv[i] + 8;
        else if (std::strncmp(argv[i], "--gcode=", 8) == 0)
            gcodePath = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (side != "task" && side != "helper") {
        std::fprintf(stderr, "--side is task or helper\n");
        return 2;
    }
    // As the program's main does.
    tarn::tuneProcessHeapForSlicing();
    return runProgramBenchmarks(argc, argv);
}
