/*
 * Exercises the ways Prism raises walls: between two point lists, from the boundary loops of a
 * graph up to given top points, and from a mesh patch extruded onto a plane. Results are judged by
 * face counts, by the open loops or boundary halfedges that remain, and by volume or bounding box.
 * The loop tests find their loops before any wall is added, and the walls go into the graph those
 * loops belong to, whereas the patch tests get a separate solid.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshPatch.h"
#include "mesh/Prism.h"

namespace tarn::test {
namespace {

using Walls = Prism<float>;
using Paths = MeshEdgePaths<float>;

TEST(PrismTest, BandBetweenPointLists)
{
    Graph graph;
    const DynamicArray<glm::vec3> bottom{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const DynamicArray<glm::vec3> top{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    Walls::prism(graph, bottom, top);
    EXPECT_EQ(graph.n_vertices(), 8u);
    // The band runs on from the last point to the first, so four points give four quads of two
    // triangles each.
    EXPECT_EQ(graph.n_faces(), 8u);
    // A ring without caps: two open loops of four.
    EXPECT_EQ(Paths::makeBoundaryEdgeLoops(graph).size(), 2u);

    try {
        // The try block is there to compare the message, which EXPECT_THROW would not do. The
        // lengths are compared before anything is added, hence still 8 vertices afterwards.
        Walls::prism(graph, bottom, DynamicArray<glm::vec3>{{0, 0, 1}});
        FAIL() << "lengths differ";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "bottom and top should have the same number of points, found: 4 != 1 !");
    }
    EXPECT_EQ(graph.n_vertices(), 8u);

    Graph single;
    // One point per list still adds both vertices, but there is no side to span and so no face.
    Walls::prism(single, DynamicArray<glm::vec3>{{0, 0, 0}}, DynamicArray<glm::vec3>{{0, 0, 1}});
    EXPECT_EQ(single.n_vertices(), 2u);
    EXPECT_EQ(single.n_faces(), 0u);
}

// Gives one top list per path and one point per halfedge, in path order, since prism compares each
// list's size with its path's. The point sits above the vertex the halfedge leads to.
std::vector<std::vector<glm::vec3>> raised(const Graph& graph, const Paths& paths, float height)
{
    std::vector<std::vector<glm::vec3>> tops;
    for (const auto& path : paths) {
        auto& list = tops.emplace_back();
        for (const HalfedgeHandle halfedge : path)
            list.push_back(graph.point(graph.to_vertex_handle(halfedge)) + glm::vec3(0, 0, height));
    }
    return tops;
}

TEST(PrismTest, WallsAttachOrStandApart)
{
    for (const CreatedGraphType type : {CreatedGraphType::CreateNew, CreatedGraphType::AttachExisting}) {
        auto grid = makeGrid(1, 1);
        const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
        const size_t vertices = grid->n_vertices();
        // The 0 asks for neither cap. The grid's four boundary edges each get a quad, which adds 8
        // triangles to its own 2.
        Graph* result = Walls::prism(loops, raised(*grid, loops, 1.0f), type, 0);
        EXPECT_EQ(result, grid.get());
        EXPECT_EQ(grid->n_faces(), 2u + 8u);
        if (type == CreatedGraphType::AttachExisting) {
            // The walls continue the surface: one open loop left, at the top.
            EXPECT_EQ(grid->n_vertices(), vertices + 4);
            EXPECT_EQ(Paths::makeBoundaryEdgeLoops(*grid).size(), 1u);
        } else {
            // CreateNew still writes into the loops' graph but gives the walls their own bottom
            // ring, so 4 + 4 vertices are added. The three open loops are the grid's border and
            // the walls' two rims.
            EXPECT_EQ(grid->n_vertices(), vertices + 8);
            EXPECT_EQ(Paths::makeBoundaryEdgeLoops(*grid).size(), 3u);
        }
        // makeGrid requested vertex normals, and adding walls must not drop them.
        EXPECT_TRUE(grid->has_vertex_normals());
    }
}

TEST(PrismTest, TopIsClosedByTheFiller)
{
    auto grid = makeGrid(1, 1);
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    // The grid itself serves as the bottom, so only Top is asked for; its loop of four is filled
    // with two triangles, which closes the body.
    Walls::prism(loops, raised(*grid, loops, 1.0f), CreatedGraphType::AttachExisting, Top);
    EXPECT_EQ(grid->n_faces(), 2u + 8u + 2u);
    EXPECT_EQ(boundaryHalfedges(*grid), 0u);
    // The grid's faces point up, so the solid is inside out: below the grid, walls going up.
    EXPECT_NEAR(std::fabs(MeshGraphMeasurements<float>::volume(*grid)), 1.0f, 1e-5f);
}

TEST(PrismTest, MismatchedTopPointsAreReported)
{
    auto grid = makeGrid(1, 1);
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    MeshLogCapture log;
    // One point for a loop of four: the mismatch is logged rather than thrown, and no wall is
    // added.
    std::vector<std::vector<glm::vec3>> tooFew{{glm::vec3(0.0f)}};
    Walls::prism(loops, tooFew, CreatedGraphType::CreateNew, 0);
    EXPECT_GT(log.count("Assertion failed [bottomPath.isValid() && bottomPath.isBoundary() && "
                             "bottomPath.size() == topPoints[pathIndex].size()] : "), 0);
    EXPECT_EQ(grid->n_faces(), 2u);
    // With no top list at all for the one loop, the grid is left as it was too.
    Walls::prism(loops, {}, CreatedGraphType::CreateNew, 0);
    EXPECT_EQ(grid->n_faces(), 2u);

    // Paths without a graph give back null and a log line instead of a crash.
    const Paths detached(nullptr);
    EXPECT_EQ(Walls::prism(detached, {}, CreatedGraphType::CreateNew, 0), nullptr);
    EXPECT_GT(log.count("Trying to call updateNormals() on nullptr!"), 0);
}

TEST(PrismTest, DownwardPatchExtrudedToAPlaneIsASolid)
{
    // A cube lifted to z in [5, 6]; its bottom faces down.
    auto cube = makeCube(glm::vec3(0, 0, 5));
    // Faces 0 and 1 are the cube's two bottom triangles, because addCubeFaces adds them first; the
    // predicate depends on that order.
    MeshPatch<float> bottom(cube.get(), MeshPatch<float>::FacePredicate([](const FaceHandle& f) { return f.idx() < 2; }));
    const Plane3T<float> floor{0.0f, glm::vec3(0, 0, 1)};
    const auto solid = Walls::prism(bottom, glm::mat4(1.0f), glm::vec3(0, 0, -1), floor, CreatedGraphType::CreateNew,
                                    Bottom | Top);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(cube->n_faces(), 12u); // the model itself is untouched
    EXPECT_EQ(boundaryHalfedges(*solid), 0u);
    // The unit square at z = 5 travels down to the plane z = 0, so the volume is 1 * 1 * 5. Both
    // caps are needed for the body to be closed.
    EXPECT_NEAR(MeshGraphMeasurements<float>::volume(*solid), 5.0f, 1e-4f);
    const auto box = MeshGraphMeasurements<float>::boundingBox(*solid);
    EXPECT_EQ(box.min.z, 0.0f);
    EXPECT_EQ(box.max.z, 5.0f);
}

TEST(PrismTest, DirectionParallelToThePlaneKeepsTopsAtTheBottom)
{
    auto cube = makeCube(glm::vec3(0, 0, 5));
    MeshPatch<float> bottom(cube.get(), MeshPatch<float>::FacePredicate([](const FaceHandle& f) { return f.idx() < 2; }));
    // The direction lies within the plane z = 0, so a ray from z = 5 never meets it. The top
    // points then stay where they started, and the result is flat, with both z limits at 5.
    const auto solid = Walls::prism(bottom, glm::mat4(1.0f), glm::vec3(1, 0, 0), Plane3T<float>{0.0f, {0, 0, 1}},
                                    CreatedGraphType::CreateNew, Bottom);
    ASSERT_NE(solid, nullptr);
    const auto box = MeshGraphMeasurements<float>::boundingBox(*solid);
    EXPECT_EQ(box.min.z, 5.0f);
    EXPECT_EQ(box.max.z, 5.0f);
}

} // namespace
} // namespace tarn::test
