#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshEdgePaths.h"

namespace tarn::test {
namespace {

using Path = MeshEdgePath<float>;
using Paths = MeshEdgePaths<float>;

TEST(MeshEdgePathsTest, BoundaryLoopsOfClosedOpenAndHoledMeshes)
{
    auto cube = makeCube();
    EXPECT_EQ(Paths::makeBoundaryEdgeLoops(*cube).size(), 0u);
    EXPECT_FALSE(cube->has_halfedge_status());

    Graph triangle;
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = triangle.add_vertex({0, 0, 0});
        const auto second = triangle.add_vertex({1, 0, 0});
        const auto third = triangle.add_vertex({0, 1, 0});
        triangle.add_face(first, second, third);
    }
    const Paths single = Paths::makeBoundaryEdgeLoops(triangle);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single.container().front().size(), 3u);
    EXPECT_TRUE(single.container().front().isClosed());
    EXPECT_TRUE(single.container().front().isBoundary());

    // Two separate holes inside a 5 by 3 grid, plus its outer border.
    auto grid = makeGrid(5, 3, {{1, 1}, {3, 1}});
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    ASSERT_EQ(loops.size(), 3u);
    for (const Path& loop : loops) {
        EXPECT_TRUE(loop.isValid());
        EXPECT_TRUE(loop.isBoundary());
    }
}

// The walk leaves a graph's own halfedge status as it was asked for: absent when the graph had
// none, and kept (every halfedge tagged, as the walk through the flags left it) when it had.
TEST(MeshEdgePathsTest, TheWalkLeavesTheGraphsHalfedgeStatusAsItWas)
{
    auto grid = makeGrid(4, 4, {{1, 1}});
    ASSERT_EQ(Paths::makeBoundaryEdgeLoops(*grid).size(), 2u);
    EXPECT_FALSE(grid->has_halfedge_status());

    grid->request_halfedge_status();
    ASSERT_EQ(Paths::makeBoundaryEdgeLoops(*grid).size(), 2u);
    ASSERT_TRUE(grid->has_halfedge_status());
    for (const auto halfedge : grid->all_halfedges())
        EXPECT_TRUE(grid->status(halfedge).tagged()) << halfedge.idx();
}

TEST(MeshEdgePathsTest, EdgesDeletedButNotCollectedAreNoRim)
{
    // A corner face deleted: two border edges go with it, and until the garbage collection their
    // halfedges have no face either. They must not start loops of their own.
    auto grid = makeGrid(3, 3);
    grid->request_face_status();
    grid->request_edge_status();
    grid->request_vertex_status();
    grid->delete_face(FaceHandle(0), true);
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops.container().front().isClosed());
    EXPECT_TRUE(loops.container().front().isValid());
    for (const HalfedgeHandle halfedge : loops.container().front())
        EXPECT_FALSE(grid->status(grid->edge_handle(halfedge)).deleted()) << halfedge.idx();
}

TEST(MeshEdgePathsTest, HolesRunCounterClockwiseAroundThemselves)
{
    auto grid = makeGrid(3, 3, {{1, 1}});
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    ASSERT_EQ(loops.size(), 2u);
    for (const Path& loop : loops) {
        // Signed area seen from +z (the side the normals point to).
        float area = 0.0f;
        for (const HalfedgeHandle halfedge : loop) {
            const glm::vec3 a = grid->point(grid->from_vertex_handle(halfedge));
            const glm::vec3 b = grid->point(grid->to_vertex_handle(halfedge));
            area += a.x * b.y - b.x * a.y;
        }
        if (loop.size() == 4)
            EXPECT_GT(area, 0.0f); // the hole: counter-clockwise around it
        else
            EXPECT_LT(area, 0.0f); // the outer border: the "hole" is outside
    }
}

TEST(MeshEdgePathsTest, AddingHalfedgesInAnyOrderGivesOneClosedLoop)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}});
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    const Path* hole = nullptr;
    for (const Path& loop : loops)
        if (loop.size() < 16)
            hole = &loop;
    ASSERT_NE(hole, nullptr);
    std::vector<HalfedgeHandle> halfedges(hole->begin(), hole->end());
    std::mt19937 random(3);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(halfedges.begin(), halfedges.end(), random);
        Paths paths(grid.get());
        for (const HalfedgeHandle halfedge : halfedges)
            paths.addHalfedge(halfedge);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_TRUE(paths.container().front().isClosed());
        EXPECT_TRUE(paths.container().front().isValid());
        EXPECT_EQ(paths.container().front().size(), halfedges.size());
    }
}

