// Open contours as every import and project load meets them, and the two hole fills on a hole of
// the size users close by hand.
//   BM_DetectContours: the shared boat model with 1,000 random faces removed (a fixed seed), its
//   contours detected under the design page, from the boundary loops to the named contour objects
//   and their container. Target: under 100 ms on one core.
//   BM_EarClipFill / BM_AfmFill: a planar circular hole of 2,000 corners (unit edges) in a band of
//   triangles, closed by ear clipping and by the advancing front. Target: under 1 s each.
// Each run prints what it found (loops, contour objects, faces added) so the job can be checked.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <spdlog/spdlog.h>

#include "SharedModel.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/DesignProject.h"

namespace {

using tarn::MeshGraph;
using tarn::app::ContourObject;
using tarn::app::ProjectObject;
using tarn::app::ProjectObjectType;
using GraphMesh = tarn::_3d::GraphMesh<float>;

constexpr int removedFaces = 1000;
constexpr int holeCorners = 2000;

void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "bench_app_project_overlays";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    // The advancing front logs every vertex and triangle it makes at info level; the fill is
    // measured, not the console.
    spdlog::set_level(spdlog::level::warn);
}

// The boat with faces removed at random, collected, with fresh normals.
const MeshGraph<float>& damagedBoat()
{
    static const std::unique_ptr<MeshGraph<float>> boat = [] {
        auto graph = tarn::bench::loadSharedModel("3DBenchy.3mf");
        graph->request_face_status();
        graph->request_edge_status();
        graph->request_vertex_status();
        std::mt19937 random(20261218);
        std::uniform_int_distribution<int> pick(0, int(graph->n_faces()) - 1);
        for (int removed = 0; removed < removedFaces;) {
            const tarn::FaceHandle face(pick(random));
            if (graph->status(face).deleted())
                continue;
            graph->delete_face(face, true);
            ++removed;
        }
        graph->garbage_collection();
        graph->request_vertex_normals();
        graph->update_normals();
        return graph;
    }();
    return *boat;
}

void BM_DetectContours(benchmark::State& state)
{
    ensureApplication();
    tarn::app::ApplicationServices services;
    std::size_t contours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* object = new ProjectObject();
        object->setName("Boat");
        object->setMesh(std::make_shared<GraphMesh>(damagedBoat()));
        object->setParent(&services.designProject());
        state.ResumeTiming();
        object->detectContours();
        state.PauseTiming();
        contours = object->numChildrenOfType(ProjectObjectType::Contour, false);
        delete object;
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
    state.counters["faces"] = double(damagedBoat().n_faces());
    state.counters["contours"] = double(contours);
}

// A band around a circle of unit edges: the circle is the hole.
std::shared_ptr<GraphMesh> circularHole()
{
    MeshGraph<float> graph;
    const float radius = float(holeCorners / (2.0 * std::numbers::pi));
    std::vector<tarn::VertexHandle> inner, outer;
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
    graph.request_vertex_normals();
    graph.update_normals();
    return std::make_shared<GraphMesh>(std::move(graph));
}

template <bool afm>
void BM_Fill(benchmark::State& state)
{
    ensureApplication();
    const float limit = float(state.range(0)) / 10.0f;
    std::size_t added = 0;
    std::size_t open = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectObject object;
        auto mesh = circularHole();
        object.setMesh(mesh);
        object.detectContours();
        ContourObject* hole = nullptr;
        object.for_each_child([&](ProjectObject* child) {
            auto* contour = dynamic_cast<ContourObject*>(child);
            if (contour != nullptr
                && (hole == nullptr
                    || contour->contourMesh()->computeAABB().max.x < hole->contourMesh()->computeAABB().max.x))
                hole = contour;
        });
        const std::size_t faces = mesh->graph()->n_faces();
        state.ResumeTiming();
        if (afm)
            hole->afmFill(limit);
        else
            hole->earClipFill(limit);
        state.PauseTiming();
        added = mesh->graph()->n_faces() - faces;
        open = tarn::MeshEdgePaths<float>::makeBoundaryEdgeLoops(*mesh->writableGraph()).size() - 1;
        state.ResumeTiming();
    }
    state.counters["corners"] = holeCorners;
    state.counters["facesAdded"] = double(added);
    state.counters["holeOpen"] = double(open);
}

BENCHMARK(BM_DetectContours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_Fill, false)->Name("BM_EarClipFill")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Fill, true)->Name("BM_AfmFill")->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
