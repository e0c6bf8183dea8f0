#include "tarnAppCore/settings/SettingsLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// A file of the rejected folder gets a number beside its name at most this often: a folder that
// full is refused, never searched without end.
constexpr int MaxRejectedNameNumber = 10000;

// A path inside "rejected/" that stays there whatever the document's name held.
std::string rejectedRelativePath(const std::string& path)
{
    std::string safe;
    for (std::string part : loader::pathParts(path)) {
        if (part == "." || part == "..")
            part = "_" + part;
        safe += (safe.empty() ? "" : "/") + part;
    }
    return safe.empty() ? std::string("unnamed") : safe;
}

// "folder/X.json" with the number n beside its name: "folder/X-2.json"; the first is the path itself.
QString numberedPath(const QString& path, int n)
{
    if (n <= 1)
        return path;
    const QFileInfo info(path);
    const QString number = QStringLiteral("-") + QString::number(n);
    const QString name = info.suffix().isEmpty() ? info.fileName() + number
                                                 : info.completeBaseName() + number + QStringLiteral(".") + info.suffix();
    return info.path() + QStringLiteral("/") + name;
}

// Writes the bytes into a file that did not exist before, created exclusively, at the path or at
// the first numbered path free (so two writers never take one name); the path written, empty when
// none could be. A write that fails takes its own new file away again.
std::string writeNewFile(const std::string& wanted, const std::string& bytes)
{
    const QString path = QString::fromStdString(wanted);
    for (int n = 1; n <= MaxRejectedNameNumber; ++n) {
        QFile file(numberedPath(path, n));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            log::error("Cannot create {}: {}", file.fileName().toStdString(), file.errorString().toStdString());
            return {};
        }
        const bool written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size())
                             && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            log::error("Cannot write {}: {}", file.fileName().toStdString(), file.errorString().toStdString());
            file.remove();
            return {};
        }
        return file.fileName().toStdString();
    }
    log::error("The rejected folder holds {} files named like {}: no further one is made", MaxRejectedNameNumber, wanted);
    return {};
}

} // namespace

bool SettingsLoader::rejectDocument(const std::string& folder, const std::string& subFolder, const std::string& path)
{
    std::string bytes;
    std::string settingsFolder;
    if (isFolderArchive(folder)) {
        const std::string name = loader::entryName(subFolder, path);
        if (!mZipFile->hasEntry(name))
            return true;
        if (!mZipFile->readEntry(name, bytes))
            return false;
        settingsFolder = QFileInfo(QString::fromStdString(folder)).absolutePath().toStdString() + "/";
    } else {
        const std::string file = folder + subFolder + path;
        if (!AppFileUtils::fileExists(file))
            return true;
        if (!loader::readWholeFile(file, bytes))
            return false;
        settingsFolder = loader::withTrailingSlash(folder);
    }
    if (mRejectedStamp.empty())
        mRejectedStamp = AppFileUtils::dateTimeText();
    const std::string wanted =
        settingsFolder + "rejected/" + mRejectedStamp + "/" + rejectedRelativePath(subFolder + path);
    const std::string target = AppFileUtils::createFilePath(wanted) ? writeNewFile(wanted, bytes) : std::string();
    if (target.empty()) {
        log::error("Cannot move the rejected setting document {} to {}", subFolder + path, wanted);
        return false;
    }
    log::error("Rejected setting document {}: moved unchanged to {}", subFolder + path, target);
    return true;
}

