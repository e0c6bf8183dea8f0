/*
 * Checks the soup that turns loaded triangles into a mesh graph, from reading files to splitting
 * singular vertices and edges and converting the result. Most tests build a small soup from vertex
 * indices, ask about its edge and vertex incidence, change it and ask again, so answers kept from
 * before a change would show. The load tests compare a loaded soup with one filled face by face,
 * and the random ones compare two ways of getting one answer instead of fixed numbers. Vertices
 * and points are counted apart: a split adds vertices that refer to the same points. The last
 * tests cover the allocator under the tables and its advice on large pages.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <utility>

#include "mesh/MeshOperations.h"
#include "mesh/io/LargeBlockAllocator.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/SoupTestSupport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

using Soup = TopologyRepair;
using Edge = TopologyRepair::Edge;

// Faces given by vertex indices over points 0 .. n-1 (no merging).
Soup soupOf(std::size_t pointCount, const std::vector<TopologyRepair::Face>& faces)
{
    // Points go in before faces because a face names vertices by index. With insert_point nothing
    // merges, so point i, vertex i and index i in the face list all agree.
    Soup soup;
    // The x coordinate is the index itself, so no two points coincide; point 4 is (4, 2, 1), since
    // 16 % 7 = 2 and 4 % 3 = 1.
    for (std::size_t i = 0; i < pointCount; ++i)
        soup.insert_point(glm::vec3(static_cast<float>(i), static_cast<float>(i * i % 7), static_cast<float>(i % 3)));
    for (const auto& face : faces)
        soup.insert_face(face);
    return soup;
}

// A closed tetrahedron over four given vertex indices, wound outwards for the standard corners.
std::vector<TopologyRepair::Face> tetraFaces(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Each of the six edges is run once in each direction, which makes the surface closed and
    // oriented: a to b in the second face, b to a in the first. Tests rely on the face order too,
    // as they reverse face 3, {b, c, d}.
    return {{a, c, b}, {a, b, d}, {a, d, c}, {b, c, d}};
}

// The first list is taken by value and extended, so its faces keep their indices and those of the
// second follow them.
std::vector<TopologyRepair::Face> concat(std::vector<TopologyRepair::Face> a, const std::vector<TopologyRepair::Face>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Loading -------------------------------------------------------------------------------------

TEST(TopologyRepairLoadTest, AsciiStlMergesEqualCornersAndRecordsIncidence)
{
    TempDir dir;
    const std::string path = dir.file("two.stl");
    writeText(path, asciiStl({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}}}));
    Soup soup;
    ASSERT_TRUE(soup.load(path, false));
    EXPECT_EQ(soup.points().size(), 4u);
    EXPECT_EQ(soup.vertexCount(), 4u);
    EXPECT_EQ(soup.faces().size(), 2u);
    // Two triangles have six sides and share one, which leaves five entries.
    EXPECT_EQ(soup.edgeFaces().size(), 5u);
    // Face 0 runs this edge from 1 to 2 and face 1 from 2 to 1. Both stand in one list, so an edge
    // key is found whichever way round it is given.
    EXPECT_EQ(soup.edgeFaces().at(Edge{2, 1}), (TopologyRepair::FaceList{0, 1}));
    EXPECT_EQ(soup.vertexFaces().at(1), (TopologyRepair::FaceList{0, 1}));
}

TEST(TopologyRepairLoadTest, EveryFormatLoadsTheSameTetrahedron)
{
    TempDir dir;
    const TestMesh mesh = tetrahedron();
    // The mixed case of the extensions is deliberate: the choice of reader must ignore it.
    const std::pair<std::string, std::string> files[] = {
        {"a.stl", asciiStl(mesh)}, {"b.STL", binaryStl(mesh)}, {"c.Obj", objText(mesh)},
        {"d.ply", plyBinary(mesh, true)}};
    for (const auto& [name, content] : files) {
        writeText(dir.file(name), content);
        Soup soup;
        ASSERT_TRUE(soup.load(dir.file(name), false)) << name;
        EXPECT_EQ(soup.faces().size(), 4u) << name;
        // An STL repeats the corners of every facet, so the two STL files come out closed only if
        // equal corners were merged into four vertices.
        EXPECT_TRUE(soup.isClosed()) << name;
        EXPECT_TRUE(soup.isOriented()) << name;
        EXPECT_EQ(soup.boundingBox().max, glm::vec3(1, 1, 1)) << name;
    }
}

TEST(TopologyRepairLoadTest, ReaderSelectionByExtension)
{
    TempDir dir;
    // The extension must match in full: a longer one, a shorter one and none at all are refused,
    // and a dot before the last slash belongs to a directory.
    for (const std::string name : {"model.stla", "model", "model.st", "dir.stl/model"}) {
        writeText(dir.file("x") + name, asciiStl(tetrahedron()));
        Soup soup;
        EXPECT_FALSE(soup.load(dir.file("x") + name, false)) << name;
    }
    Soup soup;
    EXPECT_FALSE(soup.load(dir.file("missing.stl"), false));
}

TEST(TopologyRepairLoadTest, ConvertAxesRotatesBeforeMergingAndMeasuring)
{
    TempDir dir;
    const std::string path = dir.file("one.stl");
    writeText(path, asciiStl({{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}, {{0, 1, 2}}}));
    Soup soup;
    ASSERT_TRUE(soup.load(path, true));
    // The conversion maps (x, y, z) to (x, z, -y), so (1, 2, 3) becomes (1, 3, -2). The second
    // corner becomes (4, 6, -5) and sets the far ends of the box below; a box measured before the
    // turn would reach from (0, 0, 0) to (4, 5, 6).
    EXPECT_EQ(soup.points()[0], glm::vec3(1, 3, -2));
    EXPECT_EQ(soup.boundingBox().min, glm::vec3(0, 0, -5));
    EXPECT_EQ(soup.boundingBox().max, glm::vec3(4, 6, 0));
}

TEST(TopologyRepairLoadTest, BrokenFilesFailAndKeepWhatCameBefore)
{
    // How much survives a failed load depends on the format: the STL facet read before the broken
    // one stays in the soup, while OBJ and PLY leave no faces.
    Soup stl;
    EXPECT_FALSE(stl.load(meshDataPath("missing_vertex_line.stl"), false));
    EXPECT_EQ(stl.faces().size(), 1u);
    Soup obj;
    EXPECT_FALSE(obj.load(meshDataPath("index_out_of_range.obj"), false));
    EXPECT_TRUE(obj.faces().empty()) << "the library's warning fails the read before any delivery";
    Soup ply;
    EXPECT_FALSE(ply.load(meshDataPath("wrong_face_count.ply"), false));
    EXPECT_TRUE(ply.faces().empty());
    Soup threeMf;
    // A broken 3MF package is reported by an exception, not by a false return, so callers must be
    // ready for both.
    EXPECT_ANY_THROW(threeMf.load(meshDataPath("missing_model_part.3mf"), false));
}

TEST(TopologyRepairLoadTest, EmptyAsciiStlKeepsTheEmptyBoundingBox)
{
    TempDir dir;
    const std::string path = dir.file("empty.stl");
    // The facet is opened but has no corners; the load still succeeds, with nothing inserted.
    writeText(path, "solid empty\nfacet normal 0 0 1\nendsolid empty\n");
    Soup soup;
    ASSERT_TRUE(soup.load(path, false));
    EXPECT_TRUE(soup.points().empty());
    // The empty box is inside out, with its minimum at the largest float and its maximum at the
    // lowest, so that the first point inserted sets both ends.
    EXPECT_EQ(soup.boundingBox().min.x, std::numeric_limits<float>::max());
    EXPECT_EQ(soup.boundingBox().max.x, -std::numeric_limits<float>::max());
    EXPECT_EQ(soup.toMeshGraph()->n_vertices(), 0u);
}

// A load records the incidences of all its faces in one pass at the end; the result must be what
// inserting the faces one by one gives, down to the direction of each edge key and the order of
// each list. Corners drawn from few positions make shared, singular and repeated edges, faces with
// a repeated corner and fans that touch at a vertex.
TEST(TopologyRepairLoadTest, LoadRecordsIncidenceAsFaceAfterFaceWould)
{
    TempDir dir;
    // The seed is fixed, but how a distribution maps the generator's output is left to the
    // standard library. The checks therefore compare two soups built from the same mesh and never
    // expect particular faces.
    std::mt19937 random(20240617);
    // A failed ASSERT in here returns from the lambda only, so the later rounds still run; the
    // context names the round that failed.
    const auto check = [&dir](const TestMesh& mesh, const std::string& context) {
        // Facets, equal corners merged.
        writeText(dir.file("soup.stl"), mesh.triangles.size() > 1000 ? binaryStl(mesh) : asciiStl(mesh));
        Soup merged;
        ASSERT_TRUE(merged.load(dir.file("soup.stl"), false)) << context;
        Soup mergedByFace;
        for (const auto& t : mesh.triangles)
            mergedByFace.insert_triangle(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]);
        expectSameIncidence(merged, mergedByFace, context + " (stl)");

        // Indexed triangles, taken as they come.
        writeText(dir.file("soup.obj"), objText(mesh));
        // Unlike the STL case, the indices must survive untouched. The reference soup therefore
        // takes its points by insert_point, which does not merge, and its faces by index.
        Soup indexed;
        ASSERT_TRUE(indexed.load(dir.file("soup.obj"), false)) << context;
        Soup indexedByFace;
        for (const glm::vec3& v : mesh.vertices)
            indexedByFace.insert_point(v);
        for (const auto& t : mesh.triangles)
            indexedByFace.insert_face({t[0], t[1], t[2]});
        expectSameIncidence(indexed, indexedByFace, context + " (obj)");
    };
    for (int round = 0; round < 40; ++round) {
        TestMesh mesh;
        for (int i = 0; i <= 10; ++i)
            mesh.vertices.emplace_back(static_cast<float>(i), static_cast<float>(i * i % 7), static_cast<float>(i % 3));
        // The upper bound runs from 5 to 10 over the rounds, and 10 is the last of the eleven
        // points made above. Fewer positions give more repeated edges and corners.
        std::uniform_int_distribution<std::uint32_t> corner(0, 5 + round % 6);
        // Makes 1 to 30 faces: round 35 has 35 % 30 = 5 and so gets six.
        for (int f = 0; f <= round % 30; ++f)
            mesh.triangles.push_back({corner(random), corner(random), corner(random)});
        check(mesh, "round " + std::to_string(round));
    }
    // A large soup, whose two tables are filled side by side.
    TestMesh large;
    // The first two coordinates lay the points out on a grid of 50 by 60, so all positions differ
    // and merging the STL corners cannot join two vertices of the mesh.
    for (int i = 0; i < 3000; ++i)
        large.vertices.emplace_back(static_cast<float>(i % 50), static_cast<float>(i / 50), static_cast<float>(i % 7));
    // The corners of a face lie within 61 consecutive indices. The largest possible index is 2899
    // + 60 = 2959, below the 3000 points, and each base is used ten or eleven times, so edges are
    // shared.
    std::uniform_int_distribution<std::uint32_t> nearby(0, 60);
    for (std::uint32_t f = 0; f < 30000; ++f) {
        const std::uint32_t base = f % 2900;
        large.triangles.push_back({base + nearby(random), base + nearby(random), base + nearby(random)});
    }
    check(large, "large soup");
}

TEST(TopologyRepairLoadTest, LoadIntoASoupWithFacesAppendsTheirIncidence)
{
    TempDir dir;
    writeText(dir.file("tetra.obj"), objText(tetrahedron()));
    Soup soup = soupOf(2, {{0, 1, 0}});
    ASSERT_TRUE(soup.load(dir.file("tetra.obj"), false));
    // The reference starts from the same two points and one face. The file's points become
    // vertices 2 to 5, yet its faces still name 0 to 3, so they attach to the old vertices 0 and
    // 1, whose lists already hold face 0.
    Soup byFace = soupOf(2, {{0, 1, 0}});
    for (const glm::vec3& v : tetrahedron().vertices)
        byFace.insert_point(v);
    // The file's indices are taken as they come.
    for (const auto& t : tetrahedron().triangles)
        byFace.insert_face({t[0], t[1], t[2]});
    expectSameIncidence(soup, byFace, "appended");
}

// A loaded soup answers the import's first questions from its load and fills its tables only when
// something reads or changes them: after any change its answers are those of the same soup built
// face by face and changed the same way.
TEST(TopologyRepairLoadTest, ALoadedSoupAnswersAsOneBuiltFaceByFaceAfterEveryChange)
{
    TempDir dir;
    TestMesh reversed = tetrahedron();
    // Swapping two corners reverses the winding of one face while the surface stays closed, so the
    // soup is not oriented.
    std::swap(reversed.triangles[3][0], reversed.triangles[3][1]);
    TestMesh twoTetrahedra;
    // The second tetrahedron lies on the negative axes and touches the first at vertex 0 alone,
    // which gives that vertex two separate fans.
    twoTetrahedra.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (const auto& face : concat(tetraFaces(0, 1, 2, 3), tetraFaces(0, 4, 5, 6)))
        twoTetrahedra.triangles.push_back({face[0], face[1], face[2]});
    // A named change, run once on the loaded soup and once on the reference. It must depend on
    // nothing but the soup it is given, or the two would differ for a reason of its own.
    struct Change {
        const char* name;
        std::function<void(Soup&)> apply;
    };
    // The turned face is given an edge that it runs along itself, which is the case in which
    // orient swaps corners. Loading again reads model.obj, so that file must still hold the mesh
    // under test; it is rewritten for each mesh, not for each change.
    const std::vector<Change> changes{
        {"nothing", [](Soup&) {}},
        {"a face turned", [](Soup& soup) { soup.orient(0, soup.getEdge(0, 0)); }},
        {"non-oriented edges split", [](Soup& soup) { soup.split_non_oriented_manifold_elements(); }},
        {"non-manifold vertices split", [](Soup& soup) { soup.split_non_manifold_elements(manifold_property::vertex); }},
        {"a vertex cloned", [](Soup& soup) { soup.clone_vertex(0); }},
        {"a face added", [](Soup& soup) { soup.insert_face({0, 2, 1}); }},
        {"a face unmapped", [](Soup& soup) { soup.unmap(1, soup.getEdge(1, 0)); }},
        {"the file loaded again", [&dir](Soup& soup) { ASSERT_TRUE(soup.load(dir.file("model.obj"), false)); }},
    };
    for (const auto& [meshName, mesh] : {std::pair{"tetrahedron", tetrahedron()}, std::pair{"one face reversed", reversed},
                                         std::pair{"two tetrahedra at a vertex", twoTetrahedra}}) {
        writeText(dir.file("model.obj"), objText(mesh));
        for (const Change& change : changes) {
            const std::string context = std::string(meshName) + ", " + change.name;
            // Both soups are made anew for every change, so that no change sees the effect of the
            // one before.
            Soup loaded;
            ASSERT_TRUE(loaded.load(dir.file("model.obj"), false)) << context;
            Soup byFace;
            for (const glm::vec3& v : mesh.vertices)
                byFace.insert_point(v);
            for (const auto& t : mesh.triangles)
                byFace.insert_face({t[0], t[1], t[2]});
            change.apply(loaded);
            change.apply(byFace);
            // The orientation is asked before the incidence is compared, so that with no change
            // made the answer can still come from the load and not from filled tables.
            EXPECT_EQ(loaded.isOriented(), byFace.isOriented()) << context;
            expectSameIncidence(loaded, byFace, context);
        }
    }
}

// Building ------------------------------------------------------------------------------------

TEST(TopologyRepairSoupTest, PointMergingAndBoundingBox)
{
    Soup soup;
    const std::uint32_t a = soup.insert_point_if_unique({0.0f, 0, 0});
    EXPECT_EQ(soup.insert_point_if_unique({-0.0f, 0, 0}), a) << "0 and -0 are one point";
    const float next = std::nextafter(1.0f, 2.0f);
    // The order in which the two arguments are evaluated is not fixed, but the check needs only
    // different indices. Neighbouring floats stay apart, so merging has no tolerance.
    EXPECT_NE(soup.insert_point_if_unique({1, 0, 0}), soup.insert_point_if_unique({next, 0, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to itself, so each of these becomes a point of its own.
    EXPECT_NE(soup.insert_point_if_unique({nan, 0, 0}), soup.insert_point_if_unique({nan, 0, 0}));
    EXPECT_EQ(soup.boundingBox().max, glm::vec3(next, 0, 0)) << "NaN never enters the box";
    // Five points are stored by now: zero, 1, its neighbour and two NaNs. The repeated zero
    // therefore gets index 5 instead of 0.
    EXPECT_EQ(soup.insert_point({0, 0, 0}), 5u) << "insert_point never merges";
}

TEST(TopologyRepairSoupTest, RepeatedCornerIsStoredButRefusedByTheGraph)
{
    Soup soup;
    soup.insert_triangle({0, 0, 0}, {0, 0, 0}, {1, 0, 0});
    soup.insert_triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Face 0 has corners 0, 0, 1 and is listed once for each corner at vertex 0, so it stands
    // there twice. Code that counts the faces at a vertex must allow for this.
    EXPECT_EQ(soup.vertexFaces().at(0), (TopologyRepair::FaceList{0, 0, 1}));
    const auto graph = soup.toMeshGraph();
    EXPECT_EQ(graph->n_faces(), 1u);
    EXPECT_EQ(graph->n_vertices(), 3u);
    EXPECT_TRUE(graph->has_vertex_normals());
}

TEST(TopologyRepairSoupTest, AccessorsAndUnmap)
{
    Soup soup = soupOf(4, {{0, 1, 2}});
    // A vertex that is not in the face gives -1; otherwise the result is its position among the
    // three corners.
    EXPECT_EQ(soup.getFaceVertexIndex(3, 0), -1);
    EXPECT_EQ(soup.getFaceVertexIndex(2, 0), 2);
    // The edge from the last corner wraps round to the first, hence 2 to 0.
    const Edge e = soup.getEdge(0, 2);
    EXPECT_EQ(std::make_pair(e.first, e.second), std::make_pair(2u, 0u));
    // The third argument is a step from the start and wraps too: two on from 1 in {0, 1, 2} is 0.
    // A step of one would give the edge to 2.
    const Edge f = soup.getEdge(0, 1u, 2);
    EXPECT_EQ(std::make_pair(f.first, f.second), std::make_pair(1u, 0u));
    EXPECT_THROW(soup.getEdge(5, 0), std::out_of_range);
    EXPECT_THROW(soup.getEdge(0, 3u, 1), std::out_of_range);

    soup.unmap(0, Edge{1, 0});
    EXPECT_EQ(soup.edgeFaces().count(Edge{0, 1}), 0u) << "an emptied entry is erased";
    // No face has this edge, so there is no entry to remove from; the call must pass without
    // throwing.
    soup.unmap(0, Edge{3, 0});
    EXPECT_FALSE(soup.save("anything.stl", true));
    EXPECT_TRUE(soup.toMeshGraphs().empty());
}

TEST(TopologyRepairSoupTest, CopiesAreIndependent)
{
    Soup original = soupOf(4, tetraFaces(0, 1, 2, 3));
    Soup copy = original;
    copy.clone_vertex(0);
    copy.insert_face({0, 1, 2});
    EXPECT_EQ(original.vertexCount(), 4u);
    EXPECT_EQ(original.faces().size(), 4u);
    // The copy's new face also has this edge, so a table shared between the two would show three
    // faces here.
    EXPECT_EQ(original.edgeFaces().at(Edge{0, 1}).size(), 2u);
    // Self-assignment must keep the contents: the four faces of the tetrahedron and the one added.
    copy = std::as_const(copy);
    EXPECT_EQ(copy.faces().size(), 5u);
    copy.clear();
    EXPECT_TRUE(copy.faces().empty());
    EXPECT_TRUE(copy.edgeFaces().empty());
    EXPECT_EQ(copy.boundingBox().min.x, std::numeric_limits<float>::max());
}

// A soup converted for the last time gives the graph a kept soup gives (vertices, faces with
// their corners, edges), and is left empty: random soups with shared points, repeated corners
// (the faces the graph refuses) and split vertices.
TEST(TopologyRepairSoupTest, ASoupConvertedForTheLastTimeGivesTheSameGraphAndIsLeftEmpty)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<std::uint32_t> corner(0, 7);
        std::vector<TopologyRepair::Face> faces;
        for (int f = 0; f < 2 + round % 12; ++f)
            faces.push_back({corner(random), corner(random), corner(random)});
        Soup soup = soupOf(8, faces);
        // Splitting first gives some vertices a common point, so the conversion must go through
        // the vertex-to-point table and cannot take the points as they stand.
        soup.split_non_manifold_elements(manifold_property::vertex);
        // The copy is taken before the conversion below, which empties its soup. A const soup and
        // an rvalue select the two conversions being compared.
        const Soup kept = soup;
        const auto expected = kept.toMeshGraph();
        const auto actual = std::move(soup).toMeshGraph();
        // The sizes are asserted, not just expected, because the loops below use handles of one
        // graph to read the other.
        ASSERT_EQ(actual->n_vertices(), expected->n_vertices());
        ASSERT_EQ(actual->n_faces(), expected->n_faces());
        EXPECT_EQ(actual->n_edges(), expected->n_edges());
        for (const auto vertex : expected->vertices())
            EXPECT_EQ(actual->point(vertex), expected->point(vertex));
        for (const auto face : expected->faces()) {
            // The corners are compared in order, starting corner included, so a face that was
            // merely rotated would fail.
            std::vector<int> want;
            std::vector<int> got;
            for (const auto vertex : expected->fv_range(face))
                want.push_back(vertex.idx());
            for (const auto vertex : actual->fv_range(face))
                got.push_back(vertex.idx());
            EXPECT_EQ(got, want) << "round " << round;
        }
        EXPECT_EQ(soup.vertexCount(), 0u);
        EXPECT_TRUE(soup.faces().empty());
        EXPECT_TRUE(soup.edgeFaces().empty());
        EXPECT_TRUE(soup.vertexFaces().empty());
        EXPECT_EQ(soup.toMeshGraph()->n_vertices(), 0u) << "the emptied soup is still usable";
    }
}

// A graph large enough for its normals to be computed on two threads has the normals of the one
// update every other mesh gets, to the bit, whether it is made anew or into a mesh's own graph: a
// wavy open grid of 79,202 triangles (normals that differ from face to face, and boundary
// vertices).
TEST(TopologyRepairSoupTest, ALargeGraphHasTheNormalsOfTheCommonUpdate)
{
    constexpr std::uint32_t side = 200;
    Soup soup;
    for (std::uint32_t row = 0; row < side; ++row)
        for (std::uint32_t column = 0; column < side; ++column)
            soup.insert_point(glm::vec3(static_cast<float>(column), std::sin(0.37f * static_cast<float>(column)) *
                                                                         std::cos(0.23f * static_cast<float>(row)),
                                        static_cast<float>(row)));
    for (std::uint32_t row = 0; row + 1 < side; ++row)
        for (std::uint32_t column = 0; column + 1 < side; ++column) {
            // Points were inserted row by row, so row 1, column 2 is index 202. The two triangles
            // of a cell run their common diagonal in opposite directions, which keeps the grid
            // oriented.
            const std::uint32_t corner = row * side + column;
            soup.insert_face({corner, corner + side, corner + 1});
            soup.insert_face({corner + 1, corner + side, corner + side + 1});
        }
    const Soup kept = soup;
    const auto made = std::move(soup).toMeshGraph();
    MeshGraph<float> inPlace;
    // The temporary copy is there to be consumed: it selects the conversion for rvalues and leaves
    // kept as it was.
    Soup(kept).toMeshGraph(inPlace);
    for (MeshGraph<float>* graph : {made.get(), &inPlace}) {
        ASSERT_EQ(graph->n_faces(), 2u * (side - 1) * (side - 1));
        // The normals are copied out before the update below overwrites them in the same graph.
        // Handle indices can serve as positions because no element is ever deleted from it.
        std::vector<MeshGraph<float>::Normal> faceNormals;
        std::vector<MeshGraph<float>::Normal> vertexNormals;
        for (const auto face : graph->faces())
            faceNormals.push_back(graph->normal(face));
        for (const auto vertex : graph->vertices())
            vertexNormals.push_back(graph->normal(vertex));
        MeshOperations<float>::updateNormals(*graph);
        // Differences are counted and checked once, so a failure prints one number instead of a
        // line for each of thousands of elements.
        std::size_t differing = 0;
        for (const auto face : graph->faces())
            differing += graph->normal(face) != faceNormals[static_cast<std::size_t>(face.idx())] ? 1 : 0;
        for (const auto vertex : graph->vertices())
            differing += graph->normal(vertex) != vertexNormals[static_cast<std::size_t>(vertex.idx())] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
}

// Analysis and splitting ----------------------------------------------------------------------

TEST(TopologyRepairAnalysisTest, TetrahedraSharingOneVertex)
{
    Soup soup = soupOf(7, concat(tetraFaces(0, 1, 2, 3), tetraFaces(0, 4, 5, 6)));
    // Every edge has just two faces; only the two fans at vertex 0, three faces each, make the
    // soup singular. That is why the edge question below is answered with no.
    EXPECT_TRUE(soup.isSingular(manifold_property::vertex));
    EXPECT_FALSE(soup.isSingular(manifold_property::edge));
    EXPECT_FALSE(soup.isSingular(manifold_property::none));
    EXPECT_EQ(soup.getSingularVertices(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(soup.isSingularVertex(0, manifold_property::vertex));
    EXPECT_FALSE(soup.isSingularVertex(0, manifold_property::edge)) << "no singular edge at it";
    EXPECT_TRUE(soup.isIsolatedSingularVertex(0));

    // One fan keeps vertex 0 and the other moves to a new vertex, which takes the next index, 7,
    // and refers to the same point.
    EXPECT_EQ(soup.split_non_manifold_elements(manifold_property::vertex), 1u);
    ASSERT_EQ(soup.vertexCount(), 8u);
    EXPECT_EQ(soup.vertexPoints()[7], soup.vertexPoints()[0]);
    EXPECT_EQ(soup.vertexFaces().at(7).size(), 3u);
    EXPECT_FALSE(soup.isSingular(manifold_property::vertex));
    EXPECT_TRUE(soup.getSingularVertices().empty()) << "the cached list was made stale by the split";
    EXPECT_EQ(soup.decomposeMultiSurface(), 2u);
    EXPECT_EQ(soup.toMeshGraph()->n_faces(), 8u);
}

TEST(TopologyRepairAnalysisTest, SingularListAgreesWithTheFloodOfEveryVertex)
{
    // Random soups over few vertices: fans split, joined through singular edges, faces with a
    // repeated corner and faces named twice.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<std::uint32_t> corner(0, 6);
        std::vector<TopologyRepair::Face> faces;
        const int faceCount = 1 + round % 14;
        for (int f = 0; f < faceCount; ++f)
            faces.push_back({corner(random), corner(random), corner(random)});
        Soup soup = soupOf(7, faces);
        // The reference list is built in ascending order, so the list from the soup must be sorted
        // as well and free of duplicates.
        std::vector<std::uint32_t> flooded;
        for (std::uint32_t v = 0; v < soup.vertexCount(); ++v) {
            if (soup.isSingularVertex(v))
                flooded.push_back(v);
        }
        ASSERT_EQ(soup.getSingularVertices(), flooded) << "round " << round;
        EXPECT_EQ(soup.isSingular(manifold_property::vertex), !flooded.empty());
    }
}

TEST(TopologyRepairAnalysisTest, ThreeTrianglesOnOneEdge)
{
    // Faces 0 and 1 run the edge from 0 to 1 and face 2 runs it back. Three faces on one edge make
    // it singular whatever their directions.
    Soup soup = soupOf(5, {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}});
    EXPECT_TRUE(soup.isSingularEdge(Edge{1, 0}));
    EXPECT_EQ(soup.getSingularEdges().size(), 1u);
    // Sorted first, so that the check does not depend on the order in which the list is returned.
    auto pseudo = soup.getPseudoSingularVertices();
    std::sort(pseudo.begin(), pseudo.end());
    EXPECT_EQ(pseudo, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(soup.getSingularVertices(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(soup.isSingularVertex(0, manifold_property::edge));
    EXPECT_FALSE(soup.isIsolatedSingularVertex(0)) << "its faces are linked through the singular edge";

    // The result counts the vertices that were split, 0 and 1, not the copies. One face keeps the
    // originals and the other two get a pair each, so 5 + 4 = 9 vertices over the same five
    // points.
    EXPECT_EQ(soup.split_non_manifold_elements(manifold_property::edge), 2u);
    EXPECT_EQ(soup.vertexCount(), 9u);
    EXPECT_EQ(soup.points().size(), 5u);
    EXPECT_FALSE(soup.isSingular(manifold_property::edge));
    EXPECT_EQ(soup.decomposeMultiSurface(), 3u);
}

TEST(TopologyRepairAnalysisTest, TrianglesRunningTheSameWayAlongAnEdge)
{
    // Both faces run from 0 to 1. The edge has two faces and so is manifold, but neighbours must
    // run a common edge in opposite directions to be oriented.
    Soup soup = soupOf(4, {{0, 1, 2}, {0, 1, 3}});
    EXPECT_FALSE(soup.isOriented());
    EXPECT_EQ(soup.getNonOrientedManifoldEdges().size(), 1u);
    EXPECT_EQ(soup.getNonOrientedEdges().size(), 1u);
    // Vertices 0 and 1 each get one copy, which takes the count from 4 to 6 and leaves the faces
    // with no common edge.
    EXPECT_EQ(soup.split_non_oriented_manifold_elements(), 2u);
    EXPECT_EQ(soup.vertexCount(), 6u);
    EXPECT_TRUE(soup.isOriented());
    EXPECT_EQ(soup.decomposeMultiSurface(), 2u);
}

TEST(TopologyRepairAnalysisTest, ClosedMeshWithOneReversedTriangle)
{
    auto faces = tetraFaces(0, 1, 2, 3);
    std::swap(faces[3][0], faces[3][1]);
    Soup soup = soupOf(4, faces);
    // The turned face now runs each of its three sides the same way as the neighbour there.
    EXPECT_EQ(soup.getNonOrientedManifoldEdges().size(), 3u);
    EXPECT_EQ(soup.split_non_oriented_manifold_elements(), 3u);
    EXPECT_EQ(soup.vertexCount(), 7u);
    EXPECT_TRUE(soup.isOriented());
    EXPECT_TRUE(soup.hasBoundary());
    // Cutting the face loose leaves three boundary edges on the triangle and three around the
    // hole.
    std::size_t boundary = 0;
    for (const auto& [edge, list] : soup.edgeFaces())
        boundary += list.size() == 1 ? 1 : 0;
    EXPECT_EQ(boundary, 6u) << "the loose triangle and the hole it leaves";
    // No face is flipped: the loose triangle keeps its reversed winding over its own vertices.
    const auto& loose = soup.faces()[3];
    // The corners are compared through their points, since the split may have given this face new
    // vertex indices.
    EXPECT_EQ(soup.vertexPoints()[loose[0]], 2u);
    EXPECT_EQ(soup.vertexPoints()[loose[1]], 1u);
}

TEST(TopologyRepairAnalysisTest, SingleTriangleAndEmptySoup)
{
    Soup triangle = soupOf(3, {{0, 1, 2}});
    EXPECT_TRUE(triangle.hasBoundary());
    EXPECT_FALSE(triangle.isClosed());
    EXPECT_TRUE(triangle.isOriented());
    EXPECT_FALSE(triangle.isSingular(manifold_property::vertex));
    EXPECT_TRUE(triangle.isRegular());
    Soup empty;
    // With no edges there is none that lacks a second face, so the empty soup counts as closed.
    EXPECT_TRUE(empty.isClosed());
    EXPECT_TRUE(empty.isOriented());
    EXPECT_EQ(empty.decomposeMultiSurface(), 0u);
}

TEST(TopologyRepairAnalysisTest, UnknownPropertyValues)
{
    Soup soup = soupOf(7, concat(tetraFaces(0, 1, 2, 3), tetraFaces(0, 4, 5, 6)));
    const auto unknown = static_cast<manifold_property>(7);
    // EXPECT_THROW would not look at the message, so the exception is caught by hand; reaching
    // ADD_FAILURE means that nothing was thrown.
    try {
        soup.isSingular(unknown);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Unknown manifold property.");
    }
    EXPECT_THROW(soup.split_non_manifold_elements(unknown), std::logic_error);
    // The calls differ on an unknown value: the question about a single vertex answers from its
    // fans, and repair leaves the soup alone, where the two calls above throw.
    EXPECT_TRUE(soup.isSingularVertex(0, unknown));
    soup.repair(unknown, false);
    EXPECT_EQ(soup.vertexCount(), 7u);
    soup.repair(manifold_property::vertex, true);
    EXPECT_EQ(soup.vertexCount(), 8u);
}

TEST(TopologyRepairAnalysisTest, OrientDirectionAndCompatibility)
{
    Soup soup = soupOf(4, {{0, 1, 2}, {2, 1, 3}});
    // For two corner positions the result is 1 when the second follows the first round the face,
    // -1 when it precedes it and 0 when they are equal. From 0 to 2 is a step back, because 2
    // leads on to 0.
    EXPECT_EQ(Soup::direction(0, 1), 1);
    EXPECT_EQ(Soup::direction(0, 2), -1);
    EXPECT_EQ(Soup::direction(1, 1), 0);
    EXPECT_EQ(soup.direction(Edge{1, 2}, 0), 1);
    EXPECT_EQ(soup.direction(Edge{1, 2}, 1), -1);
    EXPECT_TRUE(soup.hasCompatibleOrientation(0, 1, Edge{1, 2}));
    EXPECT_TRUE(soup.hasCompatibleOrientation(0, 1, Edge{0, 3})) << "endpoints missing";
    // The edge is given as the neighbour runs it, so a face is oriented to it when it runs the
    // edge the other way. Face 1 goes from 2 to 1 and passes.
    EXPECT_TRUE(soup.isOriented(1, Edge{1, 2}));
    soup.orient(1, Edge{1, 2});
    EXPECT_EQ(soup.faces()[1], (TopologyRepair::Face{2, 1, 3})) << "already oriented: unchanged";
    // Face 0 runs from 1 to 2, along the given edge, so it is turned by swapping its first two
    // corners.
    soup.orient(0, Edge{1, 2});
    EXPECT_EQ(soup.faces()[0], (TopologyRepair::Face{1, 0, 2}));
}

TEST(TopologyRepairAnalysisTest, IsolatedVerticesAndNonRegularEntries)
{
    Soup soup = soupOf(5, {{0, 1, 2}});
    EXPECT_EQ(soup.getIsolatedVertices(), (std::vector<std::uint32_t>{3, 4}));
    // Partitioning a vertex without faces creates an empty entry, which is non-regular.
    std::vector<TopologyRepair::FaceList> groups;
    std::unordered_set<std::uint32_t> remaining;
    std::vector<std::uint32_t> stack;
    // The predicate lets every edge through. The three containers are passed in by the caller, and
    // the groups stay empty for a vertex without faces.
    soup.partition_ring(4, groups, remaining, stack, [](const Edge&, const TopologyRepair::FaceList&) { return true; });
    EXPECT_TRUE(groups.empty());
    EXPECT_FALSE(soup.isRegular());
    // Only vertex 4 counts. Vertex 3 has no faces either, but no entry was made for it, so it is
    // not among the non-regular ones.
    EXPECT_EQ(soup.removeNonRegularSimplices(), 1u);
    EXPECT_EQ(soup.vertexPoints()[4], TopologyRepair::removedPoint);
    EXPECT_TRUE(soup.isRegular());
    const auto graph = soup.toMeshGraph();
    // The removed vertex still takes a place in the graph, so the indices of the others hold. It
    // sits at the origin, not at its former position (4, 2, 1).
    EXPECT_EQ(graph->n_vertices(), 5u);
    EXPECT_EQ(graph->point(VertexHandle(4)), glm::vec3(0.0f));
    EXPECT_THROW(soup.clone_vertex(99), std::out_of_range);
}

// Table storage -------------------------------------------------------------------------------

TEST(TopologyRepairStorageTest, SmallAndLargeBlocksHoldTheirElements)
{
    // A small block, a large one below a large page, and sizes over several large pages (the last
    // not a multiple of one).
    for (const std::size_t count : {std::size_t(10), std::size_t(200000), std::size_t(1) << 20, (std::size_t(3) << 20) + 7}) {
        LargeBlockVector<std::uint32_t> values(count);
        // Every element gets a different value, so one lost or misplaced in the copy would show.
        std::iota(values.begin(), values.end(), 0u);
        const LargeBlockVector<std::uint32_t> copy = values;
        ASSERT_EQ(copy.size(), count);
        EXPECT_EQ(copy.back(), count - 1);
        EXPECT_EQ(copy, values);
        // The rule starts at 512 KiB. Ten values take 40 bytes and are exempt; 200,000 take
        // 800,000 bytes and must already be aligned to 2 MiB, though they fill less than one large
        // page.
        if (count * sizeof(std::uint32_t) >= (std::size_t(512) << 10)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % (std::uintptr_t(2) << 20), 0u)
                << "a large block starts on a large page";
        }
    }
}

// The flags of the mapping that holds the address, as /proc/self/smaps lists them ("hg": large
// pages advised, "nh": large pages refused); empty when the system does not list them.
std::vector<std::string> mappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    // Tells whether the lines now being read belong to the mapping that holds the address; each
    // header line sets it anew.
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping starts with a header such as "begin-end" in hexadecimal, followed by lines of
        // named fields. A field name may begin with a hexadecimal digit, so the dash is checked as
        // well. The end address is exclusive.
        if (head >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) {
            // The eight characters of the field name are cut off and the rest is split at white
            // space, one flag to a word.
            std::istringstream words(line.substr(8));
            return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        }
    }
    return {};
}

TEST(TopologyRepairStorageTest, LargePageAdviceEndsWithItsScope)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent large pages on this system";
    // Three large pages' worth on a large page boundary: two whole large pages inside the range.
    constexpr std::size_t large = std::size_t(2) << 20;
    // aligned_alloc is given a size that is a multiple of the alignment. The advised range starts
    // 1 MiB into the block and ends 1 MiB before its end, so neither end is on a large page
    // boundary.
    void* block = std::aligned_alloc(large, 3 * large);
    ASSERT_NE(block, nullptr);
    const auto* inside = static_cast<const char*>(block) + large / 2;
    const auto has = [](const std::vector<std::string>& flags, const char* flag) {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    };
    {
        LargePageAdviceScope scope;
        scope.advise(inside, 2 * large);
        // The address looked up is 2 MiB into the block, the start of a large page that lies
        // wholly inside the advised range. At the unaligned ends the flags could be those of a
        // neighbouring mapping.
        const std::vector<std::string> advised = mappingFlags(inside + large / 2);
        if (advised.empty()) {
            std::free(block);
            GTEST_SKIP() << "the system does not list mapping flags";
        }
        EXPECT_TRUE(has(advised, "hg")) << "the advice holds within the scope";
    }
    // The heap that reuses the range later must not get large pages for it.
    const std::vector<std::string> after = mappingFlags(inside + large / 2);
    EXPECT_FALSE(has(after, "hg"));
    EXPECT_TRUE(has(after, "nh"));
    std::free(block);
}

TEST(TopologyRepairStorageTest, HashTablesGrowAndCopyThroughTheLargeBlockAllocator)
{
    absl::flat_hash_map<std::uint32_t, std::uint64_t, absl::Hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                        LargeBlockAllocator<std::pair<const std::uint32_t, std::uint64_t>>>
        table;
    // The table is not given a size in advance, so it grows many times and moves its entries from
    // small blocks to large ones. The value is three times the key, so 299999 must give 899997 in
    // the copy.
    for (std::uint32_t key = 0; key < 300000; ++key)
        table[key] = std::uint64_t(key) * 3;
    const auto copy = table;
    EXPECT_EQ(copy.size(), 300000u);
    EXPECT_EQ(copy.at(299999), 899997u);
    // A quarter of the largest size, at eight bytes an element, does not fit in size_t. The count
    // has to be refused before it is multiplied, or the product would wrap.
    EXPECT_THROW(LargeBlockAllocator<std::uint64_t>().allocate(std::numeric_limits<std::size_t>::max() / 4),
                 std::bad_array_new_length);
}

} // namespace
} // namespace tarn::test
