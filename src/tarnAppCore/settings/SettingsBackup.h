#pragma once

#include <istream>
#include <memory>
#include <string>

#include "core/DynamicArray.h"

namespace tarn {
class AssetLoader;
}

namespace tarn::app {

// Where the factory settings come from: a tree of documents ("TarnSettings.json", "slicer/",
// "templates/...") below a root in the program's built-in asset archive. The settings loader
// rebuilds a missing archive from it, restores single documents and replaces the templates after
// an upgrade.
class SettingsBackup {
public:
    // Over the asset loader (not owned; it outlives the backup), or the program's own when null.
    explicit SettingsBackup(const AssetLoader* assets = nullptr);

    // The full paths of the files below the prefix, in archive order.
    DynamicArray<std::string> getAssetPaths(const std::string& prefix) const;
    // The file, or null when there is none.
    std::shared_ptr<std::istream> getAssetStream(const std::string& path) const;

private:
    const AssetLoader* mAssets;
};

} // namespace tarn::app
