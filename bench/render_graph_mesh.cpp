// The arrays a graph mesh hands to the GPU for the shared 3DBenchy model (225,154 triangles,
// 675,462 flat-shaded points), read from its 3MF file the way a model import reads it. The graph
// carries vertex normals, colours and texture coordinates, so that every array is built. Target:
// all arrays of one upload within 100 ms on one core.

#include <benchmark/benchmark.h>

#include <memory>

#include "render/scene/meshes/GraphMesh.h"

#include "SharedModel.h"

namespace {

using GraphMeshF = tarn::_3d::GraphMesh<float>;

const GraphMeshF& sharedMesh()
{
    static const std::unique_ptr<GraphMeshF> mesh = [] {
        auto made = std::make_unique<GraphMeshF>(*tarn::bench::loadSharedModel("3DBenchy.3mf"));
        made->writableGraph()->request_vertex_normals();
        made->writableGraph()->request_vertex_colors();
        made->writableGraph()->request_vertex_texcoords2D();
        made->updateNormals();
        return made;
    }();
    return *mesh;
}

// What the renderer builds for one upload: the four per-point arrays.
void BM_GraphMeshUploadArrays(benchmark::State& state)
{
    const GraphMeshF& mesh = sharedMesh();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.vertexData());
        benchmark::DoNotOptimize(mesh.normalData());
        benchmark::DoNotOptimize(mesh.colourData());
        benchmark::DoNotOptimize(mesh.texcrdData());
    }
    state.counters["points"] = static_cast<double>(mesh.pointCount());
}
BENCHMARK(BM_GraphMeshUploadArrays)->Unit(benchmark::kMillisecond);

void BM_GraphMeshPositions(benchmark::State& state)
{
    const GraphMeshF& mesh = sharedMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.vertexData());
}
BENCHMARK(BM_GraphMeshPositions)->Unit(benchmark::kMillisecond);

// The consistency check the renderer runs before each upload builds every array once more.
void BM_GraphMeshValidity(benchmark::State& state)
{
    const GraphMeshF& mesh = sharedMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.isValid());
}
BENCHMARK(BM_GraphMeshValidity)->Unit(benchmark::kMillisecond);

} // namespace
