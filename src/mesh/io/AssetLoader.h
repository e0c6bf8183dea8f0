#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/DynamicArray.h"

namespace tarn {

class ZipArchive;

// Opens the program's built-in data: the zip archive linked into the program (entries deflated
// and encrypted under one password, paths beginning with "assets/"). It hands out entries as
// input streams, lists entry paths by prefix and reads the asset catalogue "assets/assets.json".
// Without an archive, a development build reads loose files below "../../../" instead.
// The loader takes no lock of its own; the archive serialises the reads of its entries.
class AssetLoader {
public:
    // The opened archive and the bytes it reads (owned by the program image).
    struct EmbeddedAssets {
        const unsigned char* start = nullptr;
        std::size_t size = 0;
        std::shared_ptr<ZipArchive> archive;
    };

    // The process-wide loader over the linked archive, made on first use.
    static AssetLoader& getLoader();
    static bool hasAssetsEmbedded();
    // The entry as a forward-only stream, or an empty handle ("Loading embedded asset failed: {}")
    // when there is no such entry. A stream holds its entry open until it is released.
    static std::shared_ptr<std::istream> getAssetStream(const std::string& path);
    // The full paths of the file entries that begin with the prefix, in archive order.
    static DynamicArray<std::string> getAssetPaths(const std::string& prefix);

    // A loader over the given archive bytes (not copied; null or empty: no archive). Throws
    // std::runtime_error when the bytes are not a zip archive.
    AssetLoader(const unsigned char* start, std::size_t size, std::string password, bool diskFallback);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    ~AssetLoader();

    // The same operations on this loader.
    bool hasArchive() const;
    std::shared_ptr<std::istream> openAsset(const std::string& path) const;
    DynamicArray<std::string> listAssets(const std::string& prefix) const;

    // Reads "assets/assets.json" into the catalogue; an unreadable catalogue logs a failed check
    // and leaves the catalogue as it was; malformed JSON throws the JSON library's parse error.
    void loadAssetCatalogue();
    // The catalogue: null until loaded.
    nlohmann::json& catalogue() { return *mCatalogue; }
    const nlohmann::json& catalogue() const { return *mCatalogue; }

private:
    std::unique_ptr<EmbeddedAssets> mEmbeddedAssets;
    std::unique_ptr<nlohmann::json> mCatalogue;
    std::string mPassword;
    bool mDiskFallback;
};

} // namespace tarn
