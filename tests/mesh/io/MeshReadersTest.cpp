/*
 * Feeds OBJ, PLY and 3MF input to three readers and checks what reaches their callbacks. Each
 * reader is built from the reserve, position and triangle callbacks of one Delivery, so a test
 * reads text or a file and then inspects the recorded reserves, positions and triangles, and often
 * the captured log. A second read within a test needs a fresh Delivery first, or the earlier
 * results would be counted too. OBJ and PLY input that cannot be read makes the read return false,
 * while broken or oversized 3MF packages are expected to throw ELib3MFException.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ObjReader.h"
#include "mesh/io/PlyReader.h"
#include "mesh/io/ThreeMfReader.h"

namespace tarn::test {
namespace {

// Holds what the tests share: helpers that run a reader of the given type, the Delivery its
// callbacks fill, and the log. GoogleTest builds a new fixture for each test, so nothing carries
// over between tests, but both members last through all the reads inside one test.
class MeshReaderTest : public ::testing::Test {
protected:
    template <typename Reader>
    bool readText(const std::string& text)
    {
        Reader reader(delivery.reserve(), delivery.position(), delivery.triangle());
        std::istringstream stream(text);
        return reader.read(stream);
    }

    template <typename Reader>
    bool readFile(const std::string& path)
    {
        // Going through the path puts the file name in front of logged messages, which some tests
        // look for. A PLY read from text is reported under the name "stream" instead.
        Reader reader(delivery.reserve(), delivery.position(), delivery.triangle());
        return reader.readFile(path);
    }

    void expectMesh(const TestMesh& mesh)
    {
        // Vectors are compared element by element with exact float equality, so order matters as
        // well as values, and a test mesh needs coordinates that survive being written as text.
        EXPECT_EQ(delivery.positions, mesh.vertices);
        EXPECT_EQ(delivery.triangles, mesh.triangles);
    }

    Delivery delivery;
    // Unlike delivery, this is not replaced between reads in a test, so loops that expect a count
    // of 1 need a different message for each case.
    MeshLogCapture log;
};

// OBJ -----------------------------------------------------------------------------------------

TEST_F(MeshReaderTest, ObjDeliversEveryPositionAndTriangulatesPolygons)
{
    ASSERT_TRUE(readText<_OBJReader>("# quad and a spare vertex\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 5 5 5\n"
                                     "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4/1/1\n"));
    EXPECT_EQ(delivery.positions.size(), 5u) << "an unused vertex is still delivered";
    ASSERT_EQ(delivery.triangles.size(), 2u);
    ASSERT_EQ(delivery.reserves.size(), 1u);
    // The hint counts the result and not the source lines: five vertices including the spare one,
    // and two triangles for the single quad.
    EXPECT_EQ(delivery.reserves[0], std::make_pair(5u, 2u));
    // Either diagonal is accepted. Splitting along 0-2 gives {0,1,2} and {0,2,3}, splitting along
    // 1-3 gives {0,1,3} and {1,2,3}, and every one of these holds corner 0 or 2.
    for (const auto& triangle : delivery.triangles)
        EXPECT_TRUE(std::find(triangle.begin(), triangle.end(), 0u) != triangle.end() ||
                    std::find(triangle.begin(), triangle.end(), 2u) != triangle.end());
}

TEST_F(MeshReaderTest, ObjShapesAndNegativeIndices)
{
    const TestMesh mesh = tetrahedron();
    // Negative OBJ indices count back from the latest vertex. The tetrahedron has four vertices
    // and the second object adds a fifth, so -1, -2 and -3 become the zero-based 4, 3 and 2,
    // reaching back into the first object.
    ASSERT_TRUE(readText<_OBJReader>("o first\n" + objText(mesh) + "o second\nv 2 2 2\nf -1 -2 -3\n"));
    EXPECT_EQ(delivery.positions.size(), 5u);
    ASSERT_EQ(delivery.triangles.size(), 5u);
    EXPECT_EQ(delivery.triangles[4], (std::array<unsigned int, 3>{4, 3, 2}));
}

TEST_F(MeshReaderTest, ObjIndexBeyondTheVerticesFailsBeforeAnyDelivery)
{
    EXPECT_FALSE(readFile<_OBJReader>(meshDataPath("index_out_of_range.obj")));
    EXPECT_TRUE(delivery.positions.empty());
    EXPECT_TRUE(delivery.triangles.empty());
    EXPECT_EQ(log.count("index_out_of_range.obj: Vertex indices out of bounds"), 1);
}

TEST_F(MeshReaderTest, ObjLibraryWarningsFailTheReadUnlessTheyConcernMaterialsOrGroupNames)
{
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } failures[] = {
        {"face of two corners", vertices + "f 1 2 3\nf 1 2\n", "Degenerated face found"},
        {"quad beyond the vertices", vertices + "f 1 2 3 9\n", "Face with invalid vertex index found"},
        {"normal index beyond the normals", vertices + "vn 0 0 1\nf 1//1 2//1 3//4\n",
         "Vertex normal indices out of bounds"},
    };
    for (const auto& failure : failures) {
        delivery = Delivery{};
        EXPECT_FALSE(readText<_OBJReader>(failure.text)) << failure.name;
        EXPECT_TRUE(delivery.positions.empty()) << failure.name;
        EXPECT_EQ(log.count(failure.message), 1) << failure.name;
    }

    // Materials are never loaded, so every usemtl names an unknown one; that and a group without
    // a name leave the geometry whole: logged, read.
    delivery = Delivery{};
    ASSERT_TRUE(readText<_OBJReader>("mtllib part.mtl\n" + vertices + "g \nusemtl Steel\nf 1 2 3\nf 1 3 4\n"));
    EXPECT_EQ(delivery.triangles.size(), 2u);
    EXPECT_EQ(log.count("material [ 'Steel' ] not found in .mtl"), 1);
    EXPECT_EQ(log.count("Empty group name"), 1);
}

// PLY -----------------------------------------------------------------------------------------

TEST_F(MeshReaderTest, PlyAsciiAndBinaryInBothByteOrders)
{
    const TestMesh mesh = tetrahedron();
    const std::string texts[] = {plyAscii(mesh), plyBinary(mesh, false), plyBinary(mesh, true),
                                 plyBinary(mesh, false, true), plyBinary(mesh, true, true)};
    for (const std::string& text : texts) {
        delivery = Delivery{};
        // The first 60 characters include the format line, which is enough to tell which encoding
        // failed without printing the whole body.
        ASSERT_TRUE(readText<_PLYReader>(text)) << text.substr(0, 60);
        expectMesh(mesh);
        ASSERT_EQ(delivery.reserves.size(), 1u);
        EXPECT_EQ(delivery.reserves[0], std::make_pair(4u, 4u));
    }
}

TEST_F(MeshReaderTest, PlySkipsOtherElementsAndPropertiesOfEveryType)
{
    // The skipped list has 2, 0 and 1 entries in the three rows, so the reader must walk each row
    // to find y and z. Row one reads as red 255, x 0.5, a list of two (7 8), y 1, z 2, a -5, b
    // 65535, giving (0.5, 1, 2). The edge row also has to be consumed before the face row can be
    // found.
    const std::string text = "ply\nformat ascii 1.0\nobj_info made by hand\n"
                             "element vertex 3\nproperty uchar red\nproperty double x\nproperty list int short extra\n"
                             "property double y\nproperty double z\nproperty int8 a\nproperty uint16 b\n"
                             "element edge 1\nproperty int vertex1\nproperty int vertex2\n"
                             "element face 1\nproperty list uint8 uint32 vertex_indices\nproperty float32 quality\n"
                             "end_header\n"
                             "255 0.5 2 7 8 1 2 -5 65535\n1 1 0 0 0 0 0\n2 0 1 9 1 0 -1 6\n"
                             "0 1\n3 2 1 0 0.25\n";
    ASSERT_TRUE(readText<_PLYReader>(text));
    EXPECT_EQ(delivery.positions, (std::vector<glm::vec3>{{0.5f, 1, 2}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(delivery.triangles, (std::vector<std::array<unsigned int, 3>>{{2, 1, 0}}));
}

struct PlyFailure {
    const char* name;
    std::string text;
};

TEST_F(MeshReaderTest, PlyFailuresDeliverNothing)
{
    const TestMesh mesh = tetrahedron();
    std::string quads = plyHeader("ascii", 4, 1) + "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";
    // Coordinates that are all double are read in the test above, so it is the mixture of float
    // and double that is refused here, not the double type itself.
    std::string mixedTypes = "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty double y\n"
                             "property float z\nelement face 0\nproperty list uchar int vertex_indices\nend_header\n"
                             "0 0 0\n";
    // The two lists hold 4 + 2 = 6 indices, exactly as many as two triangles would. A check on the
    // total alone would accept them, so the length of each list has to be checked.
    std::string ragged = plyHeader("ascii", 4, 2) + "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n2 0 1\n";
    // Declares four billion vertices with no body behind them, so the count must be held against
    // the available data.
    std::string hugeCount = plyHeader("binary_little_endian", 4000000000u, 1);
    std::string truncatedBinary = plyBinary(mesh, false);
    // The header still declares the full counts while the last five bytes of the body are gone.
    truncatedBinary.resize(truncatedBinary.size() - 5);
    // Each entry is meant to break one rule. The vertex_index case declares no faces, so the
    // property name alone must cause the refusal. In the case of a value that does not fit, 300
    // stands where the face's list length belongs.
    const PlyFailure failures[] = {
        {"not ply", "plx\nformat ascii 1.0\nend_header\n"},
        {"no elements", "ply\nformat ascii 1.0\nend_header\n"},
        {"no end of header", "ply\nformat ascii 1.0\nelement vertex 0\n"},
        {"unknown type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty half x\nend_header\n0\n"},
        {"face list named vertex_index", plyHeader("ascii", 4, 0, "float", "vertex_index") + "0 0 0\n1 0 0\n0 1 0\n0 0 1\n"},
        {"no face element", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                            "property float z\nend_header\n0 0 0\n"},
        {"coordinates of mixed types", mixedTypes},
        {"quads", quads},
        {"lists of different lengths", ragged},
        {"count beyond the data", hugeCount},
        {"truncated binary body", truncatedBinary},
        {"value that does not fit", plyHeader("ascii", 1, 1) + "0 0 0\n300 0 0 0\n"},
        {"not a number", plyHeader("ascii", 1, 0) + "0 zero 0\n"},
        {"not finite", plyHeader("ascii", 1, 0) + "0 nan 0\n"},
    };
    for (const auto& failure : failures) {
        delivery = Delivery{};
        EXPECT_FALSE(readText<_PLYReader>(failure.text)) << failure.name;
        EXPECT_TRUE(delivery.positions.empty()) << failure.name;
        EXPECT_TRUE(delivery.triangles.empty()) << failure.name;
    }
}

TEST_F(MeshReaderTest, PlyWrongElementCountAndBadIndexAreClearErrors)
{
    EXPECT_FALSE(readFile<_PLYReader>(meshDataPath("wrong_face_count.ply")));
    EXPECT_TRUE(delivery.triangles.empty());
    EXPECT_EQ(log.count("wrong_face_count.ply: PLY element \"face\" entry 2"), 1);

    delivery = Delivery{};
    EXPECT_FALSE(readText<_PLYReader>(plyHeader("ascii", 3, 2) + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 3\n"));
    // Indices are checked while faces are being delivered, so face 0 has already arrived when face
    // 1 fails. A caller must therefore discard what it received when a PLY read returns false.
    // With three vertices the valid indices are 0 to 2.
    EXPECT_EQ(delivery.triangles.size(), 1u);
    EXPECT_EQ(log.count("stream: face 1 refers to vertex 3, but the file has 3 vertices"), 1);

    delivery = Delivery{};
    // A negative index must be refused too, and not wrap round to a large unsigned one.
    EXPECT_FALSE(readText<_PLYReader>(plyHeader("ascii", 3, 1) + "0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"));
    EXPECT_TRUE(delivery.triangles.empty());
}

TEST_F(MeshReaderTest, PlyElementsWithoutPropertiesAreSkippedAndBounded)
{
    // Entries without properties hold no bytes, so the body size cannot bound their count.
    const auto withBare = [](std::uint64_t count) {
        // Puts the bare element ahead of the vertices, then appends the usual header with its
        // first two lines cut off, because the new text already begins with them.
        return "ply\nformat ascii 1.0\nelement padding " + std::to_string(count) + "\n" +
               plyHeader("ascii", 3, 1).substr(std::string("ply\nformat ascii 1.0\n").size()) +
               "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    };
    // The limit is inclusive: exactly this many entries are still read, and one more is refused
    // below.
    ASSERT_TRUE(readText<_PLYReader>(withBare(ply::PlyFile::maxEntriesWithoutProperties)));
    EXPECT_EQ(delivery.triangles.size(), 1u);

    for (const std::uint64_t count : {ply::PlyFile::maxEntriesWithoutProperties + 1, std::uint64_t{4294967295u}}) {
        delivery = Delivery{};
        EXPECT_FALSE(readText<_PLYReader>(withBare(count))) << count;
        EXPECT_TRUE(delivery.positions.empty());
        EXPECT_EQ(log.count("PLY element \"padding\" has no properties but declares " + std::to_string(count)), 1);
    }
}

TEST(PlyTransferTest, ChecksTypeAndSizeBeforeAnyCall)
{
    auto data = std::make_shared<ply::PlyData>();
    data->t = ply::Type::FLOAT64;
    data->count = 1;
    const double values[3] = {1.9, 2.5, 3.0};
    data->buffer.resize(sizeof(values));
    std::memcpy(data->buffer.data(), values, sizeof(values));
    std::vector<std::array<unsigned int, 3>> indices;
    // The extra parentheses keep the commas in the template arguments from being taken as
    // separators of macro arguments. The values 1.9, 2.5 and 3.0 become 1, 2 and 3.
    ASSERT_TRUE((transfer_all<3, std::array<unsigned int, 3>>(
        data, [&](const std::array<unsigned int, 3>& triple) { indices.push_back(triple); })));
    EXPECT_EQ(indices, (std::vector<std::array<unsigned int, 3>>{{1, 2, 3}})) << "truncated toward zero";

    // One entry of three doubles needs 24 bytes and 23 remain. The callback fails the test if it
    // runs, so the size must be checked before the first call.
    data->buffer.pop_back();
    EXPECT_FALSE((transfer_all<3, glm::vec3>(data, [](const glm::vec3&) { FAIL(); })));
    data->t = ply::Type::INVALID;
    EXPECT_FALSE((transfer_all<3, glm::vec3>(data, [](const glm::vec3&) { FAIL(); })));
    data->t = ply::Type::UINT8;
    // No entries and no bytes agree with each other, so with a valid type this succeeds without a
    // call.
    data->count = 0;
    data->buffer.clear();
    EXPECT_TRUE((transfer_all<3, glm::vec3>(data, [](const glm::vec3&) { FAIL(); }))) << "empty is success";
}

// 3MF -----------------------------------------------------------------------------------------

TEST_F(MeshReaderTest, ThreeMfTwoObjectsArriveOffsetWithOwnReserveHints)
{
    TempDir dir;
    TestMesh cube{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                  {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                   {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}}};
    const std::string path = dir.file("two.3mf");
    write3mfPackage(path, modelXml(meshObjectXml(1, cube) + meshObjectXml(2, tetrahedron()),
                                   "<item objectid=\"1\"/><item objectid=\"2\"/>"));
    ASSERT_TRUE(readFile<_3MFReader>(path));
    ASSERT_EQ(delivery.reserves.size(), 2u);
    EXPECT_EQ(delivery.reserves[0], std::make_pair(8u, 12u));
    EXPECT_EQ(delivery.reserves[1], std::make_pair(4u, 4u));
    ASSERT_EQ(delivery.positions.size(), 12u);
    ASSERT_EQ(delivery.triangles.size(), 16u);
    // Triangle 12 is the first after the cube's twelve. The tetrahedron's {0,2,1} is shifted by
    // the cube's eight vertices to {8,10,9}.
    EXPECT_EQ(delivery.triangles[12], (std::array<unsigned int, 3>{8, 10, 9}));
}

TEST_F(MeshReaderTest, ThreeMfBuildItemsArePlacedRepeatedAndScaledToMillimetres)
{
    TempDir dir;
    const std::string path = dir.file("placed.3mf");
    // Item 1: moved by (10, 20, 30). Item 2: the same object mirrored in x. Unit: centimetre.
    write3mfPackage(path, modelXml(meshObjectXml(1, tetrahedron()) + meshObjectXml(5, tetrahedron(), "spare"),
                                   "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 20 30\"/>"
                                   "<item objectid=\"1\" transform=\"-1 0 0 0 1 0 0 0 1 0 0 0\"/>",
                                   "centimeter"));
    ASSERT_TRUE(readFile<_3MFReader>(path));
    ASSERT_EQ(delivery.positions.size(), 8u) << "the repeated item is delivered again";
    // Vertex 1 is (1,0,0). The item moves it to (11,20,30) in centimetres, and the factor of 10 to
    // millimetres applies to the translation as well.
    EXPECT_EQ(delivery.positions[1], glm::vec3(110, 200, 300));
    EXPECT_EQ(delivery.positions[5], glm::vec3(-10, 0, 0));
    ASSERT_EQ(delivery.triangles.size(), 8u);
    EXPECT_EQ(delivery.triangles[0], (std::array<unsigned int, 3>{0, 2, 1}));
    // The second copy starts at vertex 4, so {0,2,1} would become {4,6,5}. Mirroring reverses the
    // winding, and swapping two corners to {4,5,6} makes the face point outwards again.
    EXPECT_EQ(delivery.triangles[4], (std::array<unsigned int, 3>{4, 5, 6})) << "a mirrored copy is turned back out";
    EXPECT_EQ(log.count("\"spare\" is not part of the build and was not imported"), 1);
}

TEST_F(MeshReaderTest, ThreeMfComponentsAreExpandedWithTheirTransforms)
{
    TempDir dir;
    const std::string path = dir.file("components.3mf");
    write3mfPackage(path, modelXml(meshObjectXml(1, tetrahedron()) +
                                       "<object id=\"2\" type=\"model\"><components>"
                                       "<component objectid=\"1\" transform=\"2 0 0 0 2 0 0 0 2 0 0 5\"/>"
                                       "</components></object>",
                                   "<item objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"/>", "inch"));
    ASSERT_TRUE(readFile<_3MFReader>(path));
    ASSERT_EQ(delivery.positions.size(), 4u);
    // The component's transform applies before the item's: the origin goes to (0,0,5), then to
    // (1,0,5), and times 25.4 to (25.4,0,127). In the other order the doubling would also reach
    // the item's shift and x would be 50.8.
    EXPECT_EQ(delivery.positions[0], glm::vec3(25.4f, 0, 127.0f));
    // Vertex 3 at z = 1 is doubled and raised to 2 + 5 = 7 inches, which is 177.8 mm.
    EXPECT_FLOAT_EQ(delivery.positions[3].z, 177.8f);
}

TEST_F(MeshReaderTest, ThreeMfSharedComponentsExpandUpToABoundOnThePlacedGeometry)
{
    TempDir dir;
    const std::string small = dir.file("small.3mf");
    write3mfPackage(small, modelXml(fanOutResources(3), "<item objectid=\"4\"/>"));
    ASSERT_TRUE(readFile<_3MFReader>(small));
    // Three levels give 2^3 = 8 placements, each with its own reserve call, and 8 * 4 = 32
    // positions.
    EXPECT_EQ(delivery.reserves.size(), 8u);
    ASSERT_EQ(delivery.positions.size(), 32u);
    // Copy 7 starts at position 28, so this is its vertex 1, which is (1,0,0) before moves that
    // add up to 30 in x.
    EXPECT_EQ(delivery.positions[4 * 7 + 1], glm::vec3(31, 0, 0)) << "the last copy is moved three times";
    EXPECT_EQ(delivery.triangles.back(), (std::array<unsigned int, 3>{29, 30, 31}));

    // A strip of 100 triangles placed 2^19 times, and a tetrahedron placed 2^40 times: refused
    // before anything is delivered (the second before the package is even read).
    TestMesh strip;
    // Integer halves and remainders make a zigzag of two rows, (0,0), (0,1), (1,0), (1,1) and so
    // on, where each vertex after the second closes one more triangle. Hence 102 vertices for 100
    // triangles.
    for (unsigned int i = 0; i < 102; ++i)
        strip.vertices.emplace_back(static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f);
    for (unsigned int i = 0; i < 100; ++i)
        strip.triangles.push_back({i, i + 1, i + 2});
    // The two cases hit different bounds. 2^19 = 524288 placements stay below the million meshes,
    // but times 100 triangles they exceed 50000000. 2^40 breaks the mesh bound itself and needs a
    // count wider than 32 bits.
    const struct {
        int levels;
        TestMesh mesh;
        std::string message;
    } refusals[] = {
        {19, strip, "3MF build places 52428800 triangles, more than the 50000000 a model may have"},
        {40, tetrahedron(), "3MF build places 1099511627776 meshes, more than the 1000000 a model may have"},
    };
    for (const auto& refusal : refusals) {
        const std::string huge = dir.file("huge.3mf");
        write3mfPackage(huge, modelXml(fanOutResources(refusal.levels, refusal.mesh),
                                       "<item objectid=\"" + std::to_string(refusal.levels + 1) + "\"/>"));
        delivery = Delivery{};
        try {
            readFile<_3MFReader>(huge);
            // Reached when no exception was thrown, whatever the read returned. ADD_FAILURE does
            // not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "a build of 2^" << refusal.levels << " placements was read";
        } catch (const ELib3MFException& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos) << error.what();
        }
        EXPECT_TRUE(delivery.positions.empty());
    }
}

TEST_F(MeshReaderTest, ThreeMfWithoutBuildItemsDeliversEveryMeshObject)
{
    TempDir dir;
    const std::string path = dir.file("nobuild.3mf");
    write3mfPackage(path, modelXml(meshObjectXml(1, tetrahedron()) + meshObjectXml(2, tetrahedron()), ""));
    ASSERT_TRUE(readFile<_3MFReader>(path));
    EXPECT_EQ(delivery.positions.size(), 8u);
    // The second object starts at vertex 4, which turns the tetrahedron's last triangle {1,2,3}
    // into {5,6,7}. With no build list both objects arrive, whereas an object left out of an
    // existing list is skipped with a log message.
    EXPECT_EQ(delivery.triangles.back(), (std::array<unsigned int, 3>{5, 6, 7}));
}

TEST_F(MeshReaderTest, ThreeMfBrokenPackagesThrowLib3mfErrors)
{
    TempDir dir;
    const std::string badIndex = dir.file("badindex.3mf");
    TestMesh broken = tetrahedron();
    // A tetrahedron has vertices 0 to 3, so 7 refers to nothing. The package around it is
    // otherwise built as in the tests that succeed.
    broken.triangles[1] = {0, 1, 7};
    write3mfPackage(badIndex, modelXml(meshObjectXml(1, broken), "<item objectid=\"1\"/>"));
    for (const std::string& path : {meshDataPath("not_a_3mf.3mf"), meshDataPath("missing_model_part.3mf"), badIndex}) {
        delivery = Delivery{};
        try {
            readFile<_3MFReader>(path);
            ADD_FAILURE() << path << " was read";
        } catch (const ELib3MFException& error) {
            EXPECT_NE(error.getErrorCode(), 0u) << path;
            EXPECT_NE(std::string(error.what()).find("lib3mf error"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(delivery.triangles.empty()) << path;
    }
}

} // namespace
} // namespace tarn::test
