#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProfilesTestSupport.h"
#include "mesh/io/AssetLoader.h"
#include "mesh/io/PlyReader.h"

namespace tarn::test {
namespace {

bool listed(const DynamicArray<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The program's asset archive carries what the generator wrote at build time, where the settings
// loader looks for it ("assets/settings_backup/...") and where the printer display looks up the
// meshes the printers name ("assets/models/" and the model mesh path).
TEST(PackedAssets, ArchiveHoldsTheFactoryBackupAndThePrinterMeshes)
{
    ASSERT_TRUE(AssetLoader::hasAssetsEmbedded());
    const DynamicArray<std::string> backup = AssetLoader::getAssetPaths("assets/settings_backup/");
    for (const char* path : {"assets/settings_backup/TarnSettings.json", "assets/settings_backup/slicer/FDM Default.json",
                             "assets/settings_backup/templates/filaments/Generic/Generic PLA.json",
                             "assets/settings_backup/templates/printers/Westvale/Kestrel Rill.json"})
        EXPECT_TRUE(listed(backup, path)) << path;
    EXPECT_EQ(backup.size(), 48u);

    const auto stream = AssetLoader::getAssetStream("assets/settings_backup/templates/beds/Westvale/Kestrel Rill Bed.json");
    ASSERT_TRUE(stream && stream->good());
    const nlohmann::json bed = nlohmann::json::parse(*stream);
    EXPECT_EQ(bed["mlSettingsVersion"], "Backup");
    EXPECT_EQ(bed["setting"]["modelMeshPath"], "printers/kestrel/ks_rill_bed.ply");

    const auto mesh =
        AssetLoader::getAssetStream("assets/models/" + bed["setting"]["modelMeshPath"].get<std::string>());
    ASSERT_TRUE(mesh && mesh->good());
    // Archive entries read forward only; the PLY reader measures its input, so it reads a copy.
    std::stringstream bytes;
    bytes << mesh->rdbuf();
    std::size_t triangles = 0;
    const _PLYReader reader([](const glm::vec3&) {}, [&](const std::array<unsigned int, 3>&) { ++triangles; });
    EXPECT_TRUE(reader.read(bytes));
    EXPECT_EQ(triangles, 12u);
}

} // namespace
} // namespace tarn::test
