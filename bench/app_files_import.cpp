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

#include "GuiStallWatch.h"
#include "ProgressPopupStandIn.h"
#include "ProgramBenchmarks.h"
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

// The processor time of every thread of the process, in seconds.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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

void importJob(benchmark::State& state)
{
    tarn::app::TarnApplication& application = tarn::app::TarnApplication::instance();
    // Any question is answered at once, as a user who has seen it before would.
    QObject::connect(&application.messagePopup(), &tarn::app::ModalPopupBase::showPopupChanged, &application,
                     [&application](bool shown) {
                         if (shown)
                             QTimer::singleShot(0, &application, [&application] {
                                 application.messagePopup().setReturnCode(0);
                                 application.messagePopup().onClosed();
                             });
                     });
    std::vector<double> readerTimes;
    std::vector<double> taskTimes;
    std::vector<double> ratios;
    std::vector<double> readerWork;
    std::vector<double> taskWork;
    std::size_t readerFaces = 0;
    std::size_t taskFaces = 0;
    double longest = 0.0;
    standInForProgressPopup(application.asyncTaskManager().progressBar());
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
            application.newProject("Default Project");
            QCoreApplication::processEvents();
            GuiStallWatch watch(10);
            const double cpu = processSeconds();
            const auto start = std::chrono::steady_clock::now();
            application.fileOperations().openFiles({QString::fromStdString(modelPath)}, false);
            waitUntil([] { return importedObject() != nullptr; });
            const double taskSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double taskCpu = processSeconds() - cpu;
            longest = std::max(longest, watch.longestMs());
            const auto& mesh = importedObject()->mesh();
            taskFaces = mesh != nullptr && mesh->graph() != nullptr ? mesh->graph()->n_faces() : 0;
            readerTimes.push_back(readerSeconds);
            taskTimes.push_back(taskSeconds);
            ratios.push_back(taskSeconds / readerSeconds);
            readerWork.push_back(readerCpu);
            taskWork.push_back(taskCpu);
            std::printf("run %d: reader %.3f s (processor %.3f s), task %.3f s (processor %.3f s), task / reader %.3f\n",
                        run + 1, readerSeconds, readerCpu, taskSeconds, taskCpu, taskSeconds / readerSeconds);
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

BENCHMARK(importJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
