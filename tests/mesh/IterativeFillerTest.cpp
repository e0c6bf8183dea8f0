#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "MeshTestSupport.h"
#include "mesh/AfmCorner.h"
#include "mesh/Corner.h"
#include "mesh/IterativeFiller.h"
#include "mesh/MeshEdgePaths.h"

namespace tarn::test {
namespace {

using Paths = MeshEdgePaths<float>;
using Filler = IterativeFiller<float>;

// The boundary loops of the grid without its outer border (the longest loop).
Paths holesOf(Graph& graph)
{
    Paths loops = Paths::makeBoundaryEdgeLoops(graph);
    auto& list = loops.container();
    auto outer = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->size() > outer->size())
            outer = it;
    list.erase(outer);
    return loops;
}

// Every face faces up and the faces cover the given area.
void expectFlatCover(Graph& graph, float area)
{
    graph.update_face_normals();
    float total = 0.0f;
    for (auto face : graph.faces()) {
        EXPECT_GT(graph.normal(face).z, 0.99f);
        total += graph.calc_face_area(face);
    }
    EXPECT_NEAR(total, area, 1e-4f);
}

void removeFace(Graph& graph, int index)
{
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    graph.delete_face(FaceHandle(index), false);
    graph.garbage_collection();
    graph.release_vertex_status();
    graph.release_edge_status();
    graph.release_face_status();
}

TEST(IterativeFillerTest, TriangularAndSquareHoles)
{
    auto triangle = makeGrid(3, 3);
    removeFace(*triangle, 8);
    Paths one = holesOf(*triangle);
    ASSERT_EQ(one.size(), 1u);
    Filler::earClipFill(one);
    EXPECT_TRUE(one.container().empty());
    EXPECT_EQ(triangle->n_faces(), 18u);
    EXPECT_EQ(boundaryHalfedges(*triangle), 12u);

    auto square = makeGrid(3, 3, {{1, 1}});
    Paths hole = holesOf(*square);
    Filler::earClipFill(hole);
    EXPECT_TRUE(hole.container().empty());
    EXPECT_EQ(square->n_faces(), 18u);
    EXPECT_EQ(boundaryHalfedges(*square), 12u);
    expectFlatCover(*square, 9.0f);
}

TEST(IterativeFillerTest, LShapedHoleDoesNotCoverItsReflexVertex)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}});
    Paths hole = holesOf(*grid);
    Filler::earClipFill(hole);
    EXPECT_TRUE(hole.container().empty());
    EXPECT_EQ(grid->n_faces(), 32u);
    EXPECT_EQ(boundaryHalfedges(*grid), 16u);
    // Every triangle faces up and they cover the L exactly once, so none covers the reflex vertex.
    expectFlatCover(*grid, 16.0f);
}

TEST(IterativeFillerTest, HoleAroundAnIslandIsBridgedAndFilled)
{
    // A ring of eight removed cells around the centre cell, which stays as an island.
    auto grid = makeGrid(5, 5, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}});
    Paths loops = holesOf(*grid);
    ASSERT_EQ(loops.size(), 2u);
    Filler::earClipFill(loops);
    EXPECT_TRUE(loops.container().empty());
    EXPECT_EQ(grid->n_faces(), 50u);
    EXPECT_EQ(boundaryHalfedges(*grid), 20u);
    expectFlatCover(*grid, 25.0f);
}

TEST(IterativeFillerTest, RefusedFaceLeavesTheLoopOpenAndOthersFilled)
{
    auto grid = makeGrid(3, 3, {{1, 1}});
    Paths loops = holesOf(*grid);
    // A loop of halfedges that already bound a face: the mesh refuses every triangle on it.
    MeshEdgePath<float> taken(grid.get());
    for (auto halfedge : grid->fh_range(FaceHandle(0)))
        taken.appendHalfedge(halfedge);
    loops.container().push_front(taken);

    MeshLogCapture log;
    Filler::earClipFill(loops);
    EXPECT_GT(log.count("Only Boundary contour can be filled"), 0);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops.container().front().size(), 3u); // the refused loop, still open for the caller
    EXPECT_EQ(grid->n_faces(), 18u);                 // the real hole is closed
}

TEST(IterativeFillerTest, DegenerateCornerSortsLast)
{
    auto grid = makeGrid(3, 3, {{1, 1}});
    Paths loops = holesOf(*grid);
    const MeshEdgePath<float>& hole = loops.container().front();
    // Move vertex (2, 1) onto (1, 1): the corner at (2, 1) has coincident points.
    grid->set_point(VertexHandle(6), grid->point(VertexHandle(5)));
    HalfedgeHandle in, out;
    for (const HalfedgeHandle halfedge : hole) {
        if (grid->to_vertex_handle(halfedge) == VertexHandle(6))
            in = halfedge;
        if (grid->from_vertex_handle(halfedge) == VertexHandle(6))
            out = halfedge;
    }
    Corner<float> corner(in, out, &loops.container().front());
    corner.update();
    EXPECT_EQ(corner.mAngle, 6.2831855f);
    EXPECT_TRUE(corner.mCandidate);
    EXPECT_EQ(corner.mNormal, glm::vec3(0.0f));
}

