// Opening and saving project files, which the user waits for. Two projects: the shared model on
// the design page, referenced on two trays; and a large one of ten distinct copies of it (ten
// meshes, about 2.25 million triangles). Each load and save is set against the work it cannot do
// without: a load against importing the same meshes from the model file, a save against writing
// the meshes alone as 3MF. Reported per run: wall time (the benchmark's time), the GUI thread's
// longest stall (stall_ms: the longest gap between the ticks of a 1 ms timer on the GUI thread,
// the synchronous parts of the operation included) and the peak memory of the process during the
// run (peak_mb, the high-water mark reset before the run), with the faces handled (faces) showing
// that both sides do the same job. Targets on two cores: a load at most 1.2 times the import, a
// save at most 1.2 times writing the meshes, the large load under 5 s, no stall over 100 ms, and
// the large load's peak memory at most 1.5 times that of importing its ten meshes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <zip.h>

#include "GuiStallWatch.h"
#include "SharedModel.h"
#include "mesh/io/ThreeMfPlainWriter.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace {

using tarn::MeshGraph;
using tarn::_3d::GraphMesh;
using Clock = std::chrono::steady_clock;

void ensureProjectBenchApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "bench_app_project_files";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// The process's memory high-water mark, reset and read through procfs (kB).
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

const MeshGraph<float>& benchyGraph()
{
    static std::unique_ptr<MeshGraph<float>> graph = tarn::bench::loadSharedModel("3DBenchy.3mf");
    return *graph;
}

// The loader with its services; a project of `copies` distinct meshes (1: the model referenced on
// two trays).
struct ProjectBench {
    explicit ProjectBench(int copies)
    {
        QObject::connect(&tasks.progressBar(), &tarn::app::AsyncTaskProgressBar::showProgressChanged,
            &tasks.progressBar(), [this](bool shown) {
                if (shown)
                    tasks.progressBar().onPopupBecameVisible();
            });
        QObject::connect(&loader, &tarn::app::ProjectLoader::projectLoaded, &loader, [this](bool result, bool) {
            loaded = true;
            loadResult = result;
        });
        services.prepareProject().createDefaultObjects();
        tarn::app::PrinterObject* second = services.prepareProject().createNewTray(false, false, false);
        for (int i = 0; i < copies; ++i) {
            auto* object = new tarn::app::ProjectObject();
            object->setName("3DBenchy " + std::to_string(i + 1));
            object->setMesh(std::make_shared<GraphMesh<float>>(benchyGraph()));
            object->transform().setTranslation(glm::vec3(float(i) * 70.0f, 0.0f, 0.0f));
            object->setParent(&services.designProject());
            services.prepareProject().createReferenceTo(*object, services.prepareProject().defaultPrinter());
            if (copies == 1)
                services.prepareProject().createReferenceTo(*object, second);
            faces += double(benchyGraph().n_faces());
        }
        QCoreApplication::processEvents();
    }

    bool load(const std::string& path)
    {
        loaded = false;
        if (!loader.startLoadingAsync(path, false))
            return false;
        // The GUI thread waits in its event loop as the program's does, leaving the processors to
        // the mesh tasks.
        while (!loaded)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return loadResult;
    }

    tarn::app::ApplicationServices services;
    tarn::app::AsyncTaskManager tasks;
    tarn::app::ProjectLoader loader{services, tasks};
    bool loaded = false;
    bool loadResult = false;
    double faces = 0.0;
};

void reportRun(benchmark::State& state, double seconds, double stall, double peak, double faces)
{
    state.SetIterationTime(seconds);
    state.counters["stall_ms"] = stall;
    state.counters["peak_mb"] = peak;
    state.counters["faces"] = faces;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The size of a zip archive in memory holding the bytes as one entry deflated at level 1.
std::size_t projectBenchDeflatedEntry(const tarn::PlainThreeMfPackage& content)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer != nullptr ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (archive == nullptr)
        std::abort();
    zip_source_keep(buffer);
    zip_source_t* source = zip_source_buffer(archive, content.bytes.get(), content.size, 0);
    const zip_int64_t index = source != nullptr ? zip_file_add(archive, "1.3mf", source, 0) : -1;
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0 ||
        zip_close(archive) != 0)
        std::abort();
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
        std::abort();
    zip_source_free(buffer);
    zip_error_fini(&error);
    return std::size_t(stat.size);
}

// Importing the meshes from the model file, one after the other.
void BM_ImportMeshes(benchmark::State& state)
{
    ensureProjectBenchApplication();
    const int copies = int(state.range(0));
    for (auto _ : state) {
        resetPeakMemory();
        const auto start = Clock::now();
        std::vector<std::unique_ptr<MeshGraph<float>>> meshes;
        double faces = 0.0;
        for (int i = 0; i < copies; ++i) {
            meshes.push_back(tarn::bench::loadSharedModel("3DBenchy.3mf"));
            faces += double(meshes.back()->n_faces());
        }
        reportRun(state, secondsSince(start), 0.0, peakMemoryMb(), faces);
    }
}
BENCHMARK(BM_ImportMeshes)->Arg(1)->Arg(10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writing the meshes alone into memory, each as a save writes its entry: the plain 3MF package of
// the mesh, deflated at level 1 as the one entry of a zip archive, one mesh after the other on one
// thread (the library's own way of writing an archive). The save does this and more: the document,
// the encryption, the file on disk.
void BM_WriteMeshes(benchmark::State& state)
{
    ensureProjectBenchApplication();
    const int copies = int(state.range(0));
    const MeshGraph<float>& graph = benchyGraph();
    for (auto _ : state) {
        resetPeakMemory();
        const auto start = Clock::now();
        double bytes = 0.0;
        for (int i = 0; i < copies; ++i)
            bytes += double(projectBenchDeflatedEntry(tarn::writePlainThreeMfPackage(graph)));
        reportRun(state, secondsSince(start), 0.0, peakMemoryMb(), double(graph.n_faces()) * copies);
        state.counters["bytes"] = bytes;
    }
}
BENCHMARK(BM_WriteMeshes)->Arg(1)->Arg(10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveProject(benchmark::State& state)
{
    ensureProjectBenchApplication();
    QTemporaryDir folder;
    ProjectBench bench(int(state.range(0)));
    const std::string path = folder.path().toStdString() + "/bench.mlp";
    for (auto _ : state) {
        resetPeakMemory();
        GuiStallWatch watch(1);
        const auto start = Clock::now();
        if (!bench.loader.saveAs(path))
            std::abort();
        const double seconds = secondsSince(start);
        reportRun(state, seconds, watch.longestMs(), peakMemoryMb(), bench.faces);
        std::error_code ignored;
        state.counters["bytes"] = double(std::filesystem::file_size(path, ignored));
    }
}
BENCHMARK(BM_SaveProject)->Arg(1)->Arg(10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    ensureProjectBenchApplication();
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/bench.mlp";
    double faces = 0.0;
    {
        ProjectBench writer(int(state.range(0)));
        if (!writer.loader.saveAs(path))
            std::abort();
        faces = writer.faces;
    }
    ProjectBench bench(0);
    for (auto _ : state) {
        QCoreApplication::processEvents();
        resetPeakMemory();
        GuiStallWatch watch(1);
        const auto start = Clock::now();
        if (!bench.load(path))
            std::abort();
        const double seconds = secondsSince(start);
        reportRun(state, seconds, watch.longestMs(), peakMemoryMb(), faces);
        // The next run starts from an empty project.
        bench.services.projectHandler().newProject("New Project");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadProject)->Arg(1)->Arg(10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
