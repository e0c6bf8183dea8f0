/*
 * Drives the 3MF reader and writer through OpenMesh's IO manager, by stream and by path, and
 * checks the graph, the log text and the errors that come back. graphOf turns a TestMesh into a
 * graph, writeGraph and readGraph carry it through a stream, and firstObjectName opens a written
 * package with lib3mf to see what name it holds. Packages written by hand as XML cover build
 * transforms, several objects and deeply nested components. Log messages are read from an
 * OmStreamCapture that must be alive while the call under test runs. The typed suite at the end
 * puts two savers through one and the same test.
 */
#include <sstream>

#include <OpenMesh/Core/IO/IOManager.hh>
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/IO/importer/ImporterT.hh>
#include <OpenMesh/Core/System/omstream.hh>
#include <Model/COM/NMR_DLLInterfaces.h>
#include <gtest/gtest.h>

#include "mesh/MeshOperations.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/MeshGraphExporter.h"
#include "mesh/io/MeshGraphSave.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ThreeMfModules.h"
#include "mesh/io/StlReader.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace tarn::test {
namespace {

using IoGraph = MeshGraph<float>;
using OpenMesh::IO::Options;

// Vertices go in first and in order, so corner index i of the mesh is VertexHandle(i) in the graph
// and add_face finds its corners present. What add_face returns is not looked at; the tests
// compare face counts instead.
std::unique_ptr<IoGraph> graphOf(const TestMesh& mesh)
{
    auto graph = std::make_unique<IoGraph>();
    for (const auto& v : mesh.vertices)
        graph->add_vertex(v);
    for (const auto& t : mesh.triangles)
        graph->add_face(VertexHandle(static_cast<int>(t[0])), VertexHandle(static_cast<int>(t[1])),
                        VertexHandle(static_cast<int>(t[2])));
    return graph;
}

// The name of the first mesh object of a 3MF package.
std::string firstObjectName(std::istream& package)
{
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::readFromStream(lib3mf::queryReader(model, "3mf"), package);
    lib3mf::Handle objects =
        lib3mf::make("getmeshobjects", model.get(), NMR::lib3mf_model_getmeshobjects, model.get());
    // The iterator stands before the first object until it is moved once, so movenext has to come
    // before getcurrent. Without a mesh object hasNext stays 0, and "(none)" keeps that case apart
    // from an object whose name is empty.
    BOOL hasNext = 0;
    lib3mf::check(NMR::lib3mf_resourceiterator_movenext(objects.get(), &hasNext), objects.get(), "movenext");
    if (!hasNext)
        return "(none)";
    lib3mf::Handle object =
        lib3mf::make("getcurrent", objects.get(), NMR::lib3mf_resourceiterator_getcurrent, objects.get());
    return lib3mf::objectName(object);
}

// A stream has no file name, so the extension is passed by hand to choose the module. Options goes
// in and out: the flags set by the caller are a request, and what the reader leaves there is its
// report. A broken package comes out as an ELib3MFException and not as false.
bool readGraph(IoGraph& graph, std::istream& stream, Options& options)
{
    OpenMesh::IO::ImporterT<IoGraph> importer(graph);
    return OpenMesh::IO::IOManager().read(stream, ".3mf", importer, options);
}

// Options is taken by value, so a caller never sees what the writer does to it. The last argument
// is the manager's precision parameter.
bool writeGraph(const IoGraph& graph, std::ostream& stream, Options options)
{
    OpenMesh::IO::ExporterT<IoGraph> exporter(graph);
    return OpenMesh::IO::IOManager().write(stream, ".3mf", exporter, options, 6);
}

TEST(ThreeMfModulesTest, RegisteredUnderTheirExtension)
{
    EXPECT_TRUE(OpenMesh::IO::IOManager().can_read(".3mf"));
    EXPECT_TRUE(OpenMesh::IO::IOManager().can_write(".3mf"));
    EXPECT_EQ(OpenMesh::IO::_3MFReader().get_description(), "3D Manufacturing Format");
    EXPECT_EQ(OpenMesh::IO::_3MFWriter().get_extensions(), "3mf");
    // The test creates no such file, so the answer rests on the path alone: the folder must not
    // disturb it and the upper-case extension must match.
    EXPECT_TRUE(OpenMesh::IO::_3MFReader().can_u_read("dir/part.3MF"));
    IoGraph graph;
    OpenMesh::IO::ExporterT<IoGraph> exporter(graph);
    EXPECT_EQ(OpenMesh::IO::_3MFWriter().binary_size(exporter, Options()), 0u);
}

TEST(ThreeMfModulesTest, StreamRoundTripKeepsVerticesFacesAndOrder)
{
    const auto graph = graphOf(tetrahedron());
    std::stringstream bytes;
    ASSERT_TRUE(writeGraph(*graph, bytes, Options()));

    IoGraph back;
    // Two flags are set beforehand so that the is_empty check below shows that the reader cleared
    // them; with empty options it would pass even if the reader never touched them.
    Options options(Options::VertexNormal | Options::VertexColor);
    {
        OmStreamCapture log(omlog());
        ASSERT_TRUE(readGraph(back, bytes, options));
        EXPECT_NE(log.text().find("[3MFReader] : read stream"), std::string::npos);
    }
    EXPECT_TRUE(options.is_empty()) << "the stream form reports no attribute";
    ASSERT_EQ(back.n_vertices(), 4u);
    ASSERT_EQ(back.n_faces(), 4u);
    // Exact comparison works here because the coordinates are only 0 and 1, which come through the
    // package's decimal text without rounding.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(back.point(VertexHandle(v)), graph->point(VertexHandle(v)));
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(faceVertices(back, FaceHandle(f)), faceVertices(*graph, FaceHandle(f)));

    // Reading can leave state bits set on the stream, and seekg does nothing while failbit is set.
    // So the state is cleared first, then the stream rewound, and lib3mf gets the package from its
    // first byte.
    bytes.clear();
    bytes.seekg(0);
    EXPECT_EQ(firstObjectName(bytes), "") << "written to a stream, the object has no name";
}

TEST(ThreeMfModulesTest, PathFormNamesTheObjectAfterTheFile)
{
    TempDir dir;
    const auto graph = graphOf(tetrahedron());
    const std::string path = dir.file("part.3mf");
    // Here the path does two jobs: its extension selects the writer, and its stem "part" becomes
    // the object's name.
    ASSERT_TRUE(OpenMesh::IO::write_mesh(*graph, path));
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(firstObjectName(file), "part");

    IoGraph back;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(back, path));
    EXPECT_EQ(back.n_faces(), 4u);
}

