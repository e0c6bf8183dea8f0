#include <sstream>

#include <OpenMesh/Core/IO/IOManager.hh>
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/IO/importer/ImporterT.hh>
#include <OpenMesh/Core/System/omstream.hh>
#include <Model/COM/NMR_DLLInterfaces.h>
#include <gtest/gtest.h>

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
    BOOL hasNext = 0;
    lib3mf::check(NMR::lib3mf_resourceiterator_movenext(objects.get(), &hasNext), objects.get(), "movenext");
    if (!hasNext)
        return "(none)";
    lib3mf::Handle object =
        lib3mf::make("getcurrent", objects.get(), NMR::lib3mf_resourceiterator_getcurrent, objects.get());
    return lib3mf::objectName(object);
}

bool readGraph(IoGraph& graph, std::istream& stream, Options& options)
{
    OpenMesh::IO::ImporterT<IoGraph> importer(graph);
    return OpenMesh::IO::IOManager().read(stream, ".3mf", importer, options);
}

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
    Options options(Options::VertexNormal | Options::VertexColor);
    {
        OmStreamCapture log(omlog());
        ASSERT_TRUE(readGraph(back, bytes, options));
        EXPECT_NE(log.text().find("[3MFReader] : read stream"), std::string::npos);
    }
    EXPECT_TRUE(options.is_empty()) << "the stream form reports no attribute";
    ASSERT_EQ(back.n_vertices(), 4u);
    ASSERT_EQ(back.n_faces(), 4u);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(back.point(VertexHandle(v)), graph->point(VertexHandle(v)));
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(faceVertices(back, FaceHandle(f)), faceVertices(*graph, FaceHandle(f)));

    bytes.clear();
    bytes.seekg(0);
    EXPECT_EQ(firstObjectName(bytes), "") << "written to a stream, the object has no name";
}

TEST(ThreeMfModulesTest, PathFormNamesTheObjectAfterTheFile)
{
    TempDir dir;
    const auto graph = graphOf(tetrahedron());
    const std::string path = dir.file("part.3mf");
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
    EXPECT_EQ(graph.n_vertices(), 7u);
    ASSERT_EQ(graph.n_faces(), 3u);
    const auto last = faceVertices(graph, FaceHandle(2));
    std::vector<int> indices{last[0].idx(), last[1].idx(), last[2].idx()};
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{4, 5, 6}));
}

TEST(ThreeMfModulesTest, WriterOptionChecks)
{
    auto graph = graphOf(tetrahedron());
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
    graph->request_vertex_normals();
    {
        OmStreamCapture errors(omerr());
        EXPECT_FALSE(writeGraph(*graph, bytes, Options(Options::VertexNormal)));
        EXPECT_NE(errors.text().find("[3MFWriter] : VertexNormal not supported by 3MF Writer"), std::string::npos);
    }
    {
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

    std::istringstream garbage("this is not a zip package at all");
    IoGraph none;
    Options plain;
    EXPECT_THROW(readGraph(none, garbage, plain), ELib3MFException);
}

TEST(MeshGraphSaveTest, SavesByExtensionAndRefusesWhatItCannot)
{
    TempDir dir;
    const auto graph = graphOf(tetrahedron());
    MeshLogCapture log;
    EXPECT_FALSE(MeshGraphSave<float>::save(*graph, ""));
    std::ostringstream sink;
    EXPECT_FALSE(MeshGraphSave<float>::save(*graph, sink, ""));
    EXPECT_EQ(log.count("The graph cannot be saved!"), 0);
    EXPECT_FALSE(MeshGraphSave<float>::save(*graph, dir.file("mesh.xyz")));
    EXPECT_EQ(log.count("The graph cannot be saved!"), 1);
    EXPECT_FALSE(MeshGraphSave<float>::save(*graph, dir.file("no/such/folder/mesh.3mf")));

    ASSERT_TRUE(MeshGraphSave<float>::save(*graph, dir.file("mesh.3mf")));
    ASSERT_TRUE(MeshGraphSave<float>::save(*graph, dir.file("mesh.stl")));
    for (const char* name : {"mesh.3mf", "mesh.stl"}) {
        IoGraph back;
        ASSERT_TRUE(OpenMesh::IO::read_mesh(back, dir.file(name))) << name;
        EXPECT_EQ(back.n_faces(), 4u) << name;
    }
    std::ifstream stl(dir.file("mesh.stl"), std::ios::binary);
    EXPECT_EQ(getSTLEncoding(stl), 1) << "written binary";
}

} // namespace
} // namespace tarn::test
