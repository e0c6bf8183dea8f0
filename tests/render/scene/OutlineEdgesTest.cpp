#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "mesh/PrimitiveFactory.h"
#include "render/scene/MeshBytes.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/OutlineEdges.h"

// The selection outline's edges of a graph mesh: each edge once, with the corners of the faces on
// both sides, or marked as a boundary edge.
namespace tarn::_3d::test {
namespace {

using Graph = MeshGraph<float>;

struct Line {
    unsigned int c, a, b, d;
    bool boundary() const { return d == a; }
};

std::vector<Line> linesOf(const std::vector<std::uint8_t>& bytes)
{
    const std::vector<unsigned int> indices = uints(bytes);
    std::vector<Line> lines;
    for (std::size_t i = 0; i + 3 < indices.size(); i += 4)
        lines.push_back({indices[i], indices[i + 1], indices[i + 2], indices[i + 3]});
    return lines;
}

// What the edges of a mesh are: how many, how many of them boundary edges, and whether every
// one is well formed: a, b and c the corners of one face in its order, d a corner of another face
// whose corners run b, a, d (so both faces keep the graph's orientation), and each edge once.
struct EdgeSummary {
    std::size_t edges = 0;
    std::size_t boundary = 0;
};

// The edges of a mesh drawn with its flat arrays (three points per face).
EdgeSummary summarise(const GraphMesh<float>& mesh)
{
    const MeshArrays arrays = mesh.renderArrays();
    EXPECT_TRUE(arrays.isValid("GraphMesh"));
    EXPECT_EQ(arrays.indexCount, 0u) << "drawn with its flat arrays";
    EXPECT_TRUE(arrays.outlineEdges.empty()) << "an upload carries no edges: they are made when the mesh is outlined";
    const std::vector<glm::vec3> points = vec3s(arrays.points);
    const std::vector<Line> lines = linesOf(mesh.outlineEdgeData());
    const auto face = [](unsigned int point) { return point / 3; };
    const auto next = [](unsigned int point) { return point / 3 * 3 + (point % 3 + 1) % 3; };
    const auto key = [&](unsigned int p, unsigned int q) {
        auto [lo, hi] = std::minmax({std::array{points[p].x, points[p].y, points[p].z},
                                     std::array{points[q].x, points[q].y, points[q].z}});
        return std::pair(lo, hi);
    };
    std::set<std::pair<std::array<float, 3>, std::array<float, 3>>> seen;
    EdgeSummary summary;
    for (const Line& line : lines) {
        ++summary.edges;
        EXPECT_EQ(face(line.a), face(line.c));
        EXPECT_EQ(face(line.b), face(line.c));
        EXPECT_EQ(next(line.a), line.b) << "the near face runs a, b, c";
        EXPECT_EQ(next(line.b), line.c);
        EXPECT_TRUE(seen.insert(key(line.a, line.b)).second) << "each edge once";
        if (line.boundary()) {
            ++summary.boundary;
            continue;
        }
        EXPECT_NE(face(line.d), face(line.a));
        // The far face holds the same edge the other way round, then d.
        const unsigned int far = face(line.d) * 3;
        bool found = false;
        for (unsigned int k = 0; k < 3; ++k) {
            const unsigned int p = far + k;
            const unsigned int q = next(p);
            if (points[p] == points[line.b] && points[q] == points[line.a] && next(q) == line.d)
                found = true;
        }
        EXPECT_TRUE(found) << "the far face runs b, a, d";
    }
    return summary;
}

std::shared_ptr<GraphMesh<float>> cube()
{
    return std::make_shared<GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f)));
}

