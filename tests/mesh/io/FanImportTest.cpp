#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/FanMeshes.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

// A fingerprint of the graph, handle for handle: the counts, every vertex's point and half-edge,
// every half-edge's next half-edge, end vertex and face, every face's half-edge (and so the
// faces' corners in order).
std::uint64_t graphFingerprint(const MeshGraph<float>& graph)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    const auto mixHandle = [&mix](int index) { mix(static_cast<std::uint32_t>(index)); };
    mix(static_cast<std::uint32_t>(graph.n_vertices()));
    mix(static_cast<std::uint32_t>(graph.n_edges()));
    mix(static_cast<std::uint32_t>(graph.n_faces()));
    for (const auto vertex : graph.vertices()) {
        const glm::vec3 point = graph.point(vertex);
        for (int i = 0; i < 3; ++i) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &point[i], sizeof(bits));
            mix(bits);
        }
        mixHandle(graph.halfedge_handle(vertex).idx());
    }
    for (const auto halfedge : graph.halfedges()) {
        mixHandle(graph.next_halfedge_handle(halfedge).idx());
        mixHandle(graph.to_vertex_handle(halfedge).idx());
        mixHandle(graph.face_handle(halfedge).idx());
    }
    for (const auto face : graph.faces())
        mixHandle(graph.halfedge_handle(face).idx());
    return hash;
}

std::size_t boundaryHalfedges(const MeshGraph<float>& graph)
{
    std::size_t count = 0;
    for (const auto halfedge : graph.halfedges())
        count += graph.is_boundary(halfedge) ? 1 : 0;
    return count;
}

// What the import makes of each fan shape of 3,000 triangles, written as an STL (whose merge of
// equal corners gives the slivers their repeated corners): the graph's counts, its open
// half-edges and its fingerprint, handle for handle the graph the import has always built. The
// repaired cases: the slivers are taken out and the cone closes without them (the same graph as
// the cone's); the tips of the eight cones are split into one vertex per cone; every edge of the
// doubled cone has four faces, so every vertex is split into one per face and each face stands
// alone.
TEST(FanImport, EveryFanShapeImportsAsTheSameGraph)
{
    struct Expected {
        FanShape shape;
        std::size_t vertices;
        std::size_t faces;
        std::size_t boundary;
        std::uint64_t fingerprint;
    };
    const std::vector<Expected> table{
        {FanShape::cone, 1502, 3000, 0, 0x9106262efe545ab1ull},
        {FanShape::reversedCone, 1502, 3000, 0, 0x9ed6e7f37c520441ull},
        {FanShape::shuffledCone, 1502, 3000, 0, 0xe895913deda850feull},
        {FanShape::evenThenOddCone, 1502, 3000, 0, 0xfd2ecb71315b0759ull},
        {FanShape::coneWithSlivers, 1502, 3000, 0, 0x9106262efe545ab1ull},
        {FanShape::twoConesTipToTip, 1504, 3000, 0, 0x0bf7974617336aacull},
        {FanShape::conesTipToTip, 1512, 2992, 0, 0x2d5e8f6da02170f9ull},
        {FanShape::doubledCone, 9000, 3000, 9000, 0x774bc71299fecb7full},
    };
    TempDir dir;
    for (const Expected& expected : table) {
        const std::string name = fanShapeName(expected.shape);
        SCOPED_TRACE(name);
        const std::string path = dir.file(name + ".stl");
        writeText(path, binaryStl(fanMesh(expected.shape, 3000)));
        const auto graph = ModelFileImport::load(path);
        EXPECT_EQ(graph->n_vertices(), expected.vertices);
        EXPECT_EQ(graph->n_faces(), expected.faces);
        EXPECT_EQ(boundaryHalfedges(*graph), expected.boundary);
        EXPECT_EQ(graphFingerprint(*graph), expected.fingerprint);
    }
}

