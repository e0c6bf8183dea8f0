#include "tarnAppCore/settings/SettingsLoader.h"

#include <cstring>

#include <QFile>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"

namespace tarn::app {

using nlohmann::json;

namespace {

struct LooseFolder {
    AppSettingType type;
    bool templates;
    const char* name;
};

// The folders of the older layout in the order they are taken over.
const LooseFolder looseFolders[] = {
    {AppSettingType::Bed, true, "templates/beds/"},          {AppSettingType::Extruder, true, "templates/extruders/"},
    {AppSettingType::Filament, true, "templates/filaments/"}, {AppSettingType::Printer, true, "templates/printers/"},
    {AppSettingType::Bed, false, "beds/"},                   {AppSettingType::Extruder, false, "extruders/"},
    {AppSettingType::Filament, false, "filaments/"},         {AppSettingType::Printer, false, "printers/"},
    {AppSettingType::Slicer, false, "slicer/"},
};

} // namespace

bool SettingsLoader::fetchLooseFolder(AppSettingType type, bool templates, const std::string& version,
                                      const std::string& folder, const std::string& subFolder, Messages& messages)
{
    const int unhandled = mUnhandledDocuments;
    loadSettingSets(type, version, folder, subFolder, false, messages, SettingImportOptions::Replace, nullptr);
    // No set takes a hidden document: it goes into the archive as it is (or, where the archive holds
    // another document at its place, into the rejected folder), so that it is not lost with its folder.
    bool handled = mUnhandledDocuments == unhandled;
    for (const std::string& path : generateSettingFilePaths(folder, subFolder, true)) {
        json document;
        std::string bytes;
        try {
            if (!loadJson(document, folder, subFolder + path) || loader::documentVisible(document))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        const std::string entry = loader::entryName(subFolderBySettingType(type, templates), path);
        QFile file(QString::fromStdString(folder + subFolder + path));
        const bool read = file.open(QIODevice::ReadOnly);
        if (read) {
            const QByteArray data = file.readAll();
            bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
        }
        if (archiveEntryOf(entry)) {
            // The archive holds another document at that place (of that key): this one is kept aside.
            if (!rejectDocument(folder, subFolder, path))
                handled = false;
            continue;
        }
        if (!read || mZipFile->state() != TarnZipFile::State::Write || !mZipFile->createEntry(entry, bytes, true)) {
            log::error("The hidden setting document {} cannot be taken over", folder + subFolder + path);
            handled = false;
            continue;
        }
        mEntryIndex.add(entry);
        mLoose.copied.push_back(entry);
    }
    return handled;
}

bool SettingsLoader::fetchSettingsFromFolder(const std::string& version, const std::string& folder)
{
    const std::string settingsFolder = loader::withTrailingSlash(folder);
    mLoose = LooseTakeOver{};
    mLoose.folder = settingsFolder;
    bool fetched = false;
    if (AppFileUtils::fileExists(settingsFolder + "TarnSettings.json")) {
        loadAppSettings(version, settingsFolder);
        mLoose.appSettings = true;
        log::info("Fetched setting: TarnSettings.json");
        fetched = true;
    }
    Messages messages;
    bool templatesHandled = true;
    for (const LooseFolder& loose : looseFolders) {
        if (!AppFileUtils::folderExists(settingsFolder + loose.name))
            continue;
        fetched = true;
        Messages taken;
        const bool handled = fetchLooseFolder(loose.type, loose.templates, version, settingsFolder, loose.name, taken);
        const std::size_t prefix = std::strlen(loose.name);
        for (const auto& [path, message] : taken) {
            if (path.size() > prefix)
                mLoose.entries.push_back({loose.type, loose.templates, path.substr(prefix)});
            messages.emplace(path, message);
        }
        mLoose.templates = mLoose.templates || loose.templates;
        if (loose.templates)
            templatesHandled = templatesHandled && handled;
        else if (handled)
            mLoose.folders.emplace_back(loose.name);
        else
            log::error("The folder {} is kept: some of its documents could not be taken over",
                       settingsFolder + loose.name);
    }
    if (AppFileUtils::folderExists(settingsFolder + "templates/")) {
        if (templatesHandled)
            mLoose.folders.emplace_back("templates/");
        else
            log::error("The folder {} is kept: some of its documents could not be taken over",
                       settingsFolder + "templates/");
    }
    for (const auto& [path, message] : messages)
        log::info("Fetched setting: {}, msg: {}", path, message);
    return fetched;
}

bool SettingsLoader::looseDocumentsHeld()
{
    if (mZipFile->state() != TarnZipFile::State::None)
        return false;
    mZipFile->mPath = mArchivePath;
    mEntryIndex.clear();
    loader::ZipCloser closer(*mZipFile);
    if (!mZipFile->openRead())
        return false;
    mZipFile->mPassword = ZipPassword;
    const auto readable = [this](const std::string& entry) {
        std::string content;
        if (!mZipFile->readEntry(entry, content))
            return false;
        return json::accept(content); // reports a parse error as false, never by throwing
    };
    if (mLoose.appSettings && !readable("TarnSettings.json"))
        return false;
    for (const std::string& entry : mLoose.copied) {
        if (!readable(entry))
            return false;
    }
    for (const LooseTakeOver::Taken& taken : mLoose.entries) {
        const SetEntryBase* stored = nullptr;
        try {
            stored = mSettings.getSettingEntryByName(taken.type, taken.name, taken.templates);
        } catch (...) {
            stored = nullptr;
        }
        if (stored == nullptr || !readable(loader::entryName(subFolderBySettingType(taken.type, taken.templates),
                                                             stored->actPath)))
            return false;
    }
    return true;
}

void SettingsLoader::finishLooseTakeOver(bool saved, const std::string& version)
{
    // The templates are not part of a settings save: the ones taken over are written on their own.
    if (saved && mLoose.templates)
        saveTemplates(mArchivePath, version);
    if (!saved || !looseDocumentsHeld()) {
        log::error("The settings of the older folder layout stay in {}: the archive holding them could not be "
                   "written and read back; the next start takes them over again",
                   mLoose.folder);
        mLoose = LooseTakeOver{};
        return;
    }
    if (mLoose.appSettings)
        AppFileUtils::removeFile(mLoose.folder + "TarnSettings.json");
    for (const std::string& folder : mLoose.folders)
        AppFileUtils::removeFolder(mLoose.folder + folder);
    mLoose = LooseTakeOver{};
}

} // namespace tarn::app