// A sheet of n by n squares, two triangles each, in the z = 0 plane.
Graph sheet(int n)
{
    Graph graph;
    std::vector<VertexHandle> vertices;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            vertices.push_back(graph.add_vertex({float(x), float(y), 0.0f}));
    const auto at = [&](int x, int y) { return vertices[static_cast<std::size_t>(y * (n + 1) + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            graph.add_face(at(x, y), at(x + 1, y), at(x + 1, y + 1));
            graph.add_face(at(x, y), at(x + 1, y + 1), at(x, y + 1));
        }
    return graph;
}

TEST(OutlineEdgesTest, AClosedCubeHasEachOfItsEighteenEdgesOnceAndNoBoundary)
{
    const auto mesh = cube();
    ASSERT_EQ(mesh->pointCount(), 36u);
    const EdgeSummary summary = summarise(*mesh);
    EXPECT_EQ(summary.edges, 18u);
    EXPECT_EQ(summary.boundary, 0u);
}

TEST(OutlineEdgesTest, AnOpenSheetMarksItsRimAsBoundary)
{
    struct Case {
        int squares;
        std::size_t edges;
        std::size_t boundary;
    };
    // n by n squares: 3n^2 + 2n edges, 4n of them on the rim.
    for (const Case c : {Case{1, 5, 4}, Case{2, 16, 8}, Case{5, 85, 20}}) {
        const GraphMesh<float> mesh(sheet(c.squares));
        const EdgeSummary summary = summarise(mesh);
        EXPECT_EQ(summary.edges, c.edges) << c.squares;
        EXPECT_EQ(summary.boundary, c.boundary) << c.squares;
    }
}

TEST(OutlineEdgesTest, DeletedAndHiddenFacesLeaveBoundaryEdgesAndNameNoPoint)
{
    Graph graph = sheet(1);
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    // Hiding one triangle of the square: its own two edges go, the diagonal becomes boundary.
    graph.status(FaceHandle(0)).set_hidden(true);
    const GraphMesh<float> mesh(graph);
    ASSERT_EQ(mesh.pointCount(), 3u);
    const EdgeSummary summary = summarise(mesh);
    EXPECT_EQ(summary.edges, 3u);
    EXPECT_EQ(summary.boundary, 3u);
    for (const Line& line : linesOf(mesh.outlineEdgeData()))
        EXPECT_LT(std::max({line.a, line.b, line.c, line.d}), 3u);
}

// A large graph is drawn indexed: its edges name its vertices, and each line's corners are those
// of the faces in its index array.
TEST(OutlineEdgesTest, ALargeGraphsEdgesNameTheVerticesOfItsIndexedArrays)
{
    const int n = 100;
    const GraphMesh<float> mesh(sheet(n));
    const auto builder = mesh.arraysBuilder();
    ASSERT_TRUE(builder);
    const MeshArrays built = builder();
    ASSERT_EQ(built.indexCount, 6u * n * n);
    EXPECT_EQ(built.outlineEdges, mesh.outlineEdgeData()) << "the build aside makes the edges with the arrays";
    EXPECT_TRUE(built.isValid("GraphMesh"));
    const std::vector<unsigned int> indices = uints(built.indices);
    // The faces by their corners in order, each turn of them.
    std::set<std::array<unsigned int, 3>> faces;
    for (std::size_t f = 0; f + 2 < indices.size(); f += 3)
        for (std::size_t turn = 0; turn < 3; ++turn)
            faces.insert({indices[f + turn], indices[f + (turn + 1) % 3], indices[f + (turn + 2) % 3]});
    const std::vector<Line> lines = linesOf(mesh.outlineEdgeData());
    ASSERT_EQ(lines.size(), 3u * n * n + 2u * n);
    std::size_t boundary = 0;
    std::set<std::pair<unsigned int, unsigned int>> seen;
    for (const Line& line : lines) {
        EXPECT_LT(std::max({line.a, line.b, line.c, line.d}), built.pointCount);
        EXPECT_TRUE(faces.count({line.a, line.b, line.c})) << "the near face runs a, b, c";
        EXPECT_TRUE(seen.insert(std::minmax(line.a, line.b)).second) << "each edge once";
        if (line.boundary())
            ++boundary;
        else
            EXPECT_TRUE(faces.count({line.b, line.a, line.d})) << "the far face runs b, a, d";
    }
    EXPECT_EQ(boundary, 4u * n);
}

// The lines left out in a view are those whose faces clearly turn the same way: every line the
// outline's geometry stage draws (its turns of opposite signs, or one of them zero) is kept, from
// outside and from inside, in perspective and orthographic views, and most of a closed mesh's
// lines are left out seen from outside.
TEST(OutlineEdgesTest, TheLinesThatMayShowHoldEveryLineTheStageDraws)
{
    const auto graph = PrimitiveFactory<float>::createIcoSphere(1.0f, 4);
    const GraphMesh<float> mesh(*graph);
    const std::vector<unsigned int> lines = uints(mesh.outlineEdgeData());
    const std::vector<glm::vec3> points = vec3s(mesh.outlineEdgePoints());
    std::vector<float> flat;
    for (const glm::vec3& p : points)
        flat.insert(flat.end(), {p.x, p.y, p.z});
    const std::vector<std::uint32_t> all(lines.begin(), lines.end());
    struct View {
        const char* what;
        glm::dmat4 clip;
        bool outside;
    };
    const glm::dmat4 perspective = glm::perspective(1.0, 1.3, 0.05, 50.0);
    const glm::dmat4 orthographic = glm::ortho(-2.0, 2.0, -1.5, 1.5, 0.1, 50.0);
    const View views[] = {
        {"perspective, outside", perspective * glm::lookAt(glm::dvec3(2.5, 1.2, 3.0), glm::dvec3(0.0), glm::dvec3(0, 1, 0)), true},
        {"orthographic, outside", orthographic * glm::lookAt(glm::dvec3(-3.0, 2.0, 1.0), glm::dvec3(0.0), glm::dvec3(0, 1, 0)), true},
        {"close, the sphere beside the eye", perspective * glm::lookAt(glm::dvec3(1.05, 0.0, 0.0), glm::dvec3(1.05, 0.0, 5.0), glm::dvec3(0, 1, 0)), false},
        {"inside", perspective * glm::lookAt(glm::dvec3(0.1, 0.2, 0.0), glm::dvec3(1.0, 0.0, 0.0), glm::dvec3(0, 1, 0)), false},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        std::vector<std::uint32_t> kept;
        outlineLinesThatMayShow(flat, all, view.clip, kept);
        ASSERT_EQ(kept.size() % 4, 0u);
        std::set<std::array<std::uint32_t, 4>> keptLines;
        for (std::size_t i = 0; i < kept.size(); i += 4)
            keptLines.insert({kept[i], kept[i + 1], kept[i + 2], kept[i + 3]});
        // The stage's test as it computes it: the model positions through the single-precision
        // matrix, in double precision, long double here.
        const glm::mat4 single(view.clip);
        const auto turn = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
            const auto clip = [&](std::uint32_t i) {
                std::array<long double, 3> xyw{};
                const int rows[3] = {0, 1, 3};
                for (int k = 0; k < 3; ++k)
                    xyw[k] = (long double)single[0][rows[k]] * points[i].x + (long double)single[1][rows[k]] * points[i].y
                             + (long double)single[2][rows[k]] * points[i].z + (long double)single[3][rows[k]];
                return xyw;
            };
            const auto a = clip(p);
            const auto b = clip(q);
            const auto c = clip(r);
            const long double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const long double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            return a[0] * (u[1] * v[2] - u[2] * v[1]) + a[1] * (u[2] * v[0] - u[0] * v[2]) + a[2] * (u[0] * v[1] - u[1] * v[0]);
        };
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < all.size(); i += 4) {
            const long double near = turn(all[i + 1], all[i + 2], all[i]);
            const long double far = turn(all[i + 2], all[i + 1], all[i + 3]);
            if ((near > 0 && far > 0) || (near < 0 && far < 0))
                continue;
            ++drawn;
            EXPECT_TRUE(keptLines.count({all[i], all[i + 1], all[i + 2], all[i + 3]})) << "line " << i / 4;
        }
        if (view.outside) {
            EXPECT_GT(drawn, 0u);
            EXPECT_LT(keptLines.size(), 2 * drawn) << "hardly a line more than the stage draws";
        }
    }
}

// Only graphs have them: a plain mesh's arrays hold none, and neither does an empty graph's.
TEST(OutlineEdgesTest, MeshesWithoutFacesHaveNoEdges)
{
    const GraphMesh<float> empty;
    EXPECT_TRUE(empty.arrays().outlineEdges.empty());
    EXPECT_TRUE(outlineEdgeIndices(Graph()).empty());
}

// An edge index at or past the points is refused before it reaches the device.
TEST(OutlineEdgesTest, ArraysWithAnEdgePastThePointsAreInvalid)
{
    MeshArrays arrays = cube()->arrays();
    arrays.outlineEdges = cube()->outlineEdgeData();
    ASSERT_TRUE(arrays.isValid("GraphMesh"));
    const unsigned int past = arrays.pointCount;
    std::memcpy(arrays.outlineEdges.data() + 4, &past, sizeof(past));
    EXPECT_FALSE(arrays.isValid("GraphMesh"));
    arrays.outlineEdges.resize(arrays.outlineEdges.size() - 4);
    EXPECT_FALSE(arrays.isValid("GraphMesh"));
}

} // namespace
} // namespace tarn::_3d::test
