// The model import task against the reader alone on the same file (the shared 3DBenchy unless
// --model names another): the application's import (Open's road: task, hand-over, repair, unit
// check, placement, undo step, contour detection) until the model stands in the project, and the
// import's read of the same file on this thread, turn about, five times (--runs=N for another
// count). Prints every run's wall times and ratio, the medians, the GUI thread's longest stall seen
// by a 10 ms timer and the face count of both results (the same job). While the task runs the GUI
// thread sleeps in its event loop as the program's does, rather than spinning beside the worker.
// The process's processor time of both sides is printed too: on a machine that other work keeps
// busy the wall times scatter, the work done much less.
// Target (2 cores): the task at most 20 % above the reader; no GUI stall over 100 ms.
//
// importSplitMesh/<triangles>: the same road for a mesh that the repair splits into one piece per
// face (the cone of tests/mesh/io/FanMeshes.h exported twice: every edge has four faces), 10,000
// to 80,000 triangles, each piece an open contour of the one imported object. Per size the median
// of the runs: the import's wall time, the GUI thread's processor time (what the window waits on)
// and its longest stall, each per face against the shared model's on the same road, imported as a
// binary STL in the same process. Target: the time per face stays the same from size to size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

#include <QApplication>
#include <QTimer>

#include "FanStl.h"
#include "GuiStallWatch.h"
#include "ProgressPopupStandIn.h"
#include "ProgramBenchmarks.h"
#include "SharedModel.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace {

std::string modelPath = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";

int runs = 5;

template <typename Condition>
void waitUntil(Condition condition)
{
    // The stall watch's timer wakes the loop at least every 10 ms.
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double secondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of every thread of the process, in seconds.
double processSeconds()
{
    return secondsOf(CLOCK_PROCESS_CPUTIME_ID);
}

// The processor time of the calling thread, in seconds.
double threadSeconds()
{
    return secondsOf(CLOCK_THREAD_CPUTIME_ID);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

tarn::app::ProjectObject* importedObject()
{
    tarn::app::ProjectObject* found = nullptr;
    tarn::app::TarnApplication::instance().services().designProject().for_each_child(
        [&found](tarn::app::ProjectObject* child) { found = child; });
    return found;
}

// Any question is answered at once with its first button, as a user who has seen it before would
// (the repair question: "Repair"); the progress popup's frames are stood in for.
void answerQuestionsAtOnce()
{
    static bool answering = false;
    if (answering)
        return;
    answering = true;
    tarn::app::TarnApplication& application = tarn::app::TarnApplication::instance();
    QObject::connect(&application.messagePopup(), &tarn::app::ModalPopupBase::showPopupChanged, &application,
                     [&application](bool shown) {
                         if (shown)
                             QTimer::singleShot(0, &application, [&application] {
                                 application.messagePopup().setReturnCode(0);
                                 application.messagePopup().onClosed();
                             });
                     });
    standInForProgressPopup(application.asyncTaskManager().progressBar());
}

// One import of the file on the program's road, into a new project.
struct ImportRun {
    double seconds = 0.0;
    double processorSeconds = 0.0;
    // The GUI thread's processor time from the command until the model stands in the project.
    double guiSeconds = 0.0;
    double longestStallMs = 0.0;
    std::size_t faces = 0;
};

ImportRun importOnce(const std::string& path)
{
    tarn::app::TarnApplication& application = tarn::app::TarnApplication::instance();
    application.newProject("Default Project");
    QCoreApplication::processEvents();
    ImportRun run;
    GuiStallWatch watch(10);
    const double cpu = processSeconds();
    const double gui = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    application.fileOperations().openFiles({QString::fromStdString(path)}, false);
    waitUntil([] { return importedObject() != nullptr; });
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.guiSeconds = threadSeconds() - gui;
    run.processorSeconds = processSeconds() - cpu;
    run.longestStallMs = watch.longestMs();
    const auto& mesh = importedObject()->mesh();
    run.faces = mesh != nullptr && mesh->graph() != nullptr ? mesh->graph()->n_faces() : 0;
    return run;
}

void importJob(benchmark::State& state)
{
    answerQuestionsAtOnce();
    std::vector<double> readerTimes;
    std::vector<double> taskTimes;
    std::vector<double> ratios;
    std::vector<double> readerWork;
    std::vector<double> taskWork;
    std::size_t readerFaces = 0;
    std::size_t taskFaces = 0;
    double longest = 0.0;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            double readerSeconds = 0.0;
            double readerCpu = 0.0;
            {
                const double cpu = processSeconds();
                const auto start = std::chrono::steady_clock::now();
                tarn::TopologyRepair soup;
                if (!tarn::ModelFileImport::read(soup, modelPath)) {
                    state.SkipWithError("the model cannot be read");
                    return;
                }
                readerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                readerCpu = processSeconds() - cpu;
                readerFaces = soup.faces().size();
            }
            const ImportRun task = importOnce(modelPath);
            longest = std::max(longest, task.longestStallMs);
            taskFaces = task.faces;
            readerTimes.push_back(readerSeconds);
            taskTimes.push_back(task.seconds);
            ratios.push_back(task.seconds / readerSeconds);
            readerWork.push_back(readerCpu);
            taskWork.push_back(task.processorSeconds);
            std::printf("run %d: reader %.3f s (processor %.3f s), task %.3f s (processor %.3f s), task / reader %.3f\n",
                        run + 1, readerSeconds, readerCpu, task.seconds, task.processorSeconds,
                        task.seconds / readerSeconds);
        }
    }
    state.counters["reader_seconds"] = medianOf(readerTimes);
    state.counters["task_seconds"] = medianOf(taskTimes);
    state.counters["gui_stall_seconds"] = longest / 1000.0;
    std::printf("reader: median %.3f s, %zu faces\ntask: median %.3f s, %zu faces, longest GUI stall %.0f ms\n"
                "task / reader: median %.3f (target <= 1.20), stall target <= 100 ms\n"
                "processor time: reader median %.3f s, task median %.3f s, task / reader %.3f\n",
                medianOf(readerTimes), readerFaces, medianOf(taskTimes), taskFaces, longest, medianOf(ratios),
                medianOf(readerWork), medianOf(taskWork), medianOf(taskWork) / medianOf(readerWork));
}

