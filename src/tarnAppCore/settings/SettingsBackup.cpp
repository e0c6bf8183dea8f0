#include "tarnAppCore/settings/SettingsBackup.h"

#include "mesh/io/AssetLoader.h"

namespace tarn::app {

SettingsBackup::SettingsBackup(const AssetLoader* assets) : mAssets(assets)
{
}

DynamicArray<std::string> SettingsBackup::getAssetPaths(const std::string& prefix) const
{
    return mAssets != nullptr ? mAssets->listAssets(prefix) : AssetLoader::getAssetPaths(prefix);
}

std::shared_ptr<std::istream> SettingsBackup::getAssetStream(const std::string& path) const
{
    return mAssets != nullptr ? mAssets->openAsset(path) : AssetLoader::getAssetStream(path);
}

} // namespace tarn::app