bool SettingsLoader::keepValuesOfChildren(AppSettingType type, const std::string& folder,
                                          const std::string& subFolder, const std::string& path)
{
    // Only the archive of the start-up load holds documents whose entries this load took.
    if (folder != mArchivePath || !isFolderArchive(folder) || mZipFile->state() != TarnZipFile::State::Write)
        return true;
    json leaving;
    try {
        if (!loadJson(leaving, folder, subFolder + path))
            return true;
    } catch (const std::exception&) {
        // Unreadable, it completed no entry of this load.
        return true;
    }
    // An entry was completed from the document its base path's key names in the archive (the
    // reads of bases go by key): it is rewritten only when that very document leaves.
    const std::string leavingEntry = loader::entryName(subFolder, path);
    const std::string newBase = loader::stringMember(leaving, "basePath");
    const bool templates = subFolder.find("templates/") != std::string::npos;
    bool kept = true;
    detail::forSet(mSettings, type, templates, [&](auto& set) {
        for (auto& [name, entry] : set.container()) {
            if (entry.basePath.empty() || archiveEntryOf(loader::entryName(subFolder, entry.basePath)) != leavingEntry)
                continue;
            const bool ownBase = loader::pathKey(newBase) == loader::pathKey(entry.actPath);
            json child;
            bool read = false;
            try {
                read = loadJson(child, folder, subFolder + entry.actPath);
            } catch (const std::exception&) {
                read = false;
            }
            std::optional<std::string> written;
            if (!read)
                written = ownBase ? std::string() : newBase;
            else
                written = foldIntoChild(child, folder, subFolder, entry.actPath, newBase);
            if (!written) {
                kept = false;
                continue;
            }
            entry.basePath = *written;
            log::info("The setting \"{}\" inherited from {}, which leaves the settings: it keeps its values{}", name,
                      subFolder + path, written->empty() ? std::string() : " and inherits from " + *written);
        }
    });
    if (!kept)
        log::error("The setting document {} stays: the settings inheriting from it could not all keep its values",
                   subFolder + path);
    return kept;
}

bool SettingsLoader::moveToRejected(AppSettingType type, const std::string& folder, const std::string& subFolder,
                                    const std::string& path)
{
    if (!rejectDocument(folder, subFolder, path)) {
        log::error("The setting document {} stays where it is: it could not be moved aside", folder + subFolder + path);
        return false;
    }
    if (!keepValuesOfChildren(type, folder, subFolder, path))
        return false;
    removeDocument(folder, subFolder, path);
    return true;
}

DynamicArray<std::string> SettingsLoader::settleDocumentsNamingOneFile(AppSettingType type, const std::string& folder,
                                                                       const std::string& subFolder,
                                                                       const DynamicArray<std::string>& paths)
{
    if (!isFolderArchive(folder) || mZipFile->state() != TarnZipFile::State::Write)
        return paths;
    // The paths of each document, by their key.
    std::map<std::string, std::vector<std::string>> byKey;
    for (const std::string& path : paths)
        byKey[loader::pathKey(path)].push_back(path);
    const bool templates = subFolder.find("templates/") != std::string::npos;
    std::set<std::string> leaving;
    for (auto& [key, named] : byKey) {
        if (named.size() < 2)
            continue;
        // The document that stays is one this load reads, if any is: a leftover of a project's
        // strategy or a document of another kind would leave the settings anyway. Then the one
        // written in its normal path (as the program writes), then the first in path order.
        std::vector<std::pair<bool, std::string>> ranked;
        for (const std::string& path : named)
            ranked.emplace_back(documentRead(type, templates, folder, subFolder, path), path);
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first;
            const bool aNormal = loader::normalPath(a.second) == a.second;
            const bool bNormal = loader::normalPath(b.second) == b.second;
            return aNormal != bNormal ? aNormal : a.second < b.second;
        });
        const std::string& read = ranked.front().second;
        for (auto other = std::next(ranked.begin()); other != ranked.end(); ++other) {
            const std::string& path = other->second;
            log::error("The setting documents {} and {} name one file: the first is read, the second goes to the "
                       "rejected folder",
                       subFolder + read, subFolder + path);
            // Nothing of this load was completed from it, and the bases of the documents still to
            // be read name the one that stays: no entry is rewritten.
            if (rejectDocument(folder, subFolder, path))
                removeDocument(folder, subFolder, path);
            else
                ++mUnhandledDocuments;
            leaving.insert(path);
        }
    }
    if (leaving.empty())
        return paths;
    DynamicArray<std::string> settled;
    for (const std::string& path : paths) {
        if (leaving.count(path) == 0)
            settled.push_back(path);
    }
    return settled;
}

bool SettingsLoader::documentRead(AppSettingType type, bool templates, const std::string& folder,
                                  const std::string& subFolder, const std::string& path)
{
    json document;
    try {
        if (!loadJson(document, folder, subFolder + path))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!document.is_object())
        return false;
    if (!templates && type == AppSettingType::Slicer &&
        AppSettings::isProjectStrategyName(loader::stringMember(document, "name")))
        return false;
    const auto kind = document.find("settingType");
    if (kind == document.end())
        return false;
    if (kind->is_string())
        return kind->get_ref<const std::string&>() == AppSettings::settingTypeName(type);
    return kind->is_number_integer() && kind->get<long long>() == static_cast<long long>(type);
}

} // namespace tarn::app
