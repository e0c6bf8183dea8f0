/*
 * Writes the settings in memory to the archive, or templates to an archive or a folder, and adds
 * or removes single archive entries. The set-wide saves go through saveSettingsContainer, while
 * saveSettingFile prepares one document and passes it to saveJson. The operations share one zip
 * handle: saveSettings and removeFile refuse to start while it is in use, and what they open they
 * close again. While several documents go into one archive, mCommitEachWrite is switched off and
 * the closing call decides whether the write succeeded.
 */
#include "tarnAppCore/settings/SettingsLoader.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/AppSettingsSets.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/SettingsUser.h"

namespace tarn::app {

using nlohmann::json;

bool SettingsLoader::saveSettings(const std::string& version, const std::string& folder, bool appSettingsOnly)
{
    log::info("Saving settings...");
    // The registered users hold values of their own; they must put them into the general settings
    // before saveAppSettings turns those into JSON, or the archive would get the previous values.
    SettingsUser::storeAll();
    const std::string archive = loader::withTrailingSlash(folder) + mSettingsZip_FileName;
    AppFileUtils::createFilePath(archive);
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("false", "Archive is already in use while saving");
        return false;
    }
    // Has to come before the archive is opened for writing: the pending copy may still have to be
    // read from the file on disk, which this save is about to replace.
    if (!writePendingUpgradeCopy(archive)) {
        log::error("The settings were not saved: the archive is written only once its copy of the older version "
                   "exists");
        return false;
    }
    if (!openArchiveForWriting(archive, false)) {
        reportAssertion("false", "Archive is not open for writing");
        mZipFile->close();
        return false;
    }
    // The documents below belong to one write of the archive, so saveJson must not commit them one
    // by one; the flag goes back to true before the closing call.
    mCommitEachWrite = false;
    bool ok = saveAppSettings(version, archive);
    if (!appSettingsOnly) {
        // Turns an exception from one set into a false result, so that the remaining sets are
        // still saved. The const char* handler is needed because saveSettingFile throws a string
        // literal, which is no std::exception.
        const auto guarded = [&](auto&& write) {
            try {
                return write();
            } catch (const std::exception& error) {
                log::error("Saving a setting set failed: {}", error.what());
            } catch (const char* error) {
                log::error("Saving a setting set failed: {}", error);
            } catch (...) {
                log::error("Saving a setting set failed");
            }
            return false;
        };
        // The call stands left of "&& ok" on purpose: with the operands swapped, an earlier
        // failure would short-circuit and this set would not be written.
        ok = guarded([&] { return saveSettingsContainer(mSettings.slicerSettings, AppSettingType::Slicer, version,
                                                        archive, "/slicer/"); }) && ok;
        ok = guarded([&] { return saveSettingsContainer(mSettings.printers, AppSettingType::Printer, version,
                                                        archive, "/printers/"); }) && ok;
        ok = guarded([&] { return saveSettingsContainer(mSettings.beds, AppSettingType::Bed, version, archive,
                                                        "/beds/"); }) && ok;
        ok = guarded([&] { return saveSettingsContainer(mSettings.extruders, AppSettingType::Extruder, version,
                                                        archive, "/extruders/"); }) && ok;
        ok = guarded([&] { return saveSettingsContainer(mSettings.filaments, AppSettingType::Filament, version,
                                                        archive, "/filaments/"); }) && ok;
    }
    mCommitEachWrite = true;
    // The archive replaces the file only once it is completely written.
    const bool written = mZipFile->close();
    if (!written)
        log::error("The settings could not be written; the archive on disk is the one saved before: {}", archive);
    log::info("Saving settings... done");
    // A failed set does not hold back the archive: the sets that succeeded are written, and the
    // false result tells the caller that something is missing.
    return ok && written;
}

bool SettingsLoader::saveAppSettings(const std::string& version, const std::string& archive)
{
    mSettings.generalSettings.areaTypes() = slicer::PolyId::typeStrings();
    json document = json::object();
    document["mlSettingsVersion"] = version;
    document["appSettings"] = createPropertiesJson(mSettings);
    // A project's strategy, locked or unlocked for editing, is never remembered as the active
    // strategy of the next start: the person's own strategy that it took the place of is, else the
    // first visible one.
    if (AppSettings::isProjectStrategyName(mSettings.slicerSettings.getActSettingName())) {
        std::string replacement = mSettings.strategyBeforeProject();
        // Runs only as far as needed: a remembered strategy ends it at the first step. If no
        // visible strategy besides the two project ones exists, an empty name is stored.
        for (const auto& [name, entry] : mSettings.slicerSettings.container()) {
            if (!replacement.empty())
                break;
            if (entry.visible && name != AppSettings::ProjectEmbeddedSettingName &&
                name != AppSettings::UnlockedProjectEmbeddedSettingName)
                replacement = name;
        }
        document["appSettings"]["slicerSettings"]["actSetting"] = replacement;
    }
    return saveJson(document, archive + "/", "TarnSettings.json");
}

