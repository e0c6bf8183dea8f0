#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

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

    // Loading by catalogue category, for the asset types _3d::Image and _3d::GraphMesh<float>
    // (defined with the render resources, render/scene/AssetCategories.cpp). Every asset that the
    // catalogue lists under category/kind (an object of name -> path, or an array of paths named
    // by their index) becomes the shared resource of that name (AssetManager::get) and is read from
    // its archive entry; the category keeps the assets alive until it is unloaded. The first call
    // for a category loads it, whatever the kind, and every later one answers true at once. False
    // when an entry could not be opened ("Failed to load asset: {}" with its path): its asset is
    // still made, listed and left empty. An entry that opens but holds bad data is logged and
    // counts as loaded. An entry whose value is not a text throws the JSON library's type_error,
    // a category or kind that is neither an object, an array nor absent std::runtime_error; the
    // category then keeps the assets listed so far. GUI thread only: the caches take no lock.
    template <typename Asset>
    static bool loadAllAssetsByCategory(const std::string& category, const std::string& kind);
    // Lets go of the category's assets (the kind is not used); holders elsewhere keep theirs.
    template <typename Asset>
    static void unloadAllAssetsByCategory(const std::string& category, const std::string& kind);
    // The assets the category holds, in catalogue order; empty when it is not loaded.
    template <typename Asset>
    static std::vector<std::shared_ptr<Asset>> assetsOfCategory(const std::string& category);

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
