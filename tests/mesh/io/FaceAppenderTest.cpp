#include <algorithm>
#include <random>
#include <vector>

#include <OpenMesh/Core/System/omstream.hh>
#include <gtest/gtest.h>

#include "mesh/PrimitiveFactory.h"
#include "mesh/io/FaceAppender.h"
#include "mesh/io/FanMeshes.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/SoupTestSupport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

using Triangle = std::array<int, 3>;

// Expects the two graphs to be the same handle for handle: counts, and every half-edge's links,
// end vertex and face, every vertex's and every face's half-edge.
void expectSameGraph(const Graph& actual, const Graph& expected, const std::string& context)
{
    ASSERT_EQ(actual.n_vertices(), expected.n_vertices()) << context;
    ASSERT_EQ(actual.n_edges(), expected.n_edges()) << context;
    ASSERT_EQ(actual.n_faces(), expected.n_faces()) << context;
    for (int i = 0; i < static_cast<int>(expected.n_halfedges()); ++i) {
        const HalfedgeHandle h(i);
        ASSERT_EQ(actual.next_halfedge_handle(h), expected.next_halfedge_handle(h)) << context << ": half-edge " << i;
        ASSERT_EQ(actual.prev_halfedge_handle(h), expected.prev_halfedge_handle(h)) << context << ": half-edge " << i;
        ASSERT_EQ(actual.to_vertex_handle(h), expected.to_vertex_handle(h)) << context << ": half-edge " << i;
        ASSERT_EQ(actual.face_handle(h), expected.face_handle(h)) << context << ": half-edge " << i;
    }
    for (int i = 0; i < static_cast<int>(expected.n_vertices()); ++i)
        ASSERT_EQ(actual.halfedge_handle(VertexHandle(i)), expected.halfedge_handle(VertexHandle(i))) << context;
    for (int i = 0; i < static_cast<int>(expected.n_faces()); ++i)
        ASSERT_EQ(actual.halfedge_handle(FaceHandle(i)), expected.halfedge_handle(FaceHandle(i))) << context;
}

// Adds the triangles to two graphs, one through the graph's add_face and one through the
// appender, and expects the same answers, the same graphs and the same complaints. With room, the
// appender is told of that many edges and faces to come (the graph's room made ahead) and
// finishes before the graphs are compared.
void expectSameAsAddFace(int vertexCount, const std::vector<Triangle>& triangles, const std::string& context,
                         std::size_t room = 0)
{
    Graph expected;
    Graph actual;
    for (int i = 0; i < vertexCount; ++i) {
        expected.add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
        actual.add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
    }
    FaceAppender appender(actual);
    if (room > 0)
        appender.reserve(static_cast<std::size_t>(vertexCount), room, room);
    std::string expectedLog;
    std::string actualLog;
    for (const Triangle& t : triangles) {
        const VertexHandle a(t[0]);
        const VertexHandle b(t[1]);
        const VertexHandle c(t[2]);
        FaceHandle added;
        {
            OmStreamCapture errors(omerr());
            added = expected.add_face(a, b, c);
            expectedLog += errors.text();
        }
        OmStreamCapture errors(omerr());
        ASSERT_EQ(appender.addTriangle(a, b, c), added) << context;
        actualLog += errors.text();
    }
    EXPECT_EQ(actualLog, expectedLog) << context;
    if (room > 0)
        appender.finish();
    expectSameGraph(actual, expected, context);
}

// The corners of every face of the graph, by vertex index.
std::vector<Triangle> trianglesOf(const Graph& graph)
{
    std::vector<Triangle> triangles;
    for (const auto face : graph.faces()) {
        Triangle t{};
        int k = 0;
        for (const auto vertex : graph.fv_range(face))
            t[k++] = vertex.idx();
        triangles.push_back(t);
    }
    return triangles;
}

// Up to that many triangles on random corners among the vertices, those with a repeated corner
// left out (the graph asserts on one; the soup never hands one over).
std::vector<Triangle> randomTriangles(std::mt19937& random, int vertexCount, int tries)
{
    std::uniform_int_distribution<int> corner(0, vertexCount - 1);
    std::vector<Triangle> triangles;
    for (int f = 0; f < tries; ++f) {
        const Triangle t{corner(random), corner(random), corner(random)};
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
            triangles.push_back(t);
    }
    return triangles;
}

TEST(FaceAppenderTest, RandomTrianglesOverFewVertices)
{
    // Few vertices and many triangles: fans that touch at a vertex, edges the graph refuses,
    // faces that need the fans around a corner re-ordered.
    std::mt19937 random(20240618);
    for (int round = 0; round < 400; ++round) {
        const int vertexCount = 4 + round % 9;
        expectSameAsAddFace(vertexCount, randomTriangles(random, vertexCount, 3 + round % 40),
                            "round " + std::to_string(round));
    }
}