TEST(MeshEdgePathsTest, ClosedPathsAreSkippedWhenMerging)
{
    Graph triangle;
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = triangle.add_vertex({0, 0, 0});
        const auto second = triangle.add_vertex({1, 0, 0});
        const auto third = triangle.add_vertex({0, 1, 0});
        triangle.add_face(first, second, third);
    }
    const Paths loops = Paths::makeBoundaryEdgeLoops(triangle);
    const std::vector<HalfedgeHandle> loop(loops.container().front().begin(), loops.container().front().end());

    Paths paths(&triangle);
    for (const HalfedgeHandle halfedge : loop)
        paths.addHalfedge(halfedge);
    ASSERT_EQ(paths.size(), 1u);
    // The same halfedge again continues the closed loop's vertices but starts a path of its own.
    paths.addHalfedge(loop[0]);
    EXPECT_EQ(paths.size(), 2u);

    // A closed path is always stored, even twice.
    EXPECT_TRUE(paths.addPath(loops.container().front()));
    EXPECT_TRUE(paths.addPath(loops.container().front()));
    EXPECT_EQ(paths.size(), 4u);
}

TEST(MeshEdgePathsTest, AddPathMergesOpenPieces)
{
    auto grid = makeGrid(2, 2, {{0, 0}});
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    ASSERT_EQ(loops.size(), 1u);
    const std::vector<HalfedgeHandle> loop(loops.container().front().begin(), loops.container().front().end());
    ASSERT_EQ(loop.size(), 8u);

    // Four pieces of two halfedges each around the loop.
    std::vector<Path> pieces(4, Path(grid.get()));
    for (size_t i = 0; i < loop.size(); ++i)
        pieces[i / 2].appendHalfedge(loop[i]);
    Paths paths(grid.get());
    EXPECT_TRUE(paths.addPath(pieces[0]));
    EXPECT_TRUE(paths.addPath(pieces[2]));
    EXPECT_FALSE(paths.addPath(pieces[1])); // joins the two into one
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(paths.container().front().isClosed());
    EXPECT_FALSE(paths.addPath(pieces[3])); // continues it and closes it
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths.container().front().isClosed());
    EXPECT_TRUE(paths.container().front().isValid());
    const Path& first = pieces[0];

    Paths other(nullptr);
    MeshLogCapture log;
    EXPECT_TRUE(other.addPath(first));
    EXPECT_GT(log.count("Assertion failed [this->mGraph == path.graph()] : "), 0);
}

TEST(MeshEdgePathsTest, ContinuityChecksLogAndValidity)
{
    auto grid = makeGrid(2, 2, {{0, 0}});
    const Paths loops = Paths::makeBoundaryEdgeLoops(*grid);
    const std::vector<HalfedgeHandle> loop(loops.container().front().begin(), loops.container().front().end());

    Path empty(grid.get());
    Path piece(grid.get());
    piece.appendHalfedge(loop[0]);
    piece.appendHalfedge(loop[1]);
    {
        MeshLogCapture log;
        empty.prependContour(piece);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(empty.size(), 2u);
    }
    // Open but connected: not valid, the warning names where the chain breaks.
    {
        MeshLogCapture log;
        EXPECT_FALSE(piece.isValid());
        EXPECT_GT(log.count("Missing: " + std::to_string(grid->to_vertex_handle(loop[1]).idx()) + " to "
                                 + std::to_string(grid->from_vertex_handle(loop[0]).idx())), 0);
    }
    {
        MeshLogCapture log;
        piece.appendHalfedge(loop[3]);
        EXPECT_GT(log.count("Assertion failed [(this->empty() || this->endVertex() == "
                                 "this->mGraph->from_vertex_handle(he)) && \"not continous contours\"] : "), 0);
        EXPECT_EQ(piece.size(), 3u);
        piece.prependHalfedge(loop[3]);
        EXPECT_GT(log.count("Assertion failed [(this->empty() || this->startVertex() == "
                                 "this->mGraph->to_vertex_handle(he)) && \"not continous contours\"] : "), 0);
    }
    EXPECT_FALSE(Path(grid.get()).startVertex().is_valid());
}

TEST(MeshEdgePathsTest, BrokenLinksDoNotLoopForever)
{
    Graph triangle;
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = triangle.add_vertex({0, 0, 0});
        const auto second = triangle.add_vertex({1, 0, 0});
        const auto third = triangle.add_vertex({0, 1, 0});
        triangle.add_face(first, second, third);
    }
    // Corrupt one boundary link so that the walk never returns to its start.
    HalfedgeHandle boundary;
    for (auto halfedge : triangle.halfedges())
        if (triangle.is_boundary(halfedge))
            boundary = halfedge;
    const HalfedgeHandle next = triangle.next_halfedge_handle(boundary);
    triangle.set_next_halfedge_handle(next, next);
    MeshLogCapture log;
    const Paths loops = Paths::makeBoundaryEdgeLoops(triangle);
    EXPECT_GT(log.count("MeshEdgePath: Failed to close boundary loop."), 0);
    EXPECT_FALSE(loops.container().empty());
}

} // namespace
} // namespace tarn::test
