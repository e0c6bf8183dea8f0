/*
 * Lets a document leave the settings archive without taking values from the documents that inherit
 * from it. foldIntoChildren finds the direct children under the same top folder and hands them to
 * foldIntoChild, which fills in the inherited values and stores the child against the base one
 * level up. Both need the leaving document still in the archive; removeFile drops its entry
 * afterwards, and only on a true result.
 */
#include "tarnAppCore/settings/SettingsLoader.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app {

using nlohmann::json;

bool SettingsLoader::foldIntoChildren(const std::string& name)
{
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos)
        return true;
    // For "printers/a/X.json" the prefix is "printers/", the sub-folder "/printers/" and the
    // relative path "a/X.json". Base paths are resolved from that first folder, not from the
    // folder the child lies in.
    const std::string prefix = name.substr(0, slash + 1);
    const std::string subFolder = "/" + prefix;
    const std::string relative = name.substr(slash + 1);
    json removed;
    try {
        if (!loadJson(removed, mArchivePath, subFolder + relative))
            return true;
    } catch (const std::exception& error) {
        log::error("The documents inheriting from {} stay as they are: it cannot be read ({})", name, error.what());
        return true;
    }
    bool folded = true;
    const std::string newBase = loader::stringMember(removed, "basePath");
    // The documents whose base path names the removed one; a base path of another spelling names
    // it when the key of its spelling names that very entry.
    const std::string removedKey = loader::pathKey(relative);
    for (const std::string& entry : mZipFile->entries(prefix, true)) {
        const std::string path = entry.substr(prefix.size());
        if (loader::pathKey(path) == removedKey)
            continue;
        json child;
        try {
            if (!loadJson(child, mArchivePath, subFolder + path))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        const std::string base = loader::stringMember(child, "basePath");
        // A base path that leads to no entry gives an empty optional, which differs from the name,
        // so such a child is passed over.
        if (base.empty() || archiveEntryOf(prefix + base) != name)
            continue;
        // The result is tested for presence, not for content: an empty string means the child was
        // stored without a base and counts as success.
        if (foldIntoChild(child, mArchivePath, subFolder, path, newBase))
            log::info("The document {} inherited from {}, which is removed: it keeps its values", entry, name);
        else
            folded = false;
    }
    return folded;
}

std::optional<std::string> SettingsLoader::foldIntoChild(json& child, const std::string& folder,
                                                         const std::string& subFolder, const std::string& childPath,
                                                         const std::string& newBase)
{
    // Completed while its base is still there, then stored against the base's own base.
    if (!augmentWithInheritance(child, folder, subFolder, AppSettingType::None, {})) {
        log::error("The document {} inherits from a document that leaves, and cannot be completed",
                   subFolder + childPath);
        return std::nullopt;
    }
    // When the removed document names this very child as its base, taking that base over would
    // make the child inherit from itself, so it is stored with none.
    const bool ownBase = loader::pathKey(newBase) == loader::pathKey(childPath);
    child["basePath"] = ownBase ? std::string() : newBase;
    if (!stripInheritance(child, folder, subFolder, AppSettingType::None, {}))
        child["basePath"] = std::string();
    if (!saveJson(child, folder, subFolder + childPath)) {
        log::error("The document {} could not be rewritten with the values of the document it inherits from",
                   subFolder + childPath);
        return std::nullopt;
    }
    return loader::stringMember(child, "basePath");
}

} // namespace tarn::app
