#include <filesystem>

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <gtest/gtest.h>

#include "mesh/io/MeshGraphSave.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ModelFileImport.h"
#include "mesh/io/SoupTestSupport.h"
#include "mesh/io/TopologyRepair.h"

namespace tarn::test {
namespace {

constexpr std::size_t benchyTriangles = 225154;

// One load of the shared model for every test of the suite.
class RealModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(benchyPath()))
            return;
        benchy = new TopologyRepair();
        ASSERT_TRUE(benchy->load(benchyPath(), true));
    }
    void SetUp() override { TARN_SKIP_WITHOUT_BENCHY(); }
    static void TearDownTestSuite()
    {
        delete benchy;
        benchy = nullptr;
    }

    static TopologyRepair* benchy;
};

TopologyRepair* RealModelTest::benchy = nullptr;

TEST_F(RealModelTest, BenchyImportsAsAClosedOrientedSolid)
{
    ASSERT_NE(benchy, nullptr);
    EXPECT_EQ(benchy->faces().size(), benchyTriangles);
    TopologyRepair soup = *benchy;
    const bool singular = soup.isSingular(manifold_property::vertex);
    if (singular)
        soup.split_non_manifold_elements(manifold_property::vertex);
    soup.split_non_oriented_manifold_elements();
    const auto graph = soup.toMeshGraph();
    EXPECT_EQ(graph->n_faces(), benchyTriangles);
    EXPECT_TRUE(soup.isOriented());
    // Model files are z-up, the scene is y-up: the hull's height lies along y after import.
    const auto& box = benchy->boundingBox();
    EXPECT_NEAR(box.max.y - box.min.y, 48.0f, 0.5f);
    EXPECT_LT(box.max.z, 1.0f + 16.0f);
}

TEST_F(RealModelTest, LoadedIncidenceIsWhatFaceByFaceInsertionGives)
{
    ASSERT_NE(benchy, nullptr);
    TopologyRepair byFace;
    for (const glm::vec3& point : benchy->points())
        byFace.insert_point(point);
    for (const auto& face : benchy->faces())
        byFace.insert_face(face);
    expectSameIncidence(*benchy, byFace, "benchy");
}

TEST_F(RealModelTest, BenchyRoundTripsThroughTheThreeMfWriter)
{
    ASSERT_NE(benchy, nullptr);
    TempDir dir;
    const auto graph = benchy->toMeshGraph();
    ASSERT_TRUE(MeshGraphSave<float>::save(*graph, dir.file("benchy.3mf")));
    TopologyRepair back;
    ASSERT_TRUE(back.load(dir.file("benchy.3mf"), false));
    EXPECT_EQ(back.faces().size(), graph->n_faces());
    ASSERT_EQ(back.points().size(), benchy->points().size());
    for (std::size_t i = 0; i < back.points().size(); ++i) {
        // Equal up to lib3mf's decimal formatting.
        const glm::vec3 difference = back.points()[i] - benchy->points()[i];
        ASSERT_LT(glm::dot(difference, difference), 1e-8f) << i;
    }

    MeshGraph<float> reread;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(reread, dir.file("benchy.3mf")));
    EXPECT_EQ(reread.n_faces(), graph->n_faces());
}

TEST_F(RealModelTest, BenchyExportedInEveryFormatReadsBackWhole)
{
    ASSERT_NE(benchy, nullptr);
    TempDir dir;
    const TestMesh mesh = meshOfSoup(*benchy);
    const std::pair<std::string, std::string> files[] = {{"benchy_ascii.stl", asciiStl(mesh)},
                                                         {"benchy_binary.stl", binaryStl(mesh)},
                                                         {"benchy.obj", objText(mesh)},
                                                         {"benchy_ascii.ply", plyAscii(mesh)},
                                                         {"benchy_binary.ply", plyBinary(mesh, false)}};
    for (const auto& [name, content] : files) {
        writeText(dir.file(name), content);
        TopologyRepair soup;
        ASSERT_TRUE(soup.load(dir.file(name), false)) << name;
        EXPECT_EQ(soup.faces().size(), benchyTriangles) << name;
        EXPECT_EQ(soup.boundingBox().min, benchy->boundingBox().min) << name;
        EXPECT_EQ(soup.boundingBox().max, benchy->boundingBox().max) << name;
    }
}

// 3DBenchy holds four slivers (eight triangles without area, each pair between two vertices at one
// place): its STL copy, whose facets merge those vertices, imports closed with every face that has
// an area (a split of the vertex that the merge leaves named twice in a sliver's triangles would
// tear the faces round it apart).
TEST_F(RealModelTest, BenchysStlCopyImportsClosedWithEveryFaceThatHasAnArea)
{
    ASSERT_NE(benchy, nullptr);
    const TestMesh mesh = meshOfSoup(*benchy);
    std::size_t withArea = 0;
    for (const auto& t : mesh.triangles) {
        const glm::vec3& a = mesh.vertices[t[0]];
        const glm::vec3& b = mesh.vertices[t[1]];
        const glm::vec3& c = mesh.vertices[t[2]];
        withArea += a != b && b != c && a != c ? 1 : 0;
    }
    ASSERT_LT(withArea, benchyTriangles);
    TempDir dir;
    writeText(dir.file("benchy.stl"), binaryStl(mesh));
    const auto graph = ModelFileImport::load(dir.file("benchy.stl"));
    EXPECT_EQ(graph->n_faces(), withArea);
    std::size_t open = 0;
    for (auto halfedge : graph->halfedges())
        open += graph->is_boundary(halfedge) ? 1 : 0;
    EXPECT_EQ(open, 0u) << "half-edges without a face";
}

} // namespace
} // namespace tarn::test