// A mesh's faces round each edge, by the points of their corners (which every order of the same
// triangles shares, whatever indices the file's vertices get): per edge, its ends and the faces on
// it, each face's corners in order from its least point.
using Point = std::array<float, 3>;
using Corners = std::array<Point, 3>;
std::map<std::pair<Point, Point>, std::vector<Corners>> facesRoundEachEdge(const MeshGraph<float>& graph)
{
    const auto pointOf = [&graph](VertexHandle vertex) {
        const glm::vec3 p = graph.point(vertex);
        return Point{p.x, p.y, p.z};
    };
    std::map<std::pair<Point, Point>, std::vector<Corners>> edges;
    for (const auto face : graph.faces()) {
        Corners corners{};
        int k = 0;
        for (const auto vertex : graph.fv_range(face))
            corners[static_cast<std::size_t>(k++)] = pointOf(vertex);
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        for (std::size_t i = 0; i < 3; ++i) {
            const Point& a = corners[i];
            const Point& b = corners[(i + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(corners);
        }
    }
    for (auto& [edge, faces] : edges)
        std::sort(faces.begin(), faces.end());
    return edges;
}

// Whether the graph is closed and every vertex of it manifold: no boundary, one fan round each
// vertex, two faces on each edge.
void expectClosedManifold(const MeshGraph<float>& graph)
{
    EXPECT_EQ(boundaryHalfedges(graph), 0u);
    std::size_t nonManifold = 0;
    for (const auto vertex : graph.vertices())
        nonManifold += graph.is_manifold(vertex) && !graph.is_boundary(vertex) ? 0 : 1;
    EXPECT_EQ(nonManifold, 0u);
    for (const auto edge : graph.edges()) {
        ASSERT_TRUE(graph.face_handle(graph.halfedge_handle(edge, 0)).is_valid());
        ASSERT_TRUE(graph.face_handle(graph.halfedge_handle(edge, 1)).is_valid());
    }
}

// The cone's triangles in any order (round the fans, the other way round, shuffled, every second
// one first, with slivers at the apex) import as the same closed cone as in fan order: its
// counts, closed with every vertex manifold (Euler characteristic 2), and on every edge the same
// two faces. Two cones tip to tip import as two closed cones whose shared apex is split in two.
TEST(FanImport, EveryOrderOfTheConeImportsAsTheSameClosedCone)
{
    TempDir dir;
    const auto import = [&dir](FanShape shape) {
        const std::string path = dir.file(fanShapeName(shape) + ".stl");
        writeText(path, binaryStl(fanMesh(shape, 3000)));
        return ModelFileImport::load(path);
    };
    const auto reference = import(FanShape::cone);
    ASSERT_EQ(reference->n_faces(), 3000u);
    ASSERT_EQ(reference->n_vertices(), 1502u);
    EXPECT_EQ(reference->n_edges(), 4500u);
    expectClosedManifold(*reference);
    const auto referenceEdges = facesRoundEachEdge(*reference);
    ASSERT_EQ(referenceEdges.size(), 4500u);
    for (const auto& [edge, faces] : referenceEdges)
        ASSERT_EQ(faces.size(), 2u);

    for (const FanShape shape : {FanShape::reversedCone, FanShape::shuffledCone, FanShape::evenThenOddCone,
                                 FanShape::coneWithSlivers}) {
        SCOPED_TRACE(fanShapeName(shape));
        const auto graph = import(shape);
        EXPECT_EQ(graph->n_faces(), 3000u);
        EXPECT_EQ(graph->n_vertices(), 1502u);
        EXPECT_EQ(graph->n_edges(), 4500u);
        expectClosedManifold(*graph);
        EXPECT_TRUE(facesRoundEachEdge(*graph) == referenceEdges) << "an edge with other faces";
    }

    const auto twoCones = import(FanShape::twoConesTipToTip);
    EXPECT_EQ(twoCones->n_faces(), 3000u);
    EXPECT_EQ(twoCones->n_vertices(), 2u * 752u);
    EXPECT_EQ(twoCones->n_edges(), 4500u);
    expectClosedManifold(*twoCones);
    const auto twoConesEdges = facesRoundEachEdge(*twoCones);
    EXPECT_EQ(twoConesEdges.size(), 4500u);
    for (const auto& [edge, faces] : twoConesEdges)
        EXPECT_EQ(faces.size(), 2u);
}

// Taking out the slivers at the apex leaves the tables that unmapping them face after face leaves:
// the same faces at every edge and vertex, in the same order, and the same singular vertices.
TEST(FanImport, TakingOutTheSliversAtTheApexLeavesTheTablesOfTheirUnmapping)
{
    TempDir dir;
    const std::string path = dir.file("slivers.stl");
    writeText(path, binaryStl(fanMesh(FanShape::coneWithSlivers, 3000)));
    TopologyRepair removed;
    TopologyRepair unmapped;
    ASSERT_TRUE(removed.load(path, true));
    ASSERT_TRUE(unmapped.load(path, true));
    const std::vector<std::uint32_t> slivers = removed.facesWithRepeatedCorners();
    ASSERT_EQ(slivers.size(), 1500u);
    removed.removeFaces(slivers);
    for (const std::uint32_t f : slivers) {
        const TopologyRepair::Face corners = unmapped.faces()[f];
        for (int i = 0; i < 3; ++i) {
            unmapped.unmap(f, TopologyRepair::Edge{corners[i], corners[(i + 1) % 3]});
            unmapped.unmap(f, corners[i]);
        }
    }
    for (const std::uint32_t f : slivers)
        EXPECT_EQ(removed.faces()[f][0], TopologyRepair::removedPoint);
    ASSERT_EQ(removed.edgeFaces().size(), unmapped.edgeFaces().size());
    for (const auto& [edge, faces] : unmapped.edgeFaces()) {
        const auto entry = removed.edgeFaces().find(edge);
        ASSERT_NE(entry, removed.edgeFaces().end()) << edge.first << "-" << edge.second;
        EXPECT_EQ(entry->second, faces) << edge.first << "-" << edge.second;
    }
    ASSERT_EQ(removed.vertexFaces().size(), unmapped.vertexFaces().size());
    for (const auto& [vertex, faces] : unmapped.vertexFaces()) {
        const auto entry = removed.vertexFaces().find(vertex);
        ASSERT_NE(entry, removed.vertexFaces().end()) << vertex;
        EXPECT_EQ(entry->second, faces) << vertex;
    }
    EXPECT_EQ(removed.getSingularVertices(), std::vector<std::uint32_t>{});
    EXPECT_EQ(removed.getSingularVertices(), unmapped.getSingularVertices());
}

} // namespace
} // namespace tarn::test
