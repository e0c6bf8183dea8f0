// Whole-mesh measurements (volume, bounding sphere, normals) and decomposition on a mesh of about
// 245,000 triangles: three separate icospheres of 81,920 triangles each in one graph (a stand-in
// of the size of the shared 3DBenchy model until the 3MF reader can load it).

#include <benchmark/benchmark.h>

#include <memory>

#include "mesh/MeshDecomposer.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"
#include "mesh/PrimitiveFactory.h"

namespace {

using Graph = tarn::MeshGraph<float>;

std::unique_ptr<Graph> benchModel()
{
    auto model = std::make_unique<Graph>();
    for (int i = 0; i < 3; ++i) {
        const auto sphere = tarn::PrimitiveFactory<float>::createIcoSphere(10.0f, 6);
        std::vector<tarn::VertexHandle> vertices;
        for (auto vertex : sphere->vertices())
            vertices.push_back(model->add_vertex(sphere->point(vertex) + glm::vec3(25.0f * static_cast<float>(i), 0, 0)));
        for (auto face : sphere->faces()) {
            const auto corners = tarn::faceVertices(*sphere, tarn::FaceHandle(face));
            model->add_face(vertices[corners[0].idx()], vertices[corners[1].idx()], vertices[corners[2].idx()]);
        }
    }
    model->request_vertex_normals();
    return model;
}

const Graph& sharedModel()
{
    static const std::unique_ptr<Graph> model = benchModel();
    return *model;
}

void BM_MeshVolume(benchmark::State& state)
{
    const Graph& model = sharedModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(tarn::MeshGraphMeasurements<float>::volume(model));
    state.counters["faces"] = static_cast<double>(model.n_faces());
}
BENCHMARK(BM_MeshVolume)->Unit(benchmark::kMillisecond);

void BM_MeshBoundingSphere(benchmark::State& state)
{
    const Graph& model = sharedModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(tarn::MeshGraphMeasurements<float>::boundingSphere(model));
}
BENCHMARK(BM_MeshBoundingSphere)->Unit(benchmark::kMillisecond);

void BM_MeshUpdateNormals(benchmark::State& state)
{
    Graph model = sharedModel();
    for (auto _ : state)
        tarn::MeshOperations<float>::updateNormals(model);
}
BENCHMARK(BM_MeshUpdateNormals)->Unit(benchmark::kMillisecond);

void BM_MeshDecompose(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Graph source = sharedModel(); // decomposing empties its source
        state.ResumeTiming();
        tarn::MeshDecomposer<float> decomposer(&source);
        decomposer.decompose();
        benchmark::DoNotOptimize(decomposer.size());
    }
}
BENCHMARK(BM_MeshDecompose)->Unit(benchmark::kMillisecond);

} // namespace
