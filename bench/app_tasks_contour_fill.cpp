// The contour filler's Apply on a planar circular hole of 2,000 corners (unit edges) in a band of
// triangles, through the tool as the program runs it: the fill goes to a task with the progress
// popup, the result is put in place on the GUI thread. Printed: the wall time from the press to
// the filled mesh, and the GUI thread's longest stall seen by a 10 ms timer (the counters
// "stallMs" and "totalMs"), with the faces added and the boundary loops left (1: the band's outer
// rim). Run with taskset -c 0 for one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <QApplication>

#include "GuiStallWatch.h"
#include "ProgressPopupStandIn.h"
#include "ProgramBenchmarks.h"
#include "tarnAppCore/objectTools/ContourFillerTool.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace {

constexpr int holeCorners = 2000;

// A band around a circle of unit edges: the circle is the hole.
std::shared_ptr<tarn::_3d::GraphMesh<float>> circularHole()
{
    using namespace tarn;
    MeshGraph<float> graph;
    const float radius = float(holeCorners / (2.0 * std::numbers::pi));
    std::vector<VertexHandle> inner, outer;
    for (int i = 0; i < holeCorners; ++i) {
        const float angle = float(2.0 * std::numbers::pi * i / holeCorners);
        const glm::vec3 direction(std::cos(angle), std::sin(angle), 0.0f);
        inner.push_back(graph.add_vertex(radius * direction));
        outer.push_back(graph.add_vertex((radius + 1.0f) * direction));
    }
    for (int i = 0; i < holeCorners; ++i) {
        const int next = (i + 1) % holeCorners;
        graph.add_face(inner[i], outer[i], outer[next]);
        graph.add_face(inner[i], outer[next], inner[next]);
    }
    graph.request_face_normals();
    graph.request_vertex_normals();
    graph.update_normals();
    return std::make_shared<_3d::GraphMesh<float>>(std::move(graph));
}

void BM_ContourFillerApply(benchmark::State& state)
{
    using namespace tarn;
    app::TarnApplication& application = app::TarnApplication::instance();
    app::ApplicationServices& services = application.services();
    standInForProgressPopup(application.asyncTaskManager().progressBar());
    std::size_t added = 0;
    std::size_t loopsLeft = 0;
    double stall = 0.0;
    for (auto _ : state) {
        services.designProject().clear();
        auto* object = new app::ProjectObject();
        object->setName("Band");
        auto mesh = circularHole();
        object->setMesh(mesh);
        services.designProject().addObjects(app::ProjectObjectSet{object}, &services.designProject());
        object->detectContours();
        app::ContourObject* hole = nullptr;
        object->for_each_child([&](app::ProjectObject* child) {
            auto* contour = dynamic_cast<app::ContourObject*>(child);
            if (contour != nullptr
                && (hole == nullptr
                    || contour->contourMesh()->computeAABB().max.x < hole->contourMesh()->computeAABB().max.x))
                hole = contour;
        });
        services.designProject().deselectAll();
        hole->setSelected(true);
        app::ContourFillerTool tool(application, services.projectHandler(), "Design.ContourFillerTool", nullptr);
        tool.createPropertyItems();
        tool.onActivated();
        const std::size_t faces = mesh->graph()->n_faces();
        QCoreApplication::processEvents();

        GuiStallWatch watch(10);
        const auto start = std::chrono::steady_clock::now();
        tool.onApply();
        while (tool.filling())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stall = watch.longestMs();
        state.SetIterationTime(seconds);
        state.counters["totalMs"] = seconds * 1000.0;

        added = object->mesh()->graph()->n_faces() - faces;
        loopsLeft = MeshEdgePaths<float>::makeBoundaryEdgeLoops(*object->mesh()->writableGraph()).size();
        tool.onDeactivated(app::ToolApplyMode::Dismiss);
    }
    state.counters["corners"] = holeCorners;
    state.counters["stallMs"] = stall;
    state.counters["facesAdded"] = double(added);
    state.counters["loopsLeft"] = double(loopsLeft);
}

BENCHMARK(BM_ContourFillerApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runProgramBenchmarks(argc, argv);
}
