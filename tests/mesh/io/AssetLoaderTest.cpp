/*
 * Checks reading assets from a password-protected zip, first through ZipArchive and then through
 * AssetLoader, which opens entries as streams, lists them by prefix and parses the JSON catalogue.
 * The fixture reads the archive's bytes and captures the log, because several failures show up as
 * a log line and an empty result rather than an exception. Further tests cover a loader without an
 * archive and the static functions that serve the embedded one.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mesh/io/AssetLoader.h"
#include "mesh/io/MeshIoTestSupport.h"
#include "mesh/io/ZipArchive.h"

namespace tarn::test {
namespace {

constexpr const char* fixturePassword = "fixture-password";

// Binary mode keeps line endings from being translated. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads from the current position to the end straight from the stream buffer, so the stream's own
// state flags are neither consulted nor updated.
std::string readAll(std::istream& stream)
{
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A plain (unencrypted) zip of the given entries, made with libzip.
std::vector<unsigned char> plainZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    TempDir dir;
    const std::string path = dir.file("plain.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The final 0 of zip_source_buffer leaves ownership of the text with the caller. libzip reads
    // it only in zip_close, so the entries must live until then.
    for (const auto& [name, text] : entries)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0), 0);
    // Closing writes the archive to disk, so the file can be read back only after this.
    zip_close(archive);
    return fileBytes(path);
}

// GoogleTest makes a new fixture for each test, so the log starts empty and exact line counts
// hold. Loaders local to a test body are destroyed before these bytes.
class AssetLoaderTest : public ::testing::Test {
protected:
    std::vector<unsigned char> bytes = fileBytes(meshDataPath("encrypted_assets.zip"));
    MeshLogCapture log;
};

TEST_F(AssetLoaderTest, ArchiveEntriesDecryptAndInflate)
{
    const auto archive = ZipArchive::openMemory(bytes.data(), bytes.size());
    const auto index = archive->find("assets/gizmo/cube.txt");
    ASSERT_TRUE(index);
    EXPECT_FALSE(archive->isDirectory(*index));
    EXPECT_FALSE(archive->find("assets/gizmo/CUBE.txt")) << "names match exactly";
    const auto stream = archive->openEntry(*index, fixturePassword);
    const std::string text = readAll(*stream);
    EXPECT_EQ(text.size(), 30001u);
    EXPECT_EQ(text.substr(0, 12), "gizmo gizmo ");

    // A wrong password still yields a stream object, but a failed one that reads as empty; the
    // reason goes to the log.
    const auto wrong = archive->openEntry(*index, "not the password");
    EXPECT_FALSE(wrong->good());
    EXPECT_TRUE(readAll(*wrong).empty());
    EXPECT_GE(log.count("Cannot open the archive entry assets/gizmo/cube.txt"), 1);

    const std::vector<unsigned char> garbage(100, 'x');
    EXPECT_THROW(ZipArchive::openMemory(garbage.data(), garbage.size()), std::runtime_error);
}

TEST_F(AssetLoaderTest, StreamsAndListsByPrefix)
{
    AssetLoader loader(bytes.data(), bytes.size(), fixturePassword, false);
    ASSERT_TRUE(loader.hasArchive());
    const auto catalogue = loader.openAsset("assets/assets.json");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(nlohmann::json::parse(readAll(*catalogue))["GizmoHandler"]["meshes"]["cube"], "assets/gizmo/cube.txt");

    // A missing entry gives a null stream and one log line, unlike the wrong password above.
    EXPECT_FALSE(loader.openAsset("assets/none.json"));
    EXPECT_EQ(log.count("Loading embedded asset failed: assets/none.json"), 1);

    // The prefix is matched against the whole path, so the file in the sub folder is listed too.
    const auto beds = loader.listAssets("assets/settings_backup/templates/beds/");
    EXPECT_EQ(beds.container(), (std::vector<std::string>{"assets/settings_backup/templates/beds/one.json",
                                                          "assets/settings_backup/templates/beds/sub/two.json"}));
    EXPECT_EQ(loader.listAssets("").size(), 4u) << "every file entry, no folder entry";

    // A stream released before its end closes its entry; the archive outlives its streams.
    auto partial = loader.openAsset("assets/gizmo/cube.txt");
    // Five zeroed chars for a read of four: the last one stays as the terminator the string
    // comparison needs.
    char first[5] = {};
    partial->read(first, 4);
    EXPECT_STREQ(first, "gizm");
    partial.reset();
}

TEST_F(AssetLoaderTest, StreamsKeepTheArchiveAlive)
{
    std::shared_ptr<std::istream> stream;
    {
        AssetLoader loader(bytes.data(), bytes.size(), fixturePassword, false);
        // The loader is gone once this block ends, so the stream itself has to keep the archive
        // open for the read below.
        stream = loader.openAsset("assets/settings_backup/templates/beds/one.json");
    }
    EXPECT_EQ(readAll(*stream), "bed one\n");
}

TEST_F(AssetLoaderTest, Catalogue)
{
    AssetLoader loader(bytes.data(), bytes.size(), fixturePassword, false);
    // The catalogue stays null until loadAssetCatalogue is called; constructing the loader does
    // not fill it.
    EXPECT_TRUE(loader.catalogue().is_null());
    loader.loadAssetCatalogue();
    EXPECT_EQ(loader.catalogue()["GizmoHandler"]["meshes"]["cube"], "assets/gizmo/cube.txt");

    // The parse error shows that the unencrypted entry was opened and read although the loader has
    // a password.
    const auto broken = plainZip({{"assets/assets.json", "{ not json"}});
    AssetLoader malformed(broken.data(), broken.size(), fixturePassword, false);
    EXPECT_THROW(malformed.loadAssetCatalogue(), nlohmann::json::parse_error);

    // With neither archive nor disk, loading does not throw: it logs the failed assertion and
    // leaves the catalogue null.
    AssetLoader empty(nullptr, 0, "", false);
    empty.loadAssetCatalogue();
    EXPECT_TRUE(empty.catalogue().is_null());
    EXPECT_EQ(log.count("Assertion failed [false && \"Assets could not be loaded from json file! Crash imminent!\"] : "),
              1);
}

TEST_F(AssetLoaderTest, WithoutAnArchive)
{
    // The last argument permits reading from disk when there is no archive. Listing has no such
    // fallback and returns nothing.
    AssetLoader development(nullptr, 0, "", true);
    EXPECT_FALSE(development.hasArchive());
    EXPECT_TRUE(development.listAssets("assets/").empty());
    EXPECT_EQ(log.count("Path listing not supported yet with not embedded resources assets/"), 1);
    const auto stream = development.openAsset("assets/assets.json");
    ASSERT_TRUE(stream) << "a disk stream is returned whether or not the file opened";
    EXPECT_EQ(log.count("Loading asset from disk: assets/assets.json"), 1);

    AssetLoader shipped(nullptr, 0, "", false);
    EXPECT_FALSE(shipped.openAsset("assets/assets.json")) << "no disk fallback outside development builds";
}

TEST_F(AssetLoaderTest, TheEmbeddedArchive)
{
    ASSERT_TRUE(AssetLoader::hasAssetsEmbedded());
    const auto stream = AssetLoader::getAssetStream("assets/assets.json");
    ASSERT_TRUE(stream);
    const auto catalogue = nlohmann::json::parse(readAll(*stream));
    EXPECT_TRUE(catalogue.contains("GizmoHandler"));
    EXPECT_TRUE(catalogue.contains("Printer"));
    const auto paths = AssetLoader::getAssetPaths("");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "assets/BindingPresentationData/dictionary.json"), paths.end());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (const std::string& path : paths)
        EXPECT_EQ(path.rfind("assets/", 0), 0u) << path;
    // The catalogue loaded through this call is visible through the next getLoader call, so both
    // must reach the same loader.
    AssetLoader::getLoader().loadAssetCatalogue();
    EXPECT_TRUE(AssetLoader::getLoader().catalogue()["Printer"].is_object());
}

} // namespace
} // namespace tarn::test
