#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TraysTestSupport.h"
#include "mesh/io/AssetLoader.h"
#include "render/scene/AssetCategories.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::test {
namespace {

using _3d::GraphMesh;
using _3d::Image;

// Counts the reads of shared assets: a loaded image or mesh announces its new content.
struct Reads {
    int count = 0;
    void onImage(Image*) { ++count; }
    void onMesh(_3d::Mesh<float>*) { ++count; }
};

// The built-in catalogue with a category of its own for these tests: an existing and a missing
// image, meshes as an array, and a kind whose second entry is not a text.
class AssetCategories : public ::testing::Test {
protected:
    void SetUp() override
    {
        AssetLoader& loader = AssetLoader::getLoader();
        if (loader.catalogue().is_null())
            loader.loadAssetCatalogue();
        loader.catalogue()["TrayTests"] = {
            {"images", {{"present", "assets/printer/matcap.dds"}, {"missing", "assets/printer/no_such_image.dds"}}},
            {"meshes", {"assets/printer/origin_arrow.ply"}},
            {"broken", {{"a", "assets/printer/side_logo.dds"}, {"b", 5}, {"c", "assets/printer/matcap.dds"}}}};
        unloadAll();
    }
    void TearDown() override
    {
        unloadAll();
        AssetLoader::getLoader().catalogue().erase("TrayTests");
    }
    static void unloadAll()
    {
        for (const char* category : {"Printer", "TrayTests"}) {
            AssetLoader::unloadAllAssetsByCategory<Image>(category, "");
            AssetLoader::unloadAllAssetsByCategory<GraphMesh<float>>(category, "");
        }
    }
};

TEST_F(AssetCategories, ACategoryIsReadOnceAndEachAssetTypeHasItsOwnCache)
{
    const std::shared_ptr<GraphMesh<float>> arrow = AssetManager::get<GraphMesh<float>>("Printer_originMesh");
    const std::shared_ptr<Image> matCap = AssetManager::get<Image>("MatCap");
    Reads reads;
    arrow->changed.connect<&Reads::onMesh>(&reads);
    matCap->changed().connect<&Reads::onImage>(&reads);

    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<GraphMesh<float>>("Printer", "meshes"));
    EXPECT_EQ(reads.count, 1);
    EXPECT_EQ(arrow->graph()->n_faces(), 96u);
    // The print head of the G-code page is the category's other mesh: a closed nozzle cone under
    // a block, its tip at the origin.
    const std::shared_ptr<GraphMesh<float>> head = AssetManager::get<GraphMesh<float>>("Printer_extruderMesh");
    EXPECT_EQ(AssetLoader::assetsOfCategory<GraphMesh<float>>("Printer"),
              (std::vector<std::shared_ptr<GraphMesh<float>>>{head, arrow}));
    ASSERT_NE(head->graph(), nullptr);
    EXPECT_EQ(head->graph()->n_faces(), 84u);
    EXPECT_FLOAT_EQ(head->aabb().min.y, 0.0f);
    EXPECT_GT(head->aabb().max.y, 10.0f);
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<GraphMesh<float>>("Printer", "meshes"));
    EXPECT_EQ(reads.count, 1);

    // The images of the same category are another cache: they load now, once.
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("Printer", "images"));
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("Printer", "images"));
    EXPECT_EQ(reads.count, 2);
    const auto images = AssetLoader::assetsOfCategory<Image>("Printer");
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0], matCap);
    EXPECT_EQ(images[1], AssetManager::get<Image>("Printer_bottomLogo"));
    EXPECT_EQ(images[2], AssetManager::get<Image>("Printer_sideLogo"));
    for (const auto& image : images)
        EXPECT_TRUE(image->isValid());
    EXPECT_EQ(matCap->width(), 64u);
    EXPECT_EQ(images[2]->width(), 256u);
    EXPECT_EQ(images[2]->height(), 64u);

    arrow->changed.disconnect<&Reads::onMesh>(&reads);
    matCap->changed().disconnect<&Reads::onImage>(&reads);
}

// The arrow of the axis display points along its own +z axis, from the origin.
TEST_F(AssetCategories, TheArrowMeshPointsAlongPlusZ)
{
    ASSERT_TRUE(AssetLoader::loadAllAssetsByCategory<GraphMesh<float>>("Printer", "meshes"));
    const auto arrow = AssetManager::get<GraphMesh<float>>("Printer_originMesh");
    const AABBox3T<float>& bounds = arrow->aabb();
    EXPECT_FLOAT_EQ(bounds.min.z, 0.0f);
    EXPECT_FLOAT_EQ(bounds.max.z, 10.0f);
    EXPECT_LT(bounds.max.x - bounds.min.x, 2.0f);
    EXPECT_LT(bounds.max.y - bounds.min.y, 2.0f);
}

