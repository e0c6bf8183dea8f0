// Undo and redo at the size of real work, on one core: a mirror of the whole 3DBenchy frozen into
// its mesh (recorded as the transform tools record it), undone and redone ten times over; and 20
// copies of the model on a tray arranged as one step (a transform each and the packing switch),
// then deleted as one step, each undone and redone ten times over. Every undo and redo is timed on
// the GUI thread until the project and the render meshes have announced the change. The heap in
// use is read after each step and after the history is cleared, against the level before the
// steps. Targets: the mesh change at most 150 ms per undo or redo, the 20-copy steps at most 20 ms,
// and clearing the history brings the heap back to its level before the steps.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "SharedModel.h"
#include "mesh/MeshOperations.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace {

using tarn::app::ProjectObject;
using tarn::app::ProjectObjectSet;
using Graph = tarn::MeshGraph<float>;
using Clock = std::chrono::steady_clock;

constexpr int rounds = 10;
constexpr int copies = 20;

void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "bench_app_project_undo";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

void closeStep()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

const Graph& benchy()
{
    using namespace tarn;
    static const std::unique_ptr<Graph> graph = [] {
        auto loaded = bench::loadSharedModel("3DBenchy.3mf");
        loaded->request_face_normals();
        loaded->request_vertex_normals();
        loaded->update_normals();
        return loaded;
    }();
    return *graph;
}

// Counts the announcements that end an undo or redo.
struct Announcements {
    void onMesh(tarn::_3d::Mesh<float>*) { ++meshes; }
    void onProject(tarn::app::ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*) { ++projects; }
    void onModel(tarn::_3d::Model<float>*) { ++projects; }
    int meshes = 0;
    int projects = 0;
};

// Times undo and redo of the top step, rounds times over; the slowest and the mean of each.
template <typename Check>
void timeRounds(benchmark::State& state, tarn::app::UndoEngine& engine, Check announced)
{
    std::vector<double> undo;
    std::vector<double> redo;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        engine.undo();
        undo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!announced())
            state.SkipWithError("the undo was not announced");
        start = Clock::now();
        engine.redo();
        redo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!announced())
            state.SkipWithError("the redo was not announced");
    }
    auto mean = [](const std::vector<double>& values) {
        double sum = 0.0;
        for (double value : values)
            sum += value;
        return sum / double(values.size());
    };
    state.counters["undo_ms_max"] = *std::max_element(undo.begin(), undo.end());
    state.counters["undo_ms_mean"] = mean(undo);
    state.counters["redo_ms_max"] = *std::max_element(redo.begin(), redo.end());
    state.counters["redo_ms_mean"] = mean(redo);
}

void BM_MeshChangeOfTheWholeModel(benchmark::State& state)
{
    using namespace tarn;
    ensureApplication();
    benchy();
    for (auto _ : state) {
        const double baseline = heapMegabytes();
        {
            app::ApplicationServices services;
            app::UndoEngine& engine = services.undoEngine();
            auto* object = new ProjectObject();
            object->setName("3DBenchy");
            auto mesh = std::make_shared<_3d::GraphMesh<float>>(benchy());
            object->setMesh(mesh);
            services.projectOperations().addObjects(ProjectObjectSet{object}, &services.designProject(), false);
            closeStep();
            engine.clear();
            const double loaded = heapMegabytes();

            // The mirror, frozen into the mesh as the transform tools freeze it.
            auto before = mesh->shareGraph();
            Graph& graph = *mesh->writableGraph();
            for (VertexHandle vertex : graph.vertices()) {
                Graph::Point point = graph.point(vertex);
                point[0] = -point[0];
                graph.set_point(vertex, point);
            }
            MeshOperations<float>::flipTriangles(graph);
            mesh->updateNormals();
            mesh->invalidateBounds();
            const QString name = QStringLiteral("Object Transformation");
            engine.pendingOperationGroup(name, name)
                ->push_back(new app::MeshChangedUndoOperation(object, std::move(before), mesh->shareGraph()));
            object->detectContours();
            closeStep();
            state.counters["history_MB_after_step"] = heapMegabytes() - loaded;

            Announcements seen;
            mesh->changed.connect<&Announcements::onMesh>(&seen);
            int meshesBefore = 0;
            timeRounds(state, engine, [&] {
                const bool fresh = seen.meshes > meshesBefore;
                meshesBefore = seen.meshes;
                return fresh;
            });
            state.counters["history_MB_after_rounds"] = heapMegabytes() - loaded;
            // Undone, the live mesh is the one measured before the step: clearing the history
            // must bring the heap back to that level.
            engine.undo();
            state.counters["history_MB_undone"] = heapMegabytes() - loaded;
            mesh->changed.disconnect<&Announcements::onMesh>(&seen);
            engine.clear();
            state.counters["history_MB_after_clear"] = heapMegabytes() - loaded;
            mesh.reset();
        }
        state.counters["heap_MB_left_after_teardown"] = heapMegabytes() - baseline;
    }
}
BENCHMARK(BM_MeshChangeOfTheWholeModel)->Iterations(1)->Unit(benchmark::kMillisecond);