bool SettingsLoader::saveSettingSets(AppSettingType type, const std::string& version, const std::string& folder,
                                     const std::string& subFolder)
{
    bool ok = true;
    try {
        // The result comes out through the captured flag, as the visitor itself returns nothing;
        // an exception of any kind becomes false here instead of reaching the caller.
        detail::forUserSet(mSettings, type,
                           [&](const auto& set) { ok = saveSettingsContainer(set, type, version, folder, subFolder); });
    } catch (...) {
        return false;
    }
    return ok;
}

bool SettingsLoader::saveSettingFile(const json& document, const std::string& folder, const std::string& subFolder,
                                     const std::string& file, AppSettingType type, const std::string& version,
                                     const std::string& keptVersion)
{
    const std::string path = folder + subFolder + file;
    // Checked before any folder is created, so a rejected name leaves no trace on disk. The check
    // sees the path without leading slashes: "/beds/" and "X.json" are tested as "beds/X.json".
    if (!AppFileUtils::isSafeRelativePath(loader::entryName(subFolder, file))) {
        log::error("save settings failed: {} (the file name leaves its folder)", path);
        if (mUnwrittenDocuments != nullptr)
            mUnwrittenDocuments->push_back(path + " (the file name leaves its folder)");
        return false;
    }
    // Folders are made for a target on disk only; an archive entry carries its folders in its
    // name. The exception ends the whole set, where the false results of this method concern one
    // document.
    if (!isFolderArchive(folder) && !AppFileUtils::createFilePath(path)) {
        log::error("Cannot create folder in, path: {}", path);
        throw "Cannot create folder. Check free space on disk.";
    }
    json copy = document;
    if (!copy.is_object())
        copy = json::object();
    const std::string stored = loader::stringMember(copy, "actPath");
    if (stored != file) {
        spdlog::warn("actPath mismatch: {} vs {}", file, stored);
        // The stored path must agree with the place the document is written to, so the file name
        // wins over what the document says.
        copy["actPath"] = file;
    }
    // The version is replaced, not introduced: a document without this member stays without it. A
    // non-empty kept version takes precedence over the version of this save.
    if (copy.contains("mlSettingsVersion"))
        copy["mlSettingsVersion"] = keptVersion.empty() ? version : keptVersion;
    // A failure here is logged and the document is saved all the same; it does not count as
    // unwritten.
    if (!stripInheritance(copy, folder, subFolder, type, version))
        spdlog::warn("inheritance stripping failed: {}", path);
    if (subFolder.find("templates/") != std::string::npos && document.is_object() && document.contains("setting")) {
        if (auto setting = copy.find("setting"); setting != copy.end() && setting->is_object())
            setting->erase("instanceId");
    }
    const bool ok = saveJson(copy, folder, subFolder + file);
    if (!ok) {
        log::error("save settings failed: {}", path);
        if (mUnwrittenDocuments != nullptr)
            mUnwrittenDocuments->push_back(path);
    }
    return ok;
}