TEST(IterativeFillerTest, CornerPriorityAndConvexity)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}});
    Paths loops = holesOf(*grid);
    MeshEdgePath<float>& hole = loops.container().front();
    HalfedgeHandle previous = hole.container().back();
    int reflex = 0, convex = 0;
    for (const HalfedgeHandle halfedge : hole) {
        Corner<float> corner(previous, halfedge, &hole);
        corner.update();
        const glm::vec3 b = corner.mPoint;
        if (b == glm::vec3(2, 2, 0)) {
            EXPECT_FALSE(corner.mCandidate);
            EXPECT_GT(corner.mAngle, std::numbers::pi_v<float>);
            ++reflex;
        } else if (corner.mCandidate) {
            EXPECT_LT(corner.mAngle, std::numbers::pi_v<float>);
            ++convex;
        }
        previous = halfedge;
    }
    EXPECT_EQ(reflex, 1);
    EXPECT_EQ(convex, 5);
}

// The hole corner at vertex index `vertex` of a hole loop.
AfmCorner<float> afmCornerAt(MeshEdgePath<float>& hole, VertexHandle vertex)
{
    const Graph& graph = *hole.graph();
    HalfedgeHandle in, out;
    for (const HalfedgeHandle halfedge : hole) {
        if (graph.to_vertex_handle(halfedge) == vertex)
            in = halfedge;
        if (graph.from_vertex_handle(halfedge) == vertex)
            out = halfedge;
    }
    AfmCorner<float> corner(in, out, &hole);
    corner.update();
    return corner;
}

TEST(AfmCornerTest, RightAngleMakesOneVertexOnTheBisector)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    Paths loops = holesOf(*grid);
    // Hole corner (1, 1), vertex 6.
    AfmCorner<float> corner = afmCornerAt(loops.container().front(), VertexHandle(6));
    EXPECT_NEAR(corner.mAngle, std::numbers::pi_v<float> / 2, 1e-6f);
    const size_t vertices = grid->n_vertices(), faces = grid->n_faces();
    const auto replaced = corner.close();
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(grid->n_vertices(), vertices + 1);
    EXPECT_EQ(grid->n_faces(), faces + 2);
    const glm::vec3 added = grid->point(VertexHandle(static_cast<int>(vertices)));
    EXPECT_NEAR(glm::distance(added, glm::vec3(1, 1, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(added.x, added.y, 1e-5f);
    EXPECT_TRUE(grid->is_boundary(replaced[0]));
    EXPECT_TRUE(grid->is_boundary(replaced[1]));
}

TEST(AfmCornerTest, ReflexCornerMakesAFan)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}});
    Paths loops = holesOf(*grid);
    // The reflex corner (2, 2), vertex 12: 270 degrees, rounded to five steps of 60 degrees.
    AfmCorner<float> corner = afmCornerAt(loops.container().front(), VertexHandle(12));
    EXPECT_NEAR(corner.mAngle, 1.5f * std::numbers::pi_v<float>, 1e-5f);
    const size_t vertices = grid->n_vertices(), faces = grid->n_faces();
    EXPECT_EQ(corner.close().size(), 5u);
    EXPECT_EQ(grid->n_vertices(), vertices + 4);
    EXPECT_EQ(grid->n_faces(), faces + 5);
    // The fan turns through the hole, not over the cell that fills the corner's quarter.
    for (size_t v = vertices; v < grid->n_vertices(); ++v) {
        const glm::vec3 p = grid->point(VertexHandle(static_cast<int>(v)));
        EXPECT_FALSE(p.x > 2.01f && p.y > 2.01f) << p.x << ", " << p.y;
    }
    for (size_t f = faces; f < grid->n_faces(); ++f)
        EXPECT_GT(grid->calc_face_normal(FaceHandle(static_cast<int>(f))).z, 0.0f) << f;
}

