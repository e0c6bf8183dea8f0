#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/MeshOperations.h"
#include "mesh/ops/MeshEmbosser.h"
#include "mesh/ops/Smoother.h"

namespace tarn::test {
namespace {

using PatchF = MeshPatch<float>;
using TransformF = _3d::Transform<float>;

// A 6 x 6 grid with a bumpy inside (the border stays flat), normals computed.
std::unique_ptr<Graph> bumpyGrid()
{
    auto grid = makeGrid(6, 6);
    for (int j = 1; j < 6; ++j)
        for (int i = 1; i < 6; ++i) {
            const VertexHandle vertex(j * 7 + i);
            glm::vec3 p = grid->point(vertex);
            p.z = static_cast<float>((i * 7 + j * 3) % 5) * 0.2f;
            grid->set_point(vertex, p);
        }
    MeshOperations<float>::updateNormals(*grid);
    return grid;
}

// The faces of the cells from `from` to `to` (inclusive) in both directions.
PatchF cells(Graph& grid, int from, int to)
{
    PatchF patch(&grid);
    for (int j = from; j <= to; ++j)
        for (int i = from; i <= to; ++i)
            for (int f : {0, 1})
                patch.addFaceToFront(FaceHandle(2 * (j * 6 + i) + f), patch.mFront);
    return patch;
}

std::map<int, glm::vec3> positions(const Graph& graph)
{
    std::map<int, glm::vec3> result;
    for (auto vertex : graph.vertices())
        result[vertex.idx()] = graph.point(vertex);
    return result;
}

std::set<int> frontVertices(const Graph& graph, const PatchF& patch)
{
    std::set<int> result;
    for (const HalfedgeHandle halfedge : patch.mFront)
        result.insert(graph.to_vertex_handle(halfedge).idx());
    return result;
}

TEST(MeshEmbosserTest, MovesByWorldDistanceAndBack)
{
    auto grid = makeGrid(2, 2);
    PatchF all(grid.get(), PatchF::FacePredicate([](const FaceHandle&) { return true; }));
    TransformF scaled;
    scaled.setScaling({2.0f, 2.0f, 2.0f});
    const auto before = positions(*grid);
    MeshEmbosser<float>::emboss(&all, 1.0f, scaled);
    for (auto vertex : grid->vertices())
        EXPECT_NEAR(grid->point(vertex).z, 0.5f, 1e-6f); // one world unit is half a local one
    MeshEmbosser<float>::emboss(&all, -1.0f, scaled);
    for (auto vertex : grid->vertices())
        EXPECT_NEAR(glm::distance(grid->point(vertex), before.at(vertex.idx())), 0.0f, 1e-6f);

    // A non-uniform scale moves along the world normal: a squashed z axis gives a longer step.
    TransformF squashed;
    squashed.setScaling({1.0f, 1.0f, 0.25f});
    MeshEmbosser<float>::emboss(&all, 1.0f, squashed);
    EXPECT_NEAR(grid->point(VertexHandle(0)).z, 4.0f, 1e-5f);
}

TEST(MeshEmbosserTest, NothingToMoveAndNoDirection)
{
    auto grid = makeGrid(1, 1);
    PatchF all(grid.get(), PatchF::FacePredicate([](const FaceHandle&) { return true; }));
    grid->set_normal(VertexHandle(0), glm::vec3(0.0f));
    const auto before = positions(*grid);
    const TransformF identity;
    MeshEmbosser<float>::emboss(&all, 1.0f, identity);
    EXPECT_EQ(grid->point(VertexHandle(0)), before.at(0));
    EXPECT_EQ(grid->point(VertexHandle(1)).z, 1.0f);

    MeshEmbosser<float>::emboss(nullptr, 1.0f, identity);
    PatchF detached;
    MeshEmbosser<float>::emboss(&detached, 1.0f, identity);
    TransformF flat;
    flat.setScaling({1.0f, 1.0f, 0.0f});
    MeshLogCapture log;
    MeshEmbosser<float>::emboss(&all, 1.0f, flat);
    EXPECT_EQ(log.count("the object's transform has no inverse"), 1);
    EXPECT_EQ(grid->point(VertexHandle(1)).z, 1.0f);
}

TEST(SmootherTest, OnlyThePatchMoves)
{
    for (const bool keepBoundary : {true, false}) {
        SCOPED_TRACE(keepBoundary);
        auto grid = bumpyGrid();
        const PatchF patch = cells(*grid, 1, 4);
        const auto before = positions(*grid);
        const std::set<int> boundary = frontVertices(*grid, patch);
        Smoother<float>::jacobiLaplaceSmooth(*grid, patch, 5, keepBoundary);

        bool interiorMoved = false, boundaryMoved = false;
        for (auto vertex : grid->vertices()) {
            const bool moved = grid->point(vertex) != before.at(vertex.idx());
            if (!patch.mVertices.count(vertex))
                EXPECT_FALSE(moved) << vertex.idx();
            else if (boundary.count(vertex.idx()))
                boundaryMoved = boundaryMoved || moved;
            else
                interiorMoved = interiorMoved || moved;
        }
        EXPECT_TRUE(interiorMoved);
        EXPECT_EQ(boundaryMoved, !keepBoundary);
        EXPECT_FALSE(grid->has_vertex_status());
        // The normals follow the moved surface.
        for (auto face : grid->faces())
            EXPECT_NEAR(glm::distance(grid->normal(face), grid->calc_face_normal(face)), 0.0f, 1e-5f);
    }
}

TEST(SmootherTest, MeshBorderAndZeroSteps)
{
    auto grid = bumpyGrid();
    const PatchF all = cells(*grid, 0, 5);
    const auto before = positions(*grid);
    Smoother<float>::jacobiLaplaceSmooth(*grid, all, 0, false);
    EXPECT_EQ(positions(*grid), before);

    Smoother<float>::jacobiLaplaceSmooth(*grid, all, 10, false);
    for (auto vertex : grid->vertices())
        if (grid->is_boundary(vertex)) {
            EXPECT_EQ(grid->point(vertex), before.at(vertex.idx()));
        }
    EXPECT_NE(positions(*grid), before);
}

} // namespace
} // namespace tarn::test
