/*
 * Checks a mesh built around an editable graph: the vertex arrays it derives, and how it merges,
 * flips, loads, saves, copies and shares that graph. Small helpers build graphs and STL bytes with
 * known numbers, and the tests compare what comes out corner by corner. Writes go through
 * writableGraph() and reads through graph(), the array getters or aabb(), which must show the
 * newest write. shareGraph() hands out the graph itself, so a write made while a share is held
 * must first give the mesh its own copy; a test therefore asks for writableGraph() after it has
 * taken the share.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/LogCapture.h"
#include "render/scene/MeshBytes.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/TopologyRepair.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d::test {
namespace {

using Graph = MeshGraph<float>;
using GraphMeshF = GraphMesh<float>;

// A square of two triangles in the z = 0 plane, facing +z: vertices 0 (0,0,0), 1 (1,0,0),
// 2 (1,1,0), 3 (0,1,0).
Graph square()
{
    // Handles count up from 0 in the order of these calls, and the tests name vertices and faces
    // by those numbers: face 0 is (0, 1, 2) and face 1 is (0, 2, 3), joined along the diagonal
    // 0-2.
    Graph graph;
    const VertexHandle a = graph.add_vertex({0, 0, 0});
    const VertexHandle b = graph.add_vertex({1, 0, 0});
    const VertexHandle c = graph.add_vertex({1, 1, 0});
    const VertexHandle d = graph.add_vertex({0, 1, 0});
    graph.add_face(a, b, c);
    graph.add_face(a, c, d);
    // Comes after both faces are added, because a face normal is computed from the corners of a
    // face that exists.
    graph.update_face_normals();
    return graph;
}

// One right-angled triangle with legs of length 2 in the z = 0 plane. The binary form below holds
// the same triangle, so one set of expectations serves both.
std::string asciiTriangleStl()
{
    return "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 2 0\nendloop\nendfacet\n"
           "endsolid t\n";
}

// Builds the binary layout by hand: 80 header bytes, a 4-byte triangle count, 48 bytes of floats
// and a 2-byte attribute field, 134 bytes in all.
std::string binaryTriangleStl()
{
    // Blanks keep the header from starting with "solid", the word that opens an ASCII file and
    // that readers use to tell the two encodings apart.
    std::string bytes(80, ' ');
    const std::uint32_t count = 1;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    // The normal comes first, then the three corners (0,0,0), (2,0,0) and (0,2,0). They are copied
    // as they lie in memory, which matches the little-endian format on a little-endian host.
    const float values[12] = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0};
    bytes.append(reinterpret_cast<const char*>(values), sizeof(values));
    bytes.append(2, '\0');
    return bytes;
}

// The face's corner indices, turned so that the smallest comes first (the orientation is kept).
std::array<int, 3> cornerIndices(const Graph& graph, FaceHandle face)
{
    const auto corners = faceVertices(graph, face);
    std::array<int, 3> indices{corners[0].idx(), corners[1].idx(), corners[2].idx()};
    // Only rotations are used, never a swap, so a face turned over still compares as different.
    // {11, 12, 10} becomes {12, 10, 11} and then {10, 11, 12}; three corners need at most two
    // turns.
    while (indices[0] > indices[1] || indices[0] > indices[2])
        std::rotate(indices.begin(), indices.begin() + 1, indices.end());
    return indices;
}

// A folder that exists as long as the object does, so it is removed even when a failed ASSERT
// leaves the test early. The process id keeps parallel test processes apart, but two objects alive
// in one process would share the folder, and the first to go would delete the other's files.
class TempFolder {
public:
    TempFolder()
        : mPath(std::filesystem::temp_directory_path() / ("tarn_graphmesh_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() { std::filesystem::remove_all(mPath); }
    // Only joins the path and creates nothing, so a name such as "missing/x.stl" can point into a
    // folder that does not exist.
    std::string file(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// Follows one triangle into the arrays: every face contributes its own three corners, with
// position, colour and normal, and texture coordinates only if the graph has them.
TEST(GraphMeshTest, OneTriangleGivesFlatArrays)
{
    Graph graph;
    // Vertex normals are requested but not computed here; only the face normals are updated below.
    // Each corner must still come out with (0, 0, 1).
    graph.request_vertex_normals();
    {
        // One after another: the order of a call's arguments is unspecified.
        const auto first = graph.add_vertex({0, 0, 0});
        const auto second = graph.add_vertex({1, 0, 0});
        const auto third = graph.add_vertex({0, 1, 0});
        graph.add_face(first, second, third);
    }
    graph.update_face_normals();
    GraphMeshF mesh(graph);
    EXPECT_EQ(mesh.pointCount(), 3u);
    // Three corners of three 4-byte floats each: 3 * 12 = 36 bytes.
    EXPECT_EQ(mesh.vertexData().size(), 36u);
    // The graph has no colours yet, but the array is still filled, with three zero bytes for each
    // corner, and info() reports colours as present.
    EXPECT_EQ(mesh.colourData(), std::vector<std::uint8_t>(9, 0));
    EXPECT_TRUE(mesh.texcrdData().empty());
    const auto normals = vec3s(mesh.normalData());
    ASSERT_EQ(normals.size(), 3u);
    for (const glm::vec3& normal : normals)
        EXPECT_EQ(normal, glm::vec3(0, 0, 1));
    MeshInfo info = mesh.info();
    EXPECT_TRUE(info.colors);
    EXPECT_TRUE(info.normals);
    EXPECT_FALSE(info.texcrds);
    EXPECT_FALSE(info.indexed);
    EXPECT_TRUE(mesh.isValid());

    // Texture coordinates and colours once the graph has them; colours are byte values, rounded
    // and kept within a byte.
    graph.request_vertex_texcoords2D();
    graph.request_vertex_colors();
    // Only vertex 1 gets texture coordinates and only vertices 0 and 2 get colours, so a value
    // that lands on the wrong corner shows.
    graph.set_texcoord2D(VertexHandle(1), {0.5f, 0.25f});
    graph.set_color(VertexHandle(0), {255.0f, 127.6f, -3.0f});
    // Covers the values a plain cast to a byte could not handle: 300 is held at 255 and NaN
    // becomes 0. In the line above, 127.6 rounds to 128 and -3 is held at 0.
    graph.set_color(VertexHandle(2), {300.0f, 0.4f, std::numeric_limits<float>::quiet_NaN()});
    // A new mesh is built because the first one was made before the graph had these properties.
    GraphMeshF textured(graph);
    EXPECT_TRUE(textured.info().texcrds);
    // Two 4-byte floats for each of three corners: 3 * 8 = 24 bytes.
    EXPECT_EQ(textured.texcrdData().size(), 24u);
    EXPECT_EQ(vec2s(textured.texcrdData())[1], glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(textured.colourData(), (std::vector<std::uint8_t>{255, 128, 0, 0, 0, 0, 255, 0, 0}));
    EXPECT_TRUE(textured.isValid());

    // The corners follow each face's orientation.
    const auto points = vec3s(mesh.vertexData());
    // The cross product of (1,0,0) and (0,1,0) is (0,0,1), so its dot product with the normal is
    // 1. Corners listed the other way round would give -1.
    EXPECT_GT(glm::dot(glm::cross(points[1] - points[0], points[2] - points[0]), normals[0]), 0.0f);
}

// Deleting and hiding only mark a face in the graph's status; the arrays have to skip marked
// faces, although the graph still stores them.
TEST(GraphMeshTest, DeletedAndHiddenFacesAreLeftOut)
{
    Graph graph = square();
    graph.request_vertex_normals();
    // The status properties must exist before delete_face() or set_hidden() is used, since that is
    // where the marks are kept.
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    graph.request_halfedge_status();
    // With false, vertices left without a face are not deleted too. Nothing is renumbered, so the
    // remaining face keeps handle 1 below.
    graph.delete_face(FaceHandle(0), false);
    GraphMeshF mesh(graph);
    EXPECT_EQ(mesh.pointCount(), 3u);
    EXPECT_FALSE(mesh.isEmpty());
    const auto points = vec3s(mesh.vertexData());
    ASSERT_EQ(points.size(), 3u);
    // The second corner tells the faces apart: the remaining face (0, 2, 3) has vertex 2 at
    // (1,1,0) there, the deleted one had vertex 1 at (1,0,0).
    EXPECT_EQ(points[1], glm::vec3(1, 1, 0));
    EXPECT_TRUE(mesh.isValid());

    // The arrays were already read above, so the 0 that follows also shows that a write through
    // writableGraph() is not answered from the earlier arrays. A mesh with nothing left to draw is
    // empty but still valid.
    mesh.writableGraph()->status(FaceHandle(1)).set_hidden(true);
    EXPECT_EQ(mesh.pointCount(), 0u);
    EXPECT_TRUE(mesh.isEmpty());
    EXPECT_TRUE(mesh.isValid());
}

// A grid of n by n squares, two triangles each, with colours and texture coordinates per vertex.
Graph colouredGrid(int n)
{
    // Gives (n + 1) * (n + 1) vertices and 2 * n * n faces, so n = 10 makes 121 and 200. n must be
    // at least 1, as the texture coordinates divide by it.
    Graph graph;
    graph.request_vertex_colors();
    graph.request_vertex_texcoords2D();
    graph.request_vertex_normals();
    std::vector<VertexHandle> vertices;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // The height varies between 0, 1 and 2, so neighbouring faces get different normals,
            // which a flat grid would not show.
            const VertexHandle vertex = graph.add_vertex({float(x), float(y), float((x * y) % 3)});
            graph.set_color(vertex, {float(x % 256), float(y % 256), 7.0f});
            graph.set_texcoord2D(vertex, {float(x) / float(n), float(y) / float(n)});
            vertices.push_back(vertex);
        }
    // Vertices are stored row by row, n + 1 to a row. For n = 10, at(3, 2) is entry 2 * 11 + 3 =
    // 25.
    const auto at = [&](int x, int y) { return vertices[static_cast<std::size_t>(y * (n + 1) + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Both triangles of a square run counter-clockwise seen from +z and share the diagonal
            // in opposite directions, as neighbours in the graph must.
            graph.add_face(at(x, y), at(x + 1, y), at(x + 1, y + 1));
            graph.add_face(at(x, y), at(x + 1, y + 1), at(x, y + 1));
        }
    MeshOperations<float>::updateNormals(graph);
    return graph;
}

// A small graph is drawn with its flat arrays; a large one indexed, where every face's corners
// name vertices that hold what the flat arrays give those corners, and no normals.
TEST(GraphMeshTest, ALargeGraphIsDrawnIndexedWithTheValuesOfItsFlatArrays)
{
    // One size on each side of the limit: 10 gives 200 faces and 110 gives 24200.
    for (const int n : {10, 110}) {
        SCOPED_TRACE(n);
        Graph graph = colouredGrid(n);
        graph.request_face_status();
        graph.request_edge_status();
        graph.request_vertex_status();
        graph.request_halfedge_status();
        // A hidden face stays out of both.
        graph.status(FaceHandle(3)).set_hidden(true);
        const GraphMeshF mesh(graph);
        const MeshArrays flat = mesh.arrays();
        const MeshArrays drawn = mesh.renderArrays();
        ASSERT_TRUE(drawn.isValid("GraphMesh"));
        // The limit counts the graph's faces with the hidden one included, and 20000 itself is
        // already large.
        const bool large = 2 * n * n >= 20000;
        EXPECT_EQ(drawn.indexCount != 0, large);
        EXPECT_EQ(drawn.flatFaces, large);
        EXPECT_EQ(bool(mesh.arraysBuilder()), large) << "only a large graph's arrays are built aside";
        if (!large) {
            EXPECT_EQ(drawn.points, flat.points);
            EXPECT_EQ(drawn.normals, flat.normals);
            continue;
        }
        // A vertex is stored once, however many faces use it: 111 * 111 = 12321 points instead of
        // the 72597 corners in the flat arrays.
        EXPECT_EQ(drawn.pointCount, graph.n_vertices());
        // A shared vertex belongs to faces with different normals, so the normal of each face's
        // corner has no single place in the indexed form.
        EXPECT_TRUE(drawn.normals.empty());
        EXPECT_TRUE(drawn.info.indexed);
        EXPECT_FALSE(drawn.info.normals);
        // Each visible face still names three corners: (24200 - 1) * 3 = 72597. The equal counts
        // let the loop below compare corner i of one form with corner i of the other.
        ASSERT_EQ(drawn.indexCount, flat.pointCount);
        const std::vector<unsigned int> indices = uints(drawn.indices);
        const auto points = vec3s(drawn.points);
        const auto flatPoints = vec3s(flat.points);
        const auto texcrds = vec2s(drawn.texcrds);
        const auto flatTexcrds = vec2s(flat.texcrds);
        // Differences are counted and checked once, so a fault in the arrays gives one failure and
        // not tens of thousands.
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const unsigned int v = indices[i];
            mismatches += points[v] != flatPoints[i] || texcrds[v] != flatTexcrds[i];
            for (int c = 0; c < 3; ++c)
                mismatches += drawn.colours[v * 3 + std::size_t(c)] != flat.colours[i * 3 + std::size_t(c)];
        }
        EXPECT_EQ(mismatches, 0u);
        // The builder aside gives the same.
        const MeshArrays aside = mesh.arraysBuilder()();
        EXPECT_EQ(aside.indices, drawn.indices);
        EXPECT_EQ(aside.points, drawn.points);
    }
}

// The appended square must keep its shape and winding while its vertex numbers move up behind
// those already in the target.
TEST(GraphMeshTest, MergingAppendsTransformedGeometry)
{
    GraphMeshF target;
    // The reference stays usable across merge() because no share of the graph is held, so the mesh
    // writes in place and does not change to a copy.
    Graph& base = *target.writableGraph();
    // Ten loose vertices come first, so a merge that forgot to shift the indices would build faces
    // on these. Source vertex 2 becomes 10 + 2 = 12.
    for (int i = 0; i < 10; ++i)
        base.add_vertex(glm::vec3(float(i), 0.0f, 5.0f));
    Transform<float> transform;
    transform.setTranslation({0, 0, 10});
    transform.setScaling({2, 2, 2});
    target.merge(square(), transform);
    ASSERT_EQ(base.n_vertices(), 14u);
    // Scaling comes before translation: (1,1,0) becomes (2,2,0) and then (2,2,10). In the other
    // order z would be 10 * 2 = 20.
    EXPECT_EQ(base.point(VertexHandle(12)), glm::vec3(2, 2, 10));
    ASSERT_EQ(base.n_faces(), 2u);
    EXPECT_EQ(cornerIndices(base, FaceHandle(0)), (std::array<int, 3>{10, 11, 12}));
    EXPECT_EQ(cornerIndices(base, FaceHandle(1)), (std::array<int, 3>{10, 12, 13}));
}

// A source that was not garbage-collected: its deleted and hidden elements stay out, and the
// faces that remain name the vertices they had.
TEST(GraphMeshTest, MergingSkipsDeletedElementsAndRenumbers)
{
    Graph source;
    std::vector<VertexHandle> v;
    // The points i, i * i are all different, so each merged vertex can be traced to its source:
    // (3, 9, 0) can only be vertex 3.
    for (int i = 0; i < 5; ++i)
        v.push_back(source.add_vertex(glm::vec3(float(i), float(i * i), 0.0f)));
    source.add_face(v[0], v[1], v[2]);
    source.add_face(v[2], v[3], v[4]);
    source.request_face_status();
    source.request_edge_status();
    source.request_vertex_status();
    source.request_halfedge_status();
    // Vertex 2 survives because the second face uses it as well.
    source.delete_face(FaceHandle(0), true); // also deletes vertices 0 and 1
    ASSERT_TRUE(source.status(v[0]).deleted());
    // Deleted vertices still count until the graph is garbage-collected, so the merge cannot go by
    // n_vertices() alone.
    ASSERT_EQ(source.n_vertices(), 5u);

    GraphMeshF target;
    target.merge(source, Transform<float>());
    const Graph& merged = *target.graph();
    ASSERT_EQ(merged.n_vertices(), 3u);
    ASSERT_EQ(merged.n_faces(), 1u);
    // Vertices 2, 3 and 4 move down to 0, 1 and 2, and the face that named them must follow.
    EXPECT_EQ(cornerIndices(merged, FaceHandle(0)), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(merged.point(VertexHandle(0)), glm::vec3(2, 4, 0));
    EXPECT_EQ(merged.point(VertexHandle(1)), glm::vec3(3, 9, 0));
    EXPECT_EQ(merged.point(VertexHandle(2)), glm::vec3(4, 16, 0));

    // A live face on a hidden vertex cannot be built and stays out too.
    Graph hidden = square();
    hidden.request_vertex_status();
    // Vertex 3 belongs only to face (0, 2, 3). That face is lost with it, and (0, 1, 2) remains
    // with its three vertices.
    hidden.status(VertexHandle(3)).set_hidden(true);
    GraphMeshF partial;
    partial.merge(hidden, Transform<float>());
    EXPECT_EQ(partial.graph()->n_vertices(), 3u);
    EXPECT_EQ(partial.graph()->n_faces(), 1u);
}

// The flip maps (x, y, z) to (x, -z, y), a quarter turn about the x axis.
TEST(GraphMeshTest, FlippingTurnsYUpIntoZUp)
{
    GraphMeshF mesh(square());
    // Three different values show which coordinate went where and which one changed sign. This
    // write comes before the listener is connected, so it cannot be counted.
    mesh.writableGraph()->point(VertexHandle(2)) = {1, 2, 3};
    int changes = 0;
    mesh.changed.connect([&changes](Mesh<float>*) { ++changes; });
    // Reading the box before the flip makes the later check meaningful: it was 3 then and must be
    // 2 afterwards, the largest former y, not a remembered value.
    const float before = mesh.aabb().max.z;
    mesh.flipInverseZToY();
    EXPECT_EQ(mesh.graph()->point(VertexHandle(2)), glm::vec3(1, -3, 2));
    // One flip signals the change twice; a listener has to cope with the repeat.
    EXPECT_EQ(changes, 2);
    EXPECT_NE(mesh.aabb().max.z, before);
    EXPECT_EQ(mesh.aabb().max.z, 2.0f);
    // Three more quarter turns close the circle: (1,-3,2), (1,-2,-3), (1,3,-2), (1,2,3). Only
    // signs and places change, so the result can be compared exactly.
    for (int i = 0; i < 3; ++i)
        mesh.flipInverseZToY();
    EXPECT_EQ(mesh.graph()->point(VertexHandle(2)), glm::vec3(1, 2, 3));
}

// The encoding is told from the content, as both are loaded under the same type name. The name is
// in capitals here and in small letters in a later test, and both are accepted.
TEST(GraphMeshTest, StlStreamsLoadInEitherEncoding)
{
    for (const std::string& bytes : {asciiTriangleStl(), binaryTriangleStl()}) {
        Graph graph;
        std::istringstream stream(bytes);
        ASSERT_TRUE(GraphMeshF::load(graph, stream, "STL"));
        EXPECT_EQ(graph.n_faces(), 1u);
        EXPECT_EQ(graph.n_vertices(), 3u);
        // STL carries neither colours nor texture coordinates, yet a loaded graph has all three
        // properties, so later code can set them without requesting them.
        EXPECT_TRUE(graph.has_vertex_normals());
        EXPECT_TRUE(graph.has_vertex_colors());
        EXPECT_TRUE(graph.has_vertex_texcoords2D());
        EXPECT_EQ(MeshGraphMeasurements<float>::boundingBox(graph).max, glm::vec3(2, 2, 0));
        EXPECT_EQ(graph.normal(FaceHandle(0)), glm::vec3(0, 0, 1));
    }
}

// Failures come back as false with a log entry in some cases, and the graph's state afterwards
// depends on how far the load got.
TEST(GraphMeshTest, FailedLoadsAndSavesReportFalse)
{
    tarn::test::LogCapture logs;
    Graph graph = square();
    std::istringstream empty("");
    // Without a type the load is refused before the graph is touched, so the square is still
    // there. It does not write the message counted below either.
    EXPECT_FALSE(GraphMeshF::load(graph, empty, ""));
    EXPECT_EQ(graph.n_faces(), 2u);

    // A damaged package is a failed load, not an escaped exception; the graph is left empty.
    std::istringstream damaged("PK\x03\x04 not really a package");
    EXPECT_FALSE(GraphMeshF::load(graph, damaged, "3mf"));
    EXPECT_EQ(graph.n_faces(), 0u);
    EXPECT_EQ(graph.n_vertices(), 0u);
    EXPECT_EQ(logs.count("The graph cannot be loaded!"), 1);

    std::istringstream unknown("whatever");
    EXPECT_FALSE(GraphMeshF::load(graph, unknown, "nosuchformat"));
    EXPECT_EQ(logs.count("The graph cannot be loaded!"), 2);

    TempFolder folder;
    const Graph full = square();
    // Three ways to fail: no name, a folder that is not there and a name without an extension. The
    // message checked after them appears for just one of the three.
    EXPECT_FALSE(GraphMeshF::save(full, ""));
    EXPECT_FALSE(GraphMeshF::save(full, folder.file("missing/x.stl")));
    EXPECT_FALSE(GraphMeshF::save(full, folder.file("out")));
    EXPECT_EQ(logs.count("The graph cannot be saved!"), 1);
    std::ostringstream stream;
    EXPECT_FALSE(GraphMeshF::save(full, stream, ""));
    EXPECT_TRUE(GraphMeshF::save(full, folder.file("square.stl")));
    std::ifstream file(folder.file("square.stl"), std::ios::binary);
    Graph back;
    ASSERT_TRUE(GraphMeshF::load(back, file, "stl"));
    EXPECT_EQ(back.n_faces(), 2u);
}

// A copy takes the geometry but not the listeners or the drawn range, and the cache finds a mesh
// by name only while someone holds it.
TEST(GraphMeshTest, CopiesAndTheNamedCache)
{
    GraphMeshF original(square());
    int changes = 0;
    original.changed.connect([&changes](Mesh<float>*) { ++changes; });
    original.setRange(MeshRange{0, 3});
    (void)original.aabb();
    GraphMeshF copy(original);
    EXPECT_EQ(copy.graph()->n_faces(), 2u);
    EXPECT_NE(copy.graph(), original.graph());
    EXPECT_TRUE(copy.range().isFull());
    // Emits the copy's signal by hand. Had the copy kept the original's connection, the counter
    // would rise. The zero also shows that setRange() signals nothing.
    copy.changed(&copy);
    EXPECT_EQ(changes, 0);

    EXPECT_THROW(AssetManager::get<GraphMeshF>(""), std::invalid_argument);
    auto held = AssetManager::get<GraphMeshF>("GraphMeshTest.gizmo");
    EXPECT_TRUE(held->isEmpty());
    held->writableGraph()->add_vertex({1, 2, 3});
    EXPECT_EQ(AssetManager::get<GraphMeshF>("GraphMeshTest.gizmo"), held);
    // The cache does not own the mesh. Once the last holder lets go, the same name gives a new,
    // empty one, without the vertex added above.
    held.reset();
    EXPECT_EQ(AssetManager::get<GraphMeshF>("GraphMeshTest.gizmo")->graph()->n_vertices(), 0u);

    Graph moved = square();
    const auto taken = AssetManager::create<GraphMeshF>(std::move(moved));
    EXPECT_EQ(taken->pointCount(), 6u);
    // Works because create() returns a mesh already owned by a shared_ptr; on an object without
    // such an owner, shared_from_this() throws.
    EXPECT_EQ(taken->shared_from_this(), taken);
}

// The shared model through the import road into a graph mesh, saved as 3MF and loaded back.
// The points and faces (corner indices) of a graph, for comparing a graph with what it was.
std::pair<std::vector<glm::vec3>, std::vector<std::array<int, 3>>> geometryOf(const Graph& graph)
{
    // The corners are kept in the order faceVertices() gives, not turned as cornerIndices() does,
    // so this also notices a face that merely starts at another corner.
    std::pair<std::vector<glm::vec3>, std::vector<std::array<int, 3>>> geometry;
    for (std::size_t i = 0; i < graph.n_vertices(); ++i)
        geometry.first.push_back(graph.point(VertexHandle(int(i))));
    for (const FaceHandle face : graph.faces()) {
        const auto corners = faceVertices(graph, face);
        geometry.second.push_back({corners[0].idx(), corners[1].idx(), corners[2].idx()});
    }
    return geometry;
}

// Every way of writing a mesh's graph leaves a share taken before it as it was and shows the
// change in the mesh; the mesh copies only while a share is held.
TEST(GraphMeshTest, WritesWhileAShareIsHeldLeaveTheShareAsItWas)
{
    struct Writer {
        const char* name;
        std::function<void(GraphMeshF&)> write;
    };
    // Each entry is one way to change the graph, run on a fresh mesh below. A new way of writing
    // belongs here, so that it is checked against a held share.
    const std::vector<Writer> writers = {
        {"a point moved", [](GraphMeshF& mesh) { mesh.writableGraph()->point(VertexHandle(2)) = {5, 5, 5}; }},
        {"a face added", [](GraphMeshF& mesh) {
             Graph& graph = *mesh.writableGraph();
             // The new face runs along the common edge from 2 to 1, while face 0 runs from 1 to 2.
             // Neighbours must use an edge in opposite directions, or the graph cannot join them.
             graph.add_face(VertexHandle(2), VertexHandle(1), graph.add_vertex({2, 0, 0}));
         }},
        {"a merge", [](GraphMeshF& mesh) { mesh.merge(square(), Transform<float>()); }},
        {"the axes flipped", [](GraphMeshF& mesh) { mesh.flipInverseZToY(); }},
        {"vertex normals requested", [](GraphMeshF& mesh) {
             mesh.writableGraph()->request_vertex_normals();
             mesh.updateNormals();
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        GraphMeshF mesh(square());
        EXPECT_EQ(mesh.writableGraph(), mesh.graph()) << "no share: written in place";
        // Taken by value before the share exists, so it cannot change along with the graph it
        // describes.
        const auto before = geometryOf(*mesh.graph());
        const bool normalsBefore = mesh.graph()->has_vertex_normals();

        std::shared_ptr<const Graph> share = mesh.shareGraph();
        ASSERT_EQ(share.get(), mesh.graph()) << "a share is the graph itself, not a copy";
        EXPECT_TRUE(mesh.graphShared());
        writer.write(mesh);
        // The write had to move the mesh to another graph; the same address would mean that the
        // share was written too.
        EXPECT_NE(mesh.graph(), share.get());
        EXPECT_EQ(geometryOf(*share), before);
        EXPECT_EQ(share->has_vertex_normals(), normalsBefore);
        // Either difference is enough, since requesting vertex normals changes no point and no
        // face.
        EXPECT_TRUE(geometryOf(*mesh.graph()) != before || mesh.graph()->has_vertex_normals() != normalsBefore)
            << "the mesh shows the write";

        // The copy is the mesh's own: further writes go in place, and with the share gone the
        // mesh writes its graph in place again.
        EXPECT_FALSE(mesh.graphShared());
        const Graph* own = mesh.graph();
        EXPECT_EQ(mesh.writableGraph(), own);
        std::shared_ptr<const Graph> second = mesh.shareGraph();
        // The share is gone before the next write, so no copy is needed and the address stays the
        // same.
        second.reset();
        EXPECT_EQ(mesh.writableGraph(), own);
    }

    // Shares outlive their mesh.
    auto mesh = std::make_shared<GraphMeshF>(square());
    std::shared_ptr<const Graph> share = mesh->shareGraph();
    mesh.reset();
    EXPECT_EQ(share->n_faces(), 2u);
    // A mesh made without a graph shares an empty one, not a null pointer.
    EXPECT_EQ(GraphMeshF().shareGraph()->n_faces(), 0u);
}

// A reader on another thread sees the graph it was given, whole, while the GUI thread goes on
// writing (the thread sanitizer build checks the hand-over of every write).
TEST(GraphMeshTest, AShareReadOnAnotherThreadStaysWholeWhileTheMeshIsWritten)
{
    GraphMeshF mesh(square());
    std::shared_ptr<const Graph> share = mesh.shareGraph();
    const auto expected = geometryOf(*share);
    bool whole = true;
    // The share is moved into the thread, so the reader alone keeps the old graph alive and
    // releases it there; the lambda is mutable for that reset. The other two are references and
    // stay valid because the test joins before it ends.
    std::thread reader([share = std::move(share), &expected, &whole]() mutable {
        for (int round = 0; round < 200 && whole; ++round)
            whole = geometryOf(*share) == expected;
        share.reset();
    });
    for (int round = 0; round < 200; ++round) {
        // Asked for anew in every round, since the call is what moves the mesh off the shared
        // graph. A reference taken before the share would point at the graph being read.
        Graph& graph = *mesh.writableGraph();
        for (const VertexHandle vertex : graph.vertices())
            graph.set_point(vertex, graph.point(vertex) + glm::vec3(1.0f));
    }
    // The join must come before whole is read: it is a plain bool written by the reader, and
    // joining is what orders the two accesses.
    reader.join();
    EXPECT_TRUE(whole);
    // Each of the 200 rounds adds 1 to every coordinate of a vertex that began at 0. No write is
    // lost when the mesh changes to its copy.
    EXPECT_EQ(mesh.graph()->point(VertexHandle(0)), glm::vec3(200.0f));
    EXPECT_FALSE(mesh.graphShared());
}

// A full-size run from a model file through repair, graph and arrays, then out to a file and back.
// It is skipped where the model is not installed.
TEST(GraphMeshTest, BenchyRoundTripsThroughThreeMf)
{
    const std::string benchy = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    if (!std::filesystem::exists(benchy))
        GTEST_SKIP() << "shared model not found: " << benchy;
    TopologyRepair soup;
    ASSERT_TRUE(soup.load(benchy, true));
    // The splits run before toMeshGraph(), because a graph of this kind cannot hold faces that
    // meet in a non-manifold way or with clashing orientation.
    if (soup.isSingular(manifold_property::vertex))
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    GraphMeshF mesh(std::move(*soup.toMeshGraph()));
    mesh.writableGraph()->request_vertex_normals();
    mesh.updateNormals();
    EXPECT_EQ(mesh.graph()->n_faces(), 225154u);
    // Three corners a face: 225154 * 3 = 675462. The exact numbers show that neither the repair
    // nor the conversion dropped a face.
    EXPECT_EQ(mesh.pointCount(), 675462u);
    EXPECT_EQ(mesh.vertexData().size(), 675462u * 12);
    EXPECT_TRUE(mesh.isValid());

    TempFolder folder;
    ASSERT_TRUE(GraphMeshF::save(*mesh.graph(), folder.file("benchy.3mf")));
    std::ifstream file(folder.file("benchy.3mf"), std::ios::binary);
    GraphMeshF back;
    ASSERT_TRUE(GraphMeshF::load(*back.writableGraph(), file, "3mf"));
    EXPECT_EQ(back.graph()->n_faces(), 225154u);
    EXPECT_EQ(back.pointCount(), 675462u);
    const AABBox3T<float> box = mesh.aabb();
    const AABBox3T<float> backBox = back.aabb();
    for (int axis = 0; axis < 3; ++axis) {
        // Equal up to the decimal form of the 3MF file.
        EXPECT_NEAR(backBox.min[axis], box.min[axis], 1e-4f);
        EXPECT_NEAR(backBox.max[axis], box.max[axis], 1e-4f);
    }
    EXPECT_TRUE(back.isValid());
}

} // namespace
} // namespace tarn::_3d::test