TEST(AfmCornerTest, ContainmentAndStyles)
{
    auto grid = makeGrid(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    Paths loops = holesOf(*grid);
    AfmCorner<float> corner = afmCornerAt(loops.container().front(), VertexHandle(6));
    EXPECT_FALSE(corner.isIn(corner.mPrevPoint, 0.0));
    EXPECT_FALSE(corner.isIn(corner.mNextPoint, 0.0));
    EXPECT_TRUE(corner.isIn(glm::vec3(1.5f, 1.5f, 0.0f), 0.0));
    EXPECT_FALSE(corner.isIn(glm::vec3(1.9f, 1.9f, 0.0f), 0.0)); // farther than the longer edge
    EXPECT_EQ(corner.mFrontNormal, glm::vec3(0, 0, 1));

    corner.mStyle = 7;
    bool threw = false;
    try {
        corner.update();
    } catch (const char* message) {
        threw = std::string(message) == "not proper AfmStyle";
    }
    EXPECT_TRUE(threw);
}

TEST(AfmCornerTest, AdvancingFrontFillsASquareHole)
{
    auto grid = makeGrid(6, 6, {{2, 2}, {3, 2}, {2, 3}, {3, 3}});
    Paths loops = holesOf(*grid);
    Filler::iterativeFill<AfmCorner<float>>(
        loops, glm::vec3(0.0f), [](const AfmCorner<float>& c) { return c.mCandidate && c.mBridgeLength < 3.0f; }, {});
    EXPECT_TRUE(loops.container().empty());
    EXPECT_EQ(boundaryHalfedges(*grid), 24u);
    expectFlatCover(*grid, 36.0f);
}

// A band of triangles around a polygon in the plane z = 0; the polygon is the hole. Its corners
// are vertices 0 .. n - 1, the band's outer rim n .. 2n - 1 (the polygon pushed out by one unit).
std::unique_ptr<Graph> bandAround(const std::vector<glm::vec2>& polygon)
{
    auto graph = std::make_unique<Graph>();
    const int n = static_cast<int>(polygon.size());
    for (const glm::vec2& corner : polygon)
        graph->add_vertex(glm::vec3(corner, 0.0f));
    for (const glm::vec2& corner : polygon)
        graph->add_vertex(glm::vec3(corner + glm::normalize(corner), 0.0f));
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        graph->add_face(VertexHandle(i), VertexHandle(n + i), VertexHandle(n + j));
        graph->add_face(VertexHandle(i), VertexHandle(n + j), VertexHandle(j));
    }
    graph->request_vertex_normals();
    graph->update_normals();
    return graph;
}

float polygonArea(const std::vector<glm::vec2>& polygon)
{
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return area;
}

// The loop of the polygon's own corners.
Paths polygonHole(Graph& graph, int corners)
{
    Paths loops = Paths::makeBoundaryEdgeLoops(graph);
    loops.container().remove_if(
        [&](const MeshEdgePath<float>& loop) { return graph.to_vertex_handle(loop.container().front()).idx() >= corners; });
    return loops;
}

TEST(AfmCornerTest, AdvancingFrontClosesLargeHolesWithoutOverlap)
{
    // Round holes of unit edges, whose fronts meet head-on as they close, and a star whose reflex
    // corners open wide fans towards each other.
    struct Case {
        const char* name;
        std::vector<glm::vec2> polygon;
        float limit;
    };
    std::vector<Case> cases;
    for (const int n : {60, 300}) {
        std::vector<glm::vec2> circle;
        const double radius = n / (2.0 * std::numbers::pi);
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / n;
            circle.emplace_back(float(radius * std::cos(angle)), float(radius * std::sin(angle)));
        }
        cases.push_back({n == 60 ? "circle of 60" : "circle of 300", circle, 2.0f});
    }
    std::vector<glm::vec2> star;
    for (int i = 0; i < 48; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 48;
        const double radius = i % 2 == 0 ? 10.0 : 7.0;
        star.emplace_back(float(radius * std::cos(angle)), float(radius * std::sin(angle)));
    }
    cases.push_back({"star", star, 4.0f});

    // The fill logs every vertex and triangle at info level; only its errors matter here.
    struct QuietInfo {
        spdlog::level::level_enum level = spdlog::default_logger()->level();
        QuietInfo() { spdlog::default_logger()->set_level(spdlog::level::warn); }
        ~QuietInfo() { spdlog::default_logger()->set_level(level); }
        QuietInfo(const QuietInfo&) = delete;
        QuietInfo& operator=(const QuietInfo&) = delete;
    } quiet;
    MeshLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.polygon.size());
        auto graph = bandAround(c.polygon);
        const float bandArea = [&] {
            float area = 0.0f;
            for (auto face : graph->faces())
                area += graph->calc_face_area(face);
            return area;
        }();
        Paths hole = polygonHole(*graph, n);
        ASSERT_EQ(hole.size(), 1u);
        Filler::iterativeFill<AfmCorner<float>>(
            hole, glm::vec3(0.0f), [&](const AfmCorner<float>& corner) { return corner.mCandidate && corner.mBridgeLength < c.limit; },
            {});
        EXPECT_TRUE(hole.container().empty());
        // Only the band's outer rim is left open, every vertex is manifold, every face has a normal
        // and faces up, and the faces cover the band and the hole exactly once.
        EXPECT_EQ(boundaryHalfedges(*graph), static_cast<size_t>(n));
        int unsound = 0;
        for (auto vertex : graph->vertices())
            unsound += !graph->is_manifold(vertex);
        float area = 0.0f;
        for (auto face : graph->faces()) {
            const glm::vec3 normal = graph->calc_face_normal(face);
            unsound += !(normal.z > 0.0f);
            area += graph->calc_face_area(face);
        }
        EXPECT_EQ(unsound, 0);
        EXPECT_NEAR(area, bandArea + polygonArea(c.polygon), 1e-4f * area);
    }
    EXPECT_EQ(log.count("Normal error"), 0);
}

} // namespace
} // namespace tarn::test