TEST(FaceAppenderTest, RandomTrianglesOverVerticesOfManyEdges)
{
    // Vertices that come to dozens of edges each, so that the sides between them are looked up
    // rather than walked, among refused, re-linked and closing fans.
    std::mt19937 random(20250107);
    for (int round = 0; round < 12; ++round) {
        const int vertexCount = 36 + round % 5;
        expectSameAsAddFace(vertexCount, randomTriangles(random, vertexCount, 300 + 150 * round),
                            "round " + std::to_string(round), round % 2 == 0 ? 0 : 4000);
    }
}

// Edges and faces taken from room made ahead in the graph give the same graphs, also where the
// graph's own add_face takes triangles in between (the room is dropped first) and where the room
// runs out (the graph's own new elements then), and once finished the counts are the elements'.
TEST(FaceAppenderTest, RoomMadeAheadGivesTheSameGraphs)
{
    std::mt19937 random(20270101);
    for (int round = 0; round < 200; ++round) {
        const int vertexCount = 4 + round % 9;
        const std::vector<Triangle> triangles = randomTriangles(random, vertexCount, 3 + round % 40);
        // Room for all, for about half, and for a few.
        const std::size_t room = round % 3 == 0 ? 4 * triangles.size() + 8 : round % 3 == 1 ? triangles.size() / 2 + 1 : 2;
        expectSameAsAddFace(vertexCount, triangles, "round " + std::to_string(round), room);
    }
    const auto sphere = PrimitiveFactory<float>::createIcoSphere(1.0f, 3);
    std::vector<Triangle> shuffled = trianglesOf(*sphere);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    expectSameAsAddFace(static_cast<int>(sphere->n_vertices()), shuffled, "sphere", 2 * shuffled.size());
}

TEST(FaceAppenderTest, ClosedSurfacesInAnyOrder)
{
    // The faces of a closed sphere in shuffled order, some of them reversed: fans grow from
    // several places at once and meet, and reversed faces are refused where they meet others.
    const auto sphere = PrimitiveFactory<float>::createIcoSphere(1.0f, 2);
    const std::vector<Triangle> faces = trianglesOf(*sphere);
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<Triangle> shuffled = faces;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (std::size_t f = 0; round % 2 == 1 && f < shuffled.size(); f += 9)
            std::swap(shuffled[f][0], shuffled[f][1]);
        expectSameAsAddFace(static_cast<int>(sphere->n_vertices()), shuffled, "round " + std::to_string(round));
    }
}

// Fans of a few thousand triangles round one vertex, as the soup hands them over (a triangle with
// a repeated corner left out): in fan order, the other way round, shuffled, every second triangle
// first (separate wedges that the rest join, each join re-linking the wedges round the apex), two
// and eight fans round one vertex, and the fans twice over, whose second shell the graph refuses
// or re-links. Each with and without room made ahead.
TEST(FaceAppenderTest, FansRoundAVertexOfVeryHighValence)
{
    for (const FanShape shape : allFanShapes) {
        const TestMesh mesh = fanMesh(shape, 3000);
        std::vector<Triangle> triangles;
        for (const auto& t : mesh.triangles) {
            if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
                triangles.push_back({static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2])});
        }
        const int vertexCount = static_cast<int>(mesh.vertices.size());
        expectSameAsAddFace(vertexCount, triangles, fanShapeName(shape));
        expectSameAsAddFace(vertexCount, triangles, fanShapeName(shape) + " with room", 2 * triangles.size());
    }
}

// An appender made for a graph that already holds faces, and vertices added between triangles
// (as a 3MF reader adds each mesh's vertices before its triangles): the appender starts from the
// graph's links and takes each new vertex in, and the graph is still the one add_face builds.
TEST(FaceAppenderTest, StartsFromAGraphWithFacesAndTakesVerticesAddedOnTheWay)
{
    const auto sphere = PrimitiveFactory<float>::createIcoSphere(1.0f, 1);
    const std::vector<Triangle> faces = trianglesOf(*sphere);
    const int vertexCount = static_cast<int>(sphere->n_vertices());
    Graph expected;
    Graph actual;
    const auto addVertices = [&](int count) {
        for (int i = 0; i < count; ++i) {
            expected.add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
            actual.add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
        }
    };
    addVertices(vertexCount);
    // The first half of the sphere through add_face on both graphs: an open patch with boundary fans.
    const std::size_t half = faces.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        const auto& t = faces[i];
        expected.add_face(VertexHandle(t[0]), VertexHandle(t[1]), VertexHandle(t[2]));
        actual.add_face(VertexHandle(t[0]), VertexHandle(t[1]), VertexHandle(t[2]));
    }
    FaceAppender appender(actual);
    for (std::size_t i = half; i < faces.size(); ++i) {
        const auto& t = faces[i];
        const VertexHandle a(t[0]), b(t[1]), c(t[2]);
        ASSERT_EQ(appender.addTriangle(a, b, c), expected.add_face(a, b, c)) << "face " << i;
    }
    // A second sphere on vertices added after the appender was made, and a triangle joining it to
    // the first, which the graph refuses or takes as add_face does.
    addVertices(vertexCount);
    for (const auto& t : faces) {
        const VertexHandle a(t[0] + vertexCount), b(t[1] + vertexCount), c(t[2] + vertexCount);
        ASSERT_EQ(appender.addTriangle(a, b, c), expected.add_face(a, b, c));
    }
    addVertices(1);
    const VertexHandle last(2 * vertexCount);
    {
        OmStreamCapture quiet(omerr());
        ASSERT_EQ(appender.addTriangle(VertexHandle(0), VertexHandle(vertexCount), last),
                  expected.add_face(VertexHandle(0), VertexHandle(vertexCount), last));
    }
    expectSameGraph(actual, expected, "grown graph");
}