TEST_F(AssetCategories, AKindTheCatalogueLacksLoadsNothingAndAnswersTrue)
{
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "sounds"));
    EXPECT_TRUE(AssetLoader::assetsOfCategory<Image>("TrayTests").empty());
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("NoSuchCategory", "images"));
    EXPECT_TRUE(AssetLoader::assetsOfCategory<Image>("NoSuchCategory").empty());
    AssetLoader::unloadAllAssetsByCategory<Image>("NoSuchCategory", "");
}

TEST_F(AssetCategories, AMissingEntryAnswersFalseAndLeavesAnEmptyListedAsset)
{
    LogCapture log;
    EXPECT_FALSE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "images"));
    EXPECT_EQ(log.count("Failed to load asset: assets/printer/no_such_image.dds"), 1);
    const auto images = AssetLoader::assetsOfCategory<Image>("TrayTests");
    ASSERT_EQ(images.size(), 2u);
    // Object members in key order: "missing" before "present".
    EXPECT_EQ(images[0], AssetManager::get<Image>("missing"));
    EXPECT_FALSE(images[0]->isValid());
    EXPECT_EQ(images[1], AssetManager::get<Image>("present"));
    EXPECT_TRUE(images[1]->isValid());
    // Loaded already: true, whatever the first call answered.
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "images"));
    EXPECT_EQ(log.count("Failed to load asset"), 1);
}

TEST_F(AssetCategories, UnloadingLetsGoOnlyOfTheCategorysHold)
{
    ASSERT_FALSE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "images"));
    const std::shared_ptr<Image> held = AssetManager::get<Image>("present");
    std::weak_ptr<Image> unheld = AssetManager::get<Image>("missing");
    Reads reads;
    held->changed().connect<&Reads::onImage>(&reads);

    AssetLoader::unloadAllAssetsByCategory<Image>("TrayTests", "images");
    EXPECT_TRUE(AssetLoader::assetsOfCategory<Image>("TrayTests").empty());
    EXPECT_TRUE(unheld.expired());
    EXPECT_TRUE(held->isValid());

    // Loading again reads anew, into the object still held.
    EXPECT_FALSE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "images"));
    EXPECT_EQ(reads.count, 1);
    EXPECT_EQ(AssetLoader::assetsOfCategory<Image>("TrayTests")[1], held);
    held->changed().disconnect<&Reads::onImage>(&reads);
}

TEST_F(AssetCategories, AnArrayOfPathsNamesItsAssetsByIndex)
{
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<GraphMesh<float>>("TrayTests", "meshes"));
    const auto meshes = AssetLoader::assetsOfCategory<GraphMesh<float>>("TrayTests");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0], AssetManager::get<GraphMesh<float>>("0"));
    EXPECT_EQ(meshes[0]->graph()->n_faces(), 96u);
}

// A value that is not a text ends that category's load with the JSON library's error; what was
// listed before it stays, and the category counts as loaded.
TEST_F(AssetCategories, AnEntryThatIsNotATextFailsOnlyItsCategory)
{
    EXPECT_THROW(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "broken"), nlohmann::json::type_error);
    const auto images = AssetLoader::assetsOfCategory<Image>("TrayTests");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_TRUE(images[0]->isValid());
    EXPECT_FALSE(images[1]->isValid());
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("TrayTests", "broken"));
    EXPECT_TRUE(AssetLoader::loadAllAssetsByCategory<Image>("Printer", "images"));
}

// Archive entries read forward only: the mesh reader gets a copy, with or without the extension's
// dot. A PLY header that never ends is refused (OpenMesh's reader would not return from it).
TEST(AssetMeshStreams, AMeshIsReadFromAForwardOnlyStream)
{
    const std::string ply = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                            "property float z\nelement face 1\nproperty list uchar uint vertex_indices\nend_header\n"
                            "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    struct Case {
        std::string extension;
        std::string bytes;
        bool loads;
    };
    for (const Case& c : {Case{".ply", ply, true}, Case{"ply", ply, true}, Case{".xyz", ply, false},
                          Case{".ply", "", false}, Case{".ply", "ply\nformat ascii 1.0\nelement vertex 9\n", false},
                          Case{".PLY", ply.substr(0, ply.find("end_header")), false},
                          Case{".ply", ply.substr(0, ply.find("0 0 0")) + "0 0", false}}) {
        SCOPED_TRACE(c.extension + " with " + std::to_string(c.bytes.size()) + " bytes");
        GraphMesh<float> mesh;
        Reads reads;
        mesh.changed.connect<&Reads::onMesh>(&reads);
        // A buffer that cannot seek, as the archive's entries.
        struct ForwardOnly : std::stringbuf {
            using std::stringbuf::stringbuf;
            pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return -1; }
            pos_type seekpos(pos_type, std::ios_base::openmode) override { return -1; }
        } buffer(c.bytes);
        std::istream stream(&buffer);
        EXPECT_EQ(assetloader_detail::load_seekgFix(mesh, stream, c.extension), c.loads);
        EXPECT_EQ(reads.count, c.loads ? 1 : 0);
        EXPECT_EQ(mesh.graph()->n_faces(), c.loads ? 1u : 0u);
    }
}

} // namespace
} // namespace tarn::test