// The medians of the runs' wall times, GUI thread processor times and longest stalls.
struct ImportMedians {
    double seconds = 0.0;
    double guiSeconds = 0.0;
    double stallMs = 0.0;
    std::size_t faces = 0;
};

ImportMedians importMedians(const std::string& path)
{
    std::vector<double> seconds;
    std::vector<double> gui;
    std::vector<double> stalls;
    ImportMedians medians;
    for (int run = 0; run < runs; ++run) {
        const ImportRun once = importOnce(path);
        seconds.push_back(once.seconds);
        gui.push_back(once.guiSeconds);
        stalls.push_back(once.longestStallMs);
        medians.faces = once.faces;
    }
    medians.seconds = medianOf(seconds);
    medians.guiSeconds = medianOf(gui);
    medians.stallMs = medianOf(stalls);
    return medians;
}

// The shared model on the same road, as a binary STL like the split meshes: measured once.
const ImportMedians& benchyMedians()
{
    static const ImportMedians medians = [] {
        const ImportMedians measured = importMedians(tarn::bench::sharedBenchyStl());
        std::printf("shared model: %zu faces, median %.3f s (%.0f ns per face), GUI thread %.3f s (%.0f ns per "
                    "face), longest stall %.0f ms\n",
                    measured.faces, measured.seconds, measured.seconds * 1e9 / double(measured.faces),
                    measured.guiSeconds, measured.guiSeconds * 1e9 / double(measured.faces), measured.stallMs);
        return measured;
    }();
    return medians;
}

void importSplitMesh(benchmark::State& state)
{
    answerQuestionsAtOnce();
    const ImportMedians& benchy = benchyMedians();
    const auto [path, facets] =
        tarn::bench::fanStl(tarn::test::FanShape::doubledCone, static_cast<unsigned int>(state.range(0)));
    ImportMedians split;
    for (auto _ : state)
        split = importMedians(path);
    const double faces = static_cast<double>(split.faces);
    const double perFace = split.seconds / faces;
    const double guiPerFace = split.guiSeconds / faces;
    const double benchyPerFace = benchy.seconds / static_cast<double>(benchy.faces);
    const double benchyGuiPerFace = benchy.guiSeconds / static_cast<double>(benchy.faces);
    state.counters["faces"] = faces;
    state.counters["task_seconds"] = split.seconds;
    state.counters["gui_seconds"] = split.guiSeconds;
    state.counters["gui_stall_seconds"] = split.stallMs / 1000.0;
    state.counters["ns_per_face"] = perFace * 1e9;
    state.counters["gui_ns_per_face"] = guiPerFace * 1e9;
    state.counters["ratio_to_benchy"] = perFace / benchyPerFace;
    state.counters["gui_ratio_to_benchy"] = guiPerFace / benchyGuiPerFace;
    std::printf("split mesh of %zu facets (%zu faces): median %.3f s (%.0f ns per face, %.1f times the shared model's), "
                "GUI thread %.3f s (%.0f ns per face, %.1f times), longest stall %.0f ms\n",
                facets, split.faces, split.seconds, perFace * 1e9, perFace / benchyPerFace, split.guiSeconds,
                guiPerFace * 1e9, guiPerFace / benchyGuiPerFace, split.stallMs);
}

BENCHMARK(importJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(importSplitMesh)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--model=", 8) == 0)
            modelPath = argv[i] + 8;
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return runProgramBenchmarks(argc, argv);
}
