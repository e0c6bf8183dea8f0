#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ThreeMfGraphReader.h"
#include "mesh/io/ThreeMfPlainReader.h"
#include "mesh/io/ThreeMfPlainWriter.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::test {
namespace {

using GraphReaderGraph = MeshGraph<float>;

// What OpenMesh's generic importer makes of the package (the stream road of the mesh IO manager):
// the graph the direct reader must give. Nullopt when that road fails or finds no face.
std::optional<GraphReaderGraph> throughGenericImporter(const std::string& package)
{
    GraphReaderGraph graph;
    std::istringstream stream(package);
    if (!_3d::GraphMesh<float>::load(graph, stream, "3mf") || graph.n_faces() == 0)
        return std::nullopt;
    return graph;
}

void expectSameGraph(const GraphReaderGraph& expected, const GraphReaderGraph& actual, const std::string& label)
{
    ASSERT_EQ(expected.n_vertices(), actual.n_vertices()) << label;
    ASSERT_EQ(expected.n_faces(), actual.n_faces()) << label;
    EXPECT_EQ(expected.n_edges(), actual.n_edges()) << label;
    for (std::size_t v = 0; v < expected.n_vertices(); ++v) {
        const VertexHandle vertex(static_cast<int>(v));
        EXPECT_EQ(expected.point(vertex), actual.point(vertex)) << label << ", vertex " << v;
        EXPECT_EQ(expected.normal(vertex), actual.normal(vertex)) << label << ", vertex " << v;
    }
    for (std::size_t f = 0; f < expected.n_faces(); ++f) {
        const FaceHandle face(static_cast<int>(f));
        EXPECT_EQ(faceVertices(expected, face), faceVertices(actual, face)) << label << ", face " << f;
        EXPECT_EQ(expected.normal(face), actual.normal(face)) << label << ", face " << f;
    }
}

std::string oneObjectPackage(const TestMesh& mesh, const std::string& unit = "millimeter")
{
    return threeMfPackage(modelXml(meshObjectXml(1, mesh), "<item objectid=\"1\"/>", unit));
}

// Every package gives the graph the generic importer gives, vertex for vertex and face for face,
// with normals; the plain ones straight from their model part, the others through lib3mf. The
// bytes go once the read succeeded.
TEST(ThreeMfGraphReaderTest, GivesTheGraphOfTheGenericImporter)
{
    // An open box: the cube without its top, as the program's writer writes a graph.
    GraphReaderGraph box;
    const std::vector<glm::vec3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const glm::vec3& corner : corners)
        box.add_vertex(corner);
    const std::vector<std::array<int, 3>> sides = {{0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6},
                                                   {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& side : sides)
        box.add_face(VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]));

    // Three triangles on one edge: the third keeps its place with corners of its own.
    const TestMesh fin{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}};
    const std::string twoObjects = threeMfPackage(
        modelXml(meshObjectXml(1, tetrahedron()) +
                     meshObjectXml(2, TestMesh{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}}}),
                 "<item objectid=\"1\"/><item objectid=\"2\"/>"));
    const std::string plainTetrahedron = oneObjectPackage(tetrahedron());
    std::string withMetadata = modelXml(meshObjectXml(1, tetrahedron()), "<item objectid=\"1\"/>");
    withMetadata.insert(withMetadata.find("<resources>"), "<metadata name=\"Title\">Boat</metadata>");

    const std::vector<std::pair<std::string, std::string>> packages = {
        {"the writer's open box", writePlainThreeMf(box)},
        {"two objects", twoObjects},
        {"three triangles on one edge", oneObjectPackage(fin)},
        {"inches, kept as stored", oneObjectPackage(tetrahedron(), "inch")},
        {"metadata (lib3mf's road)", threeMfPackage(withMetadata)},
    };
    for (const auto& [label, package] : packages) {
        const std::optional<GraphReaderGraph> expected = throughGenericImporter(package);
        ASSERT_TRUE(expected.has_value()) << label;
        std::string bytes = package;
        GraphReaderGraph graph;
        ASSERT_TRUE(readThreeMfGraph(bytes, graph)) << label;
        EXPECT_TRUE(bytes.empty()) << label;
        EXPECT_TRUE(graph.has_vertex_normals()) << label;
        expectSameGraph(*expected, graph, label);
    }
    // The cases show what they claim.
    EXPECT_TRUE(readPlainThreeMf(twoObjects.data(), twoObjects.size()).has_value());
    EXPECT_FALSE(readPlainThreeMf(packages.back().second.data(), packages.back().second.size()).has_value());
    std::string finBytes = oneObjectPackage(fin);
    GraphReaderGraph finGraph;
    ASSERT_TRUE(readThreeMfGraph(finBytes, finGraph));
    EXPECT_EQ(finGraph.n_faces(), 3u);
    EXPECT_EQ(finGraph.n_vertices(), 8u);
}

// A package that cannot be read, or gives no face, fails: the graph is left empty (also when it
// held a mesh before) and the bytes are left as they were, for the caller to keep.
TEST(ThreeMfGraphReaderTest, APackageWithoutFacesFailsAndLeavesTheBytes)
{
    const TestMesh onlyRepeatedCorners{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {2, 1, 2}}};
    const std::vector<std::pair<std::string, std::string>> packages = {
        {"no bytes", ""},
        {"not a zip archive", "PK\x03\x04 this is not really a zip archive"},
        {"a zip archive without a model", zipOfParts({{"readme.txt", "hello"}})},
        {"a model of vertices only", oneObjectPackage(TestMesh{{{0, 0, 0}, {1, 0, 0}}, {}})},
        {"repeated corners (lib3mf refuses them)", oneObjectPackage(onlyRepeatedCorners)},
        {"a cut-off package", oneObjectPackage(tetrahedron()).substr(0, 200)},
    };
    for (const auto& [label, package] : packages) {
        EXPECT_FALSE(throughGenericImporter(package).has_value()) << label;
        GraphReaderGraph graph;
        graph.add_vertex({1, 2, 3});
        std::string bytes = package;
        EXPECT_FALSE(readThreeMfGraph(bytes, graph)) << label;
        EXPECT_EQ(bytes, package) << label;
        EXPECT_EQ(graph.n_vertices(), 0u) << label;
        EXPECT_EQ(graph.n_faces(), 0u) << label;
    }
}

} // namespace
} // namespace tarn::test
