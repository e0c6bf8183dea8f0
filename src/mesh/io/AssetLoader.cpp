/*
 * Serves asset reads either from the zip archive in memory or, when there is none, from loose
 * files on disk. The static functions forward to one shared loader, whose constructor decides the
 * mode once: it creates the archive record only for a non-null, non-empty byte range, and every
 * open or listing then branches on that record. The catalogue is read through the same open path,
 * and only when loadAssetCatalogue is called.
 */
#include "mesh/io/AssetLoader.h"

#include <fstream>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/io/EmbeddedAssets.h"
#include "mesh/io/ZipArchive.h"

namespace tarn {

namespace {

template <typename... Args>
void assetWarning(spdlog::format_string_t<Args...> format, Args&&... args)
{
    if (auto* logger = spdlog::default_logger_raw())
        logger->warn(format, std::forward<Args>(args)...);
}

} // namespace

AssetLoader& AssetLoader::getLoader()
{
    // A function-local static is initialised once even under concurrent first calls; if the
    // constructor throws, the next call tries again.
    static AssetLoader loader(embedded::assetArchiveStart(), embedded::assetArchiveSize(),
                              embedded::assetArchivePassword(), embedded::assetDiskFallback());
    return loader;
}

bool AssetLoader::hasAssetsEmbedded()
{
    return getLoader().hasArchive();
}

std::shared_ptr<std::istream> AssetLoader::getAssetStream(const std::string& path)
{
    return getLoader().openAsset(path);
}

DynamicArray<std::string> AssetLoader::getAssetPaths(const std::string& prefix)
{
    return getLoader().listAssets(prefix);
}

AssetLoader::AssetLoader(const unsigned char* start, std::size_t size, std::string password, bool diskFallback)
    : mCatalogue(std::make_unique<nlohmann::json>()), mPassword(std::move(password)), mDiskFallback(diskFallback)
{
    if (start != nullptr && size != 0) {
        mEmbeddedAssets = std::make_unique<EmbeddedAssets>();
        mEmbeddedAssets->start = start;
        mEmbeddedAssets->size = size;
        mEmbeddedAssets->archive = ZipArchive::openMemory(start, size);
    }
}

// Defined here because the header only forward-declares the JSON type, and destroying mCatalogue
// needs it complete.
AssetLoader::~AssetLoader() = default;

bool AssetLoader::hasArchive() const
{
    return mEmbeddedAssets != nullptr && mEmbeddedAssets->start != nullptr && mEmbeddedAssets->size != 0;
}

std::shared_ptr<std::istream> AssetLoader::openAsset(const std::string& path) const
{
    if (hasArchive()) {
        // Keeps the archive for the call, even should the loader be replaced meanwhile.
        const std::shared_ptr<ZipArchive> archive = mEmbeddedAssets->archive;
        const auto index = archive->find(path);
        // Tests for presence, not value, so an entry at index 0 still counts as found.
        if (!index) {
            assetWarning("Loading embedded asset failed: {}", path);
            return {};
        }
        return archive->openEntry(*index, mPassword);
    }
    if (!mDiskFallback) {
        assetWarning("Loading embedded asset failed: {}", path);
        return {};
    }
    assetWarning("Loading asset from disk: {}", path);
    // The handle is non-null even when the file cannot be opened, so callers must check the
    // stream's state too.
    return std::make_shared<std::ifstream>("../../../" + path, std::ios::binary);
}

DynamicArray<std::string> AssetLoader::listAssets(const std::string& prefix) const
{
    DynamicArray<std::string> paths;
    if (!hasArchive()) {
        log::error("Path listing not supported yet with not embedded resources {}", prefix);
        return paths;
    }
    const ZipArchive& archive = *mEmbeddedAssets->archive;
    const std::size_t count = archive.entryCount();
    for (std::size_t index = 0; index < count; ++index) {
        if (archive.isDirectory(index))
            continue;
        std::string name = archive.entryName(index);
        // Plain text match from position 0: "assets/a" also accepts "assets/ab.png", an empty
        // prefix accepts every file, and a name shorter than the prefix never matches.
        if (name.compare(0, prefix.size(), prefix) == 0)
            paths.push_back(std::move(name));
    }
    return paths;
}

void AssetLoader::loadAssetCatalogue()
{
    const std::shared_ptr<std::istream> stream = openAsset("assets/assets.json");
    // Covers both failure forms: an empty handle from openAsset, and a disk stream that failed to
    // open.
    if (!stream || !stream->good()) {
        TARN_ASSERT_TEXT(false, "false && \"Assets could not be loaded from json file! Crash imminent!\"", "");
        return;
    }
    *mCatalogue = nlohmann::json::parse(*stream);
}

} // namespace tarn