TEST(ThreeMfModulesTest, TwoObjectsLandInOneMesh)
{
    TempDir dir;
    TestMesh square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}};
    TestMesh triangle{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}}};
    const std::string path = dir.file("two.3mf");
    write3mfPackage(path, modelXml(meshObjectXml(1, square) + meshObjectXml(2, triangle),
                                   "<item objectid=\"1\"/><item objectid=\"2\"/>"));
    IoGraph graph;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(graph, path));
    // The second object's corners are appended after the square's: 4 + 3 = 7 vertices and 2 + 1 =
    // 3 faces, with the triangle's corners 0, 1, 2 shifted by 4 to 4, 5, 6.
    EXPECT_EQ(graph.n_vertices(), 7u);
    ASSERT_EQ(graph.n_faces(), 3u);
    const auto last = faceVertices(graph, FaceHandle(2));
    std::vector<int> indices{last[0].idx(), last[1].idx(), last[2].idx()};
    // Sorted so that the check does not depend on the corner at which the face starts.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{4, 5, 6}));
}

TEST(ThreeMfModulesTest, ReaderTakesEveryMeshObjectAsStoredWhateverTheBuildSays)
{
    // In inches, object 1 placed by a moving build item, object 2 only through a scaling
    // component of object 3, object 4 not in the build at all: every mesh object arrives once,
    // in its stored coordinates.
    TestMesh first{{{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {{0, 1, 2}}};
    TestMesh second{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}}};
    TestMesh spare{{{0, 0, 9}, {1, 0, 9}, {0, 1, 9}}, {{0, 2, 1}}};
    TempDir dir;
    const std::string path = dir.file("placed.3mf");
    write3mfPackage(path, modelXml(meshObjectXml(1, first) + meshObjectXml(2, second) +
                                       "<object id=\"3\" type=\"model\"><components><component objectid=\"2\" "
                                       "transform=\"2 0 0 0 2 0 0 0 2 0 0 7\"/></components></object>" +
                                       meshObjectXml(4, spare),
                                   "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 20 30\"/>"
                                   "<item objectid=\"3\"/><item objectid=\"1\"/>",
                                   "inch"));
    IoGraph graph;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(graph, path));
    std::vector<glm::vec3> points;
    for (const auto vertex : graph.vertices())
        points.push_back(graph.point(vertex));
    // The expected points are those of objects 1, 2 and 4 in file order, nine in all. Had the
    // build been applied, (1, 2, 3) would have moved to (11, 22, 33) and (5, 0, 0) to (10, 0, 7);
    // had object 1 been taken once per item, there would be twelve.
    std::vector<glm::vec3> stored = first.vertices;
    stored.insert(stored.end(), second.vertices.begin(), second.vertices.end());
    stored.insert(stored.end(), spare.vertices.begin(), spare.vertices.end());
    EXPECT_EQ(points, stored);
    ASSERT_EQ(graph.n_faces(), 3u);
    // The spare triangle is face 2 and its vertices follow six others, so its corners 0, 2, 1
    // become 6, 8, 7 and the first one is 6.
    EXPECT_EQ(faceVertices(graph, FaceHandle(2))[0].idx(), 6);
}

