// The orientation tool's Calculate on the shared Benchy model, through the tool as the program runs
// it: the press, then the event loop turned until the run's task has gone and the turn is made.
// Printed: the wall time from the press to the end of the run ("totalMs"), the GUI thread's longest
// stall seen by a 10 ms timer ("stallMs"), the model's face count and whether the run turned it
// ("turned"). Run with taskset -c 0 for one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QApplication>

#include "GuiStallWatch.h"
#include "ProgressPopupStandIn.h"
#include "ProgramBenchmarks.h"
#include "SharedModel.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/OrientationTool.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

namespace {

void BM_OrientationCalculateBenchy(benchmark::State& state)
{
    tarn::app::TarnApplication& application = tarn::app::TarnApplication::instance();
    tarn::app::ApplicationServices& services = application.services();
    standInForProgressPopup(application.asyncTaskManager().progressBar());
    const std::unique_ptr<tarn::MeshGraph<float>> benchy = tarn::bench::loadSharedModel("3DBenchy.3mf");
    double stall = 0.0;
    double faces = 0.0;
    for (auto _ : state) {
        services.designProject().clear();
        auto* object = new tarn::app::ProjectObject();
        object->setName("Benchy");
        auto mesh = std::make_shared<tarn::_3d::GraphMesh<float>>(*benchy);
        mesh->writableGraph()->update_normals();
        object->setMesh(mesh);
        services.designProject().addObjects(tarn::app::ProjectObjectSet{object}, &services.designProject());
        services.designProject().setSelectedObject(object);
        services.undoEngine().closePendingOperationGroup();
        faces = double(mesh->graph()->n_faces());
        tarn::app::OrientationTool tool(application, "Prepare.OrientationTool", nullptr);
        tool.createPropertyItems();
        QCoreApplication::processEvents();

        const glm::mat3 before = object->transform().rotationAndScale();
        GuiStallWatch watch(10);
        const auto start = std::chrono::steady_clock::now();
        tool.propertyItem(QStringLiteral("Calculate"))->setValue(QVariant(true));
        while (application.asyncTaskManager().taskCount() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stall = watch.longestMs();
        state.SetIterationTime(seconds);
        state.counters["totalMs"] = seconds * 1000.0;
        state.counters["turned"] = object->transform().rotationAndScale() != before ? 1.0 : 0.0;
        services.undoEngine().closePendingOperationGroup();
    }
    state.counters["faces"] = faces;
    state.counters["stallMs"] = stall;
}

BENCHMARK(BM_OrientationCalculateBenchy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runProgramBenchmarks(argc, argv);
}