// A graph handed over with an edge without faces (which add_face never leaves, and whose ends it
// does not see): the appender keeps no wedges there and lets add_face take every triangle, so the
// graph is still the one add_face builds, the edge between the same corners made again included.
TEST(FaceAppenderTest, GraphWithAnEdgeWithoutFacesIsBuiltAsAddFaceBuildsIt)
{
    Graph expected;
    Graph actual;
    for (Graph* graph : {&expected, &actual}) {
        for (int i = 0; i < 6; ++i)
            graph->add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
        graph->new_edge(VertexHandle(0), VertexHandle(1));
    }
    FaceAppender appender(actual);
    for (const Triangle& t : std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 0, 4}, {2, 1, 5}, {4, 5, 1}}) {
        const VertexHandle a(t[0]), b(t[1]), c(t[2]);
        OmStreamCapture quiet(omerr());
        ASSERT_EQ(appender.addTriangle(a, b, c), expected.add_face(a, b, c));
    }
    expectSameGraph(actual, expected, "edge without faces");
}

TEST(FaceAppenderTest, RefusesWhatTheGraphCannotHold)
{
    Graph graph;
    for (int i = 0; i < 3; ++i)
        graph.add_vertex(glm::vec3(static_cast<float>(i), 0, 0));
    FaceAppender appender(graph);
    EXPECT_FALSE(appender.addTriangle(VertexHandle(0), VertexHandle(0), VertexHandle(1)).is_valid())
        << "a repeated corner";
    EXPECT_EQ(graph.n_edges(), 0u);
    EXPECT_TRUE(appender.addTriangle(VertexHandle(0), VertexHandle(1), VertexHandle(2)).is_valid());
    OmStreamCapture errors(omerr());
    EXPECT_FALSE(appender.addTriangle(VertexHandle(0), VertexHandle(1), VertexHandle(2)).is_valid())
        << "the same sides again";
    EXPECT_NE(errors.text().find("complex edge"), std::string::npos) << errors.text();
    EXPECT_EQ(graph.n_faces(), 1u);
}

TEST(FaceAppenderTest, RepairedRealModelConvertsAsTheGraphWouldBuildIt)
{
    // The shared model through a binary STL: merging equal corners joins parts of it that touch,
    // so the graph refuses some faces and re-links fans for others.
    TARN_SKIP_WITHOUT_BENCHY();
    TopologyRepair indexed;
    ASSERT_TRUE(indexed.load(benchyPath(), true));
    TempDir dir;
    writeText(dir.file("benchy.stl"), binaryStl(meshOfSoup(indexed)));
    TopologyRepair soup;
    ASSERT_TRUE(soup.load(dir.file("benchy.stl"), false));
    if (soup.isSingular(manifold_property::vertex))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();

    Graph expected;
    std::string expectedLog;
    {
        OmStreamCapture errors(omerr());
        for (const std::uint32_t point : soup.vertexPoints())
            expected.add_vertex(soup.points()[point]);
        for (const auto& f : soup.faces()) {
            if (f[0] != f[1] && f[1] != f[2] && f[0] != f[2])
                expected.add_face(VertexHandle(int(f[0])), VertexHandle(int(f[1])), VertexHandle(int(f[2])));
        }
        expectedLog = errors.text();
    }
    ASSERT_NE(expectedLog.find("patch re-linking failed"), std::string::npos) << "the model no longer needs re-linking";
    OmStreamCapture errors(omerr());
    const auto actual = soup.toMeshGraph();
    EXPECT_EQ(errors.text(), expectedLog);
    expectSameGraph(*actual, expected, "benchy");
}

} // namespace
} // namespace tarn::test