TEST(ThreeMfModulesTest, WriterOptionChecks)
{
    auto graph = graphOf(tetrahedron());
    // Needed by the last case, which asks for FaceColor: as the VertexNormal case shows, an
    // attribute the graph lacks makes the write fail.
    graph->request_face_colors();
    std::stringstream bytes;
    {
        OmStreamCapture errors(omerr());
        EXPECT_FALSE(writeGraph(*graph, bytes, Options(Options::FaceNormal)));
        EXPECT_NE(errors.text().find("[3MFWriter] : Warning, FaceNormal not supported by 3MF Writer"),
                  std::string::npos);
    }
    {
        OmStreamCapture errors(omerr());
        EXPECT_FALSE(writeGraph(*graph, bytes, Options(Options::VertexNormal)));
        EXPECT_TRUE(errors.text().empty()) << "a missing attribute fails silently";
    }
    // The same request as before, but now the graph has the attribute. The write still fails, this
    // time with a message, so the two refusals can be told apart.
    graph->request_vertex_normals();
    {
        OmStreamCapture errors(omerr());
        EXPECT_FALSE(writeGraph(*graph, bytes, Options(Options::VertexNormal)));
        EXPECT_NE(errors.text().find("[3MFWriter] : VertexNormal not supported by 3MF Writer"), std::string::npos);
    }
    {
        // This warning goes to omout, not omerr, and does not stop the write.
        OmStreamCapture warnings(omout());
        EXPECT_TRUE(writeGraph(*graph, bytes, Options(Options::FaceColor | Options::Binary)));
        EXPECT_NE(warnings.text().find("[3MFWriter] : Warning, Binary mode requested for 3MF Writer"),
                  std::string::npos);
    }
}

