#include "render/scene/AssetCategories.h"

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/StringUtils.h"
#include "core/log.h"
#include "render/scene/AssetManager.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn {

namespace {

// Per asset type: the assets of each loaded category, in catalogue order.
template <typename Asset>
std::map<std::string, std::vector<std::shared_ptr<Asset>>>& categoryCache()
{
    static std::map<std::string, std::vector<std::shared_ptr<Asset>>> cache;
    return cache;
}

bool emptyCatalogue(const nlohmann::json& catalogue)
{
    return catalogue.is_null() || ((catalogue.is_array() || catalogue.is_object()) && catalogue.empty());
}

// The member of an object node, null when it is absent or the node is null; a node of another kind
// cannot be walked.
const nlohmann::json* member(const nlohmann::json& node, const std::string& name, const std::string& what)
{
    if (node.is_null())
        return nullptr;
    if (!node.is_object())
        throw std::runtime_error("The asset catalogue cannot be read at " + what + ": an object is needed");
    const auto found = node.find(name);
    return found != node.end() ? &*found : nullptr;
}

// An image reads the whole DDS stream; bad data is logged and leaves it empty.
void readAsset(_3d::Image& image, std::istream& stream, const std::string& path)
{
    try {
        image.load(stream, false);
        image.update();
    } catch (const std::exception& error) {
        log::error("The asset {} is not a readable image: {}", path, error.what());
    }
}

// A mesh is read from a copy (the archive's streams do not seek); the reader logs bad data.
void readAsset(_3d::GraphMesh<float>& mesh, std::istream& stream, const std::string& path)
{
    if (!assetloader_detail::load_seekgFix(mesh, stream, filenameExtension(path)))
        log::error("The asset {} is not a readable mesh", path);
}

} // namespace

namespace assetloader_detail {

bool load_seekgFix(_3d::GraphMesh<float>& mesh, std::istream& stream, const std::string& extension)
{
    std::stringstream copy;
    copy << stream.rdbuf();
    // An empty entry leaves the copy failed; the reader then finds nothing to read.
    copy.clear();
    const std::string format = !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
    // OpenMesh's PLY reader never ends on a header that stops before "end_header": such an entry
    // is refused before it is handed over.
    if (equali(format, "ply") && copy.str().find("end_header") == std::string::npos) {
        log::error("The graph cannot be loaded! The PLY header does not end");
        mesh.writableGraph()->clear();
        return false;
    }
    if (!_3d::GraphMesh<float>::load(*mesh.writableGraph(), copy, format))
        return false;
    mesh.invalidateBounds();
    mesh.changed(&mesh);
    return true;
}

} // namespace assetloader_detail

template <typename Asset>
bool AssetLoader::loadAllAssetsByCategory(const std::string& category, const std::string& kind)
{
    AssetLoader& loader = getLoader();
    auto& cache = categoryCache<Asset>();
    if (cache.find(category) != cache.end())
        return true;
    if (emptyCatalogue(loader.catalogue()))
        loader.loadAssetCatalogue();

    auto& assets = cache[category];
    const nlohmann::json* categoryNode = member(loader.catalogue(), category, "\"" + category + "\"");
    const nlohmann::json* entries =
        categoryNode != nullptr ? member(*categoryNode, kind, "\"" + category + "/" + kind + "\"") : nullptr;
    if (entries == nullptr || entries->is_null())
        return true;
    if (!entries->is_object() && !entries->is_array())
        throw std::runtime_error("The asset catalogue cannot be read at \"" + category + "/" + kind
                                 + "\": an object or an array is needed");

    bool allOpened = true;
    std::size_t index = 0;
    for (auto entry = entries->begin(); entry != entries->end(); ++entry, ++index) {
        const std::string name = entries->is_object() ? entry.key() : std::to_string(index);
        std::shared_ptr<Asset> asset = AssetManager::get<Asset>(name);
        assets.push_back(asset);
        const std::string path = entry->template get<std::string>();
        const std::shared_ptr<std::istream> stream = loader.openAsset(path);
        if (!stream) {
            log::error("Failed to load asset: {}", path);
            allOpened = false;
            continue;
        }
        readAsset(*asset, *stream, path);
    }
    return allOpened;
}

template <typename Asset>
void AssetLoader::unloadAllAssetsByCategory(const std::string& category, const std::string&)
{
    categoryCache<Asset>().erase(category);
}

template <typename Asset>
std::vector<std::shared_ptr<Asset>> AssetLoader::assetsOfCategory(const std::string& category)
{
    const auto& cache = categoryCache<Asset>();
    const auto found = cache.find(category);
    return found != cache.end() ? found->second : std::vector<std::shared_ptr<Asset>>{};
}

template bool AssetLoader::loadAllAssetsByCategory<_3d::Image>(const std::string&, const std::string&);
template bool AssetLoader::loadAllAssetsByCategory<_3d::GraphMesh<float>>(const std::string&, const std::string&);
template void AssetLoader::unloadAllAssetsByCategory<_3d::Image>(const std::string&, const std::string&);
template void AssetLoader::unloadAllAssetsByCategory<_3d::GraphMesh<float>>(const std::string&, const std::string&);
template std::vector<std::shared_ptr<_3d::Image>> AssetLoader::assetsOfCategory<_3d::Image>(const std::string&);
template std::vector<std::shared_ptr<_3d::GraphMesh<float>>>
AssetLoader::assetsOfCategory<_3d::GraphMesh<float>>(const std::string&);

} // namespace tarn