bool SettingsLoader::saveTemplates(const std::string& target, const std::string& version,
                                   std::vector<std::string>* unwritten)
{
    log::info("Saving templates...");
    std::vector<std::string> failed;
    const bool zipped = isFolderArchive(target);
    bool open = true;
    if (zipped) {
        if (mZipFile->state() != TarnZipFile::State::None || !openArchiveForWriting(target, false)) {
            reportAssertion("false", "Archive is not open for writing");
            failed.push_back(target + " (the archive cannot be opened for writing)");
            open = false;
        }
    } else if (!AppFileUtils::createFolder(target)) {
        failed.push_back(target + " (the folder cannot be made)");
        open = false;
    }
    if (open) {
        mCommitEachWrite = false;
        // Lets saveSettingFile name the documents it fails to write. The pointer refers to a local
        // list, so it must be cleared before this method returns.
        mUnwrittenDocuments = &failed;
        // One set that stops early costs only its own templates.
        const auto saveSet = [&](const auto& set, AppSettingType type, const std::string& subFolder) {
            // Tells whether a false result has already been explained. If the list grows from 2 to
            // 3 entries while the set is saved, the failed document is named and nothing is added;
            // if it stays at 2, the set's folder is listed instead. After an exception the folder
            // is listed in either case.
            const std::size_t before = failed.size();
            std::string reason;
            try {
                if (saveSettingsContainer(set, type, version, target, subFolder) || failed.size() != before)
                    return;
            } catch (const std::exception& error) {
                reason = error.what();
            } catch (const char* error) {
                reason = error;
            } catch (...) {
                reason = "unknown error";
            }
            failed.push_back(target + subFolder + (reason.empty() ? "" : " (" + reason + ")"));
        };
        saveSet(mSettings.printerTemplates, AppSettingType::Printer, "/templates/printers/");
        saveSet(mSettings.bedTemplates, AppSettingType::Bed, "/templates/beds/");
        saveSet(mSettings.extruderTemplates, AppSettingType::Extruder, "/templates/extruders/");
        saveSet(mSettings.filamentTemplates, AppSettingType::Filament, "/templates/filaments/");
        mUnwrittenDocuments = nullptr;
        mCommitEachWrite = true;
        if (zipped && !mZipFile->close())
            failed.push_back(target + " (the archive could not be written; none of its templates were)");
    }
    for (const std::string& item : failed)
        log::error("Template not written: {}", item);
    log::info("Saving Templates... done");
    // Taken before the list is moved out to the caller, after which its content can no longer be
    // relied on.
    const bool complete = failed.empty();
    if (unwritten != nullptr)
        *unwritten = std::move(failed);
    return complete;
}

void SettingsLoader::addFilesFromFolder(const std::string& folder, const std::string& target)
{
    // An archive already open for writing is reused if it is the loader's own, and refused
    // otherwise. Either way of getting it open ends in the close at the bottom, so a caller that
    // had it open must reopen it for further writes.
    if (mZipFile->state() == TarnZipFile::State::Write && mZipFile->mPath != mArchivePath) {
        reportAssertion("false", "Archive is already open for writing. Path opened " + mZipFile->mPath);
        return;
    }
    if (mZipFile->state() != TarnZipFile::State::Write && !openArchiveForWriting(mArchivePath, false))
        return;
    // New entries make the index of the archive's paths outdated, so it is dropped before they are
    // added.
    mEntryIndex.clear();
    const DynamicArray<std::string> paths = generateSettingFilePaths(folder, "/", true);
    log::info("Adding setting templates from folder... ({} files)", paths.size());
    for (const std::string& path : paths) {
        QFile file(QString::fromStdString(folder + "/" + path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // The two parts are joined without a separator, so the target needs its trailing slash:
        // "/templates/" and "/beds/X.json" give "templates/beds/X.json". The explicit size keeps
        // zero bytes inside the file's content.
        mZipFile->createEntry(loader::withoutLeadingSlashes(target) + loader::withoutLeadingSlashes(path),
                              std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), true);
    }
    log::info("Adding setting templates from folder... done");
    mZipFile->close();
}

bool SettingsLoader::removeFile(const std::string& path)
{
    if (path.empty())
        return false;
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("false", "Archive is already in use while removing file");
        return false;
    }
    if (mArchivePath.empty())
        return false;
    if (!openArchiveForWriting(mArchivePath, false)) {
        mZipFile->close();
        return false;
    }
    // The entry of the path's key, whatever spelling the path comes in.
    std::string name = loader::withoutLeadingSlashes(path);
    if (!mZipFile->hasEntry(name))
        name = archiveEntryOf(name).value_or(name);
    // Asked before the removal, since afterwards the entry is gone in any case. An unknown path
    // therefore runs through to the end and returns false.
    const bool present = mZipFile->hasEntry(name);
    // The children are rewritten in the same write of the archive that removes their base; a base
    // whose children could not all be rewritten stays in the archive.
    mCommitEachWrite = false;
    bool folded = false;
    // An exception is treated like a child that could not be rewritten, so that the flag is
    // restored and the archive closed on this path too.
    try {
        folded = foldIntoChildren(name);
    } catch (...) {
        folded = false;
    }
    mCommitEachWrite = true;
    if (!folded) {
        log::error("The document {} stays in the archive: the documents inheriting from it could not all be "
                   "rewritten",
                   name);
        mZipFile->close();
        return false;
    }
    mZipFile->removeEntry(name);
    // Keeps the index in step with the archive, so that later look-ups do not lead to the removed
    // entry.
    mEntryIndex.remove(name);
    return mZipFile->close() && present;
}

} // namespace tarn::app