TEST(ThreeMfModulesTest, ReaderBinaryWarningAndBrokenPackage)
{
    const auto graph = graphOf(tetrahedron());
    std::stringstream bytes;
    ASSERT_TRUE(writeGraph(*graph, bytes, Options()));
    IoGraph back;
    Options options(Options::Binary);
    OmStreamCapture warnings(omout());
    EXPECT_TRUE(readGraph(back, bytes, options));
    EXPECT_NE(warnings.text().find("[3MFReader] : Warning, Binary mode requested for 3MF Reader"), std::string::npos);
    EXPECT_EQ(back.n_faces(), 4u);

    // Components that place the object below them twice, 40 deep: refused before lib3mf walks
    // the 2^40 placements, from a stream and from a path.
    TempDir dir;
    const std::string path = dir.file("fanout.3mf");
    // Each level doubles the placements, so 3 levels would give 8 and 40 give 2^40, about 10^12.
    // The package itself stays small; only following the components would be endless work, which
    // is why the refusal has to come first.
    write3mfPackage(path, modelXml(fanOutResources(40), "<item objectid=\"41\"/>"));
    std::ifstream fanOut(path, std::ios::binary);
    IoGraph refused;
    Options none;
    EXPECT_THROW(readGraph(refused, fanOut, none), ELib3MFException);
    EXPECT_THROW(OpenMesh::IO::read_mesh(refused, path), ELib3MFException);

    std::istringstream garbage("this is not a zip package at all");
    IoGraph nothing;
    Options plain;
    EXPECT_THROW(readGraph(nothing, garbage, plain), ELib3MFException);
}

// The general save operation and the one of the render mesh's graph behave alike.
template <typename Saver>
class MeshGraphSaveTest : public ::testing::Test {};

// Gives MeshOperations the two static save forms that the typed test calls through TypeParam, so
// one test body compiles for both savers.
struct OperationsSaver {
    static bool save(const IoGraph& graph, const std::string& path) { return MeshOperations<float>::save(graph, path); }
    static bool save(const IoGraph& graph, std::ostream& stream, const std::string& extension)
    {
        return MeshOperations<float>::save(graph, stream, extension);
    }
};
using MeshGraphSavers = ::testing::Types<OperationsSaver, MeshGraphSave<float>>;
TYPED_TEST_SUITE(MeshGraphSaveTest, MeshGraphSavers);

TYPED_TEST(MeshGraphSaveTest, SavesByExtensionAndRefusesWhatItCannot)
{
    TempDir dir;
    const auto graph = graphOf(tetrahedron());
    MeshLogCapture log;
    EXPECT_FALSE(TypeParam::save(*graph, ""));
    std::ostringstream sink;
    EXPECT_FALSE(TypeParam::save(*graph, sink, ""));
    // The count runs over the whole life of the capture: the two empty names above add nothing,
    // and the unknown extension below takes it from 0 to 1.
    EXPECT_EQ(log.count("The graph cannot be saved!"), 0);
    EXPECT_FALSE(TypeParam::save(*graph, dir.file("mesh.xyz")));
    EXPECT_EQ(log.count("The graph cannot be saved!"), 1);
    EXPECT_FALSE(TypeParam::save(*graph, dir.file("no/such/folder/mesh.3mf")));

    ASSERT_TRUE(TypeParam::save(*graph, dir.file("mesh.3mf")));
    ASSERT_TRUE(TypeParam::save(*graph, dir.file("mesh.stl")));
    for (const char* name : {"mesh.3mf", "mesh.stl"}) {
        IoGraph back;
        ASSERT_TRUE(OpenMesh::IO::read_mesh(back, dir.file(name))) << name;
        // Only faces are counted, because STL stores each triangle with its own corner points and
        // has no shared vertices to compare.
        EXPECT_EQ(back.n_faces(), 4u) << name;
    }
    std::ifstream stl(dir.file("mesh.stl"), std::ios::binary);
    EXPECT_EQ(getSTLEncoding(stl), 1) << "written binary";
    std::stringstream bytes;
    ASSERT_TRUE(TypeParam::save(*graph, bytes, "3mf"));
    IoGraph back;
    Options options;
    ASSERT_TRUE(readGraph(back, bytes, options));
    EXPECT_EQ(back.n_faces(), 4u);
}

} // namespace
} // namespace tarn::test