enum class CopyStep { Arrange, Delete };

// A printer whose bed takes the twenty copies side by side.
tarn::slicer::FdmPrinter<float> largePrinter()
{
    using namespace tarn;
    slicer::FdmPrinter<float> printer(1);
    printer.setId("Bench printer");
    printer.buildVolume.size = {400.0f, 400.0f, 300.0f};
    printer.bed.size = {400.0f, 400.0f};
    printer.bed.height = 5.0f;
    for (auto& head : printer.heads) {
        head.movementOffset = {0.0f, 0.0f};
        head.movementSize = {400.0f, 400.0f};
    }
    return printer;
}

void BM_TwentyCopiesOnATray(benchmark::State& state)
{
    using namespace tarn;
    const auto measured = static_cast<CopyStep>(state.range(0));
    ensureApplication();
    benchy();
    for (auto _ : state) {
        app::AppSettings settings;
        const slicer::FdmPrinter<float> printer = largePrinter();
        settings.printers.addSetting(printer.id(), printer, app::SettingImportOptions::Replace);
        settings.printers.setActSetting(printer.id());
        app::ApplicationServices services;
        services.setSettings(&settings);
        app::UndoEngine& engine = services.undoEngine();
        app::PrepareProject& prepare = services.prepareProject();
        prepare.createDefaultObjects();
        app::PrinterObject& tray = *prepare.defaultPrinter();
        auto mesh = std::make_shared<_3d::GraphMesh<float>>(benchy());
        ProjectObjectSet objects;
        for (int i = 0; i < copies; ++i) {
            auto* object = new ProjectObject();
            object->setName("3DBenchy " + std::to_string(i));
            object->setMesh(mesh);
            object->transform().setTranslation({float(i) * 3.0f, 0.0f, 0.0f});
            objects.insert(object);
        }
        services.projectOperations().addObjects(objects, &services.designProject(), false);
        closeStep();
        prepare.enableAutoPacking(tray, false);
        services.setActivePage(app::PageType::Prepare);
        closeStep();
        engine.clear();
        const double loaded = heapMegabytes();

        // Heaped up where the packing will take them apart.
        int onTray = 0;
        tray.for_each_child([&](ProjectObject* child) {
            if (app::ManuHelper::asReference(child) == nullptr)
                return;
            _3d::Transform<float> heaped = child->transform();
            heaped.setTranslation({float(onTray++) * 2.0f, 0.0f, 0.0f});
            child->setTransform(heaped);
        });
        closeStep();
        engine.clear();
        state.counters["copies_on_tray"] = onTray;
        // Arranged as one step: a transform for every copy and the packing switch.
        const QString arrange = QStringLiteral("Arrange Objects");
        engine.pendingOperationGroup(arrange, arrange);
        prepare.enableAutoPacking(tray, true);
        prepare.autoPackPrinter(tray, true);
        closeStep();
        if (engine.undoStack().size() != 1) {
            state.SkipWithError("the arrangement is not one step");
            return;
        }
        state.counters["arrange_operations"] =
            double(static_cast<app::UndoOperationGroup*>(engine.undoStack().back())->flattenOperations(false, true).size());
        state.counters["history_MB_after_arrange"] = heapMegabytes() - loaded;

        Announcements seen;
        services.projectChanged.connect<&Announcements::onProject>(&seen);
        std::vector<ProjectObject*> watched;
        tray.for_each_child([&](ProjectObject* child) {
            if (app::ManuHelper::asReference(child) == nullptr)
                return;
            // A deleted reference may stay for undo, hidden with its removed flag.
            child->visibleChanged.connect<&Announcements::onModel>(&seen);
            watched.push_back(child);
        });
        if (measured == CopyStep::Delete) {
            prepare.deselectAll();
            tray.for_each_child([&](ProjectObject* child) {
                if (app::ManuHelper::asReference(child) != nullptr)
                    prepare.addSelectedObject(child, true);
            });
            services.projectOperations().removeSelected();
            closeStep();
            state.counters["history_MB_after_delete"] = heapMegabytes() - loaded;
            state.counters["delete_operations"] = double(
                static_cast<app::UndoOperationGroup*>(engine.undoStack().back())->flattenOperations(false, true).size());
        }
        int projectsBefore = seen.projects;
        const bool arrangeStep = measured == CopyStep::Arrange;
        timeRounds(state, engine, [&] {
            // A packing step moves objects (transforms); a deletion changes the tree.
            const bool fresh = arrangeStep || seen.projects > projectsBefore;
            projectsBefore = seen.projects;
            return fresh;
        });
        services.projectChanged.disconnect<&Announcements::onProject>(&seen);
        for (ProjectObject* child : watched)
            child->visibleChanged.disconnect<&Announcements::onModel>(&seen);
        engine.clear();
        state.counters["history_MB_after_clear"] = heapMegabytes() - loaded;
    }
}
BENCHMARK(BM_TwentyCopiesOnATray)->Arg(int(CopyStep::Arrange))->Arg(int(CopyStep::Delete))->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
