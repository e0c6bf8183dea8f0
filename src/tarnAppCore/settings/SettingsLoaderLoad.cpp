#include "tarnAppCore/settings/SettingsLoader.h"

#include <QDir>
#include <QFileInfo>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "core/Version.h"
#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ArchiveTemporaries.h"
#include "tarnAppCore/settings/PolygonTypeNames.h"
#include "tarnAppCore/settings/ParsedEntryCache.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/SettingsUser.h"
#include "tarnAppCore/settings/SettingsVersioning.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"
#include "tarnAppCore/settings/versioning/StoredStrategyValues.h"

namespace tarn::app {

using nlohmann::json;

std::string SettingsLoader::SettingsBasePath;
const std::string SettingsLoader::mSettingsZip_FileName = std::string("mlpro.") + AppFileUtils::SettingsFileFormat;
const std::string& SettingsLoader::ZipPassword = ZipEncryption::SettingsZipPassword;
const std::string SettingsLoader::mBackupPath = "assets/settings_backup";

namespace {

// The template sets in the order of every load.
const AppSettingType loadedTemplateTypes[] = {AppSettingType::Bed, AppSettingType::Extruder, AppSettingType::Filament,
                                              AppSettingType::Printer};

} // namespace

SettingsLoader::SettingsLoader(AppSettings& settings)
    : mUpgrader(std::make_unique<SettingInstanceUpgrader>(&settings)),
      mSettings(settings),
      mZipFile(std::make_unique<TarnZipFile>()),
      mStrategyValues(std::make_unique<StoredStrategyValues>(settings.generalSettings)),
      mInstanceConverter(std::make_unique<SettingInstanceConverter>(*mStrategyValues))
{
    SettingsBasePath = AppFileUtils::appDataPath() + "/settings/";
    mZipFile->setEntrySizeLimit(DocumentSizeLimit);
}

SettingsLoader::~SettingsLoader()
{
    if (mZipFile)
        mZipFile->close();
}

SettingsLoader& SettingsLoader::install(AppSettings& settings)
{
    auto loader = std::make_unique<SettingsLoader>(settings);
    SettingsLoader& installed = *loader;
    settings.setArchive(std::move(loader));
    return installed;
}

bool SettingsLoader::isFolderArchive(const std::string& path)
{
    const AppFileUtils::FileType type = AppFileUtils::fileType(path);
    return type == AppFileUtils::FileType::Project || type == AppFileUtils::FileType::Settings;
}

std::string SettingsLoader::subFolderBySettingType(AppSettingType type, bool templates)
{
    std::string folder;
    switch (type) {
    case AppSettingType::Slicer: folder = "/slicer/"; break;
    case AppSettingType::Printer: folder = "/printers/"; break;
    case AppSettingType::Extruder: folder = "/extruders/"; break;
    case AppSettingType::Bed: folder = "/beds/"; break;
    case AppSettingType::Filament: folder = "/filaments/"; break;
    default: return {};
    }
    return templates ? "/templates" + folder : folder;
}

void SettingsLoader::postProcessRestoredJson(AppSettingType, json&)
{
}

bool SettingsLoader::openArchiveForWriting(const std::string& path, bool truncate)
{
    if (!writePendingUpgradeCopy(path))
        return false;
    mZipFile->mPath = path;
    mZipFile->openWrite(truncate, 1);
    mEntryIndex.clear();
    mZipFile->mPassword = ZipPassword;
    return mZipFile->state() == TarnZipFile::State::Write;
}

void SettingsLoader::loadSettings(const std::string& version, const std::string& folder)
{
    log::info("Loading application settings..");
    if (folder.empty()) {
        reportAssertion("false", fmt::format("Invalid folder path: {}", folder));
        return;
    }
    mSettings.clear();
    mStrategyValues->start();
    mRejectedStamp.clear();
    mPendingUpgradeCopy.reset();
    mUpgradeMarkerChanged = false;
    const std::string settingsFolder = loader::withTrailingSlash(folder);
    if (!AppFileUtils::folderExists(settingsFolder) && !AppFileUtils::createFolder(settingsFolder)) {
        log::error("Cannot create 'settings' folder in, path: {}", settingsFolder);
        throw "Cannot create folder. Check free space on disk.";
    }
    mArchivePath = settingsFolder + mSettingsZip_FileName;
    removeStaleArchiveTemporaries(mArchivePath);
    if (AppFileUtils::fileExists(mArchivePath) && AppFileUtils::fileSize(mArchivePath) != 0) {
        mRestoredFromBackup = false;
    } else {
        log::info("Restoring settings...");
        if (!restoreSettingsZip(settingsFolder, mSettingsZip_FileName, version)) {
            log::error("Cannot restore settings!");
            throw "Cannot restore settings. Check free space on disk.";
        }
        log::info("Restoring settings... done");
        mRestoredFromBackup = true;
    }
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("mZipFile->state() == TarnZipFile::State::None", "Archive is already in use");
        mZipFile->close();
    }
    // From here the archive is open; an exception closes it before it leaves.
    loader::ZipCloser closer(*mZipFile);
    if (!openArchiveForWriting(mArchivePath, false)) {
        reportAssertion("false", "Archive is not open for writing");
        throw "Cannot load settings. Please reinstall application.";
    }

    mTemplatesOutdated = false;
    Version storedVersion;
    try {
        json appDocument;
        if (loadJson(appDocument, mArchivePath + "/", "TarnSettings.json")) {
            const std::string stored = loader::stringMember(appDocument, "mlSettingsVersion");
            if (!stored.empty() && stored != "Backup" && storedVersion.fromString(stored))
                mTemplatesOutdated = storedVersion < Version(version);
        }
    } catch (const std::exception& error) {
        log::error("Cannot read the version of the application settings: {}", error.what());
    }
    // The archive of the older version is kept as it was before anything of this load is written.
    if (mTemplatesOutdated)
        keepPreUpgradeCopy(settingsFolder, storedVersion);

    Messages messages;
    if (mTemplatesOutdated) {
        for (AppSettingType type : loadedTemplateTypes)
            loadSettingSets(type, version, mArchivePath, subFolderBySettingType(type, true), false, messages,
                            SettingImportOptions::Replace, nullptr);
        mUpgrader->copyOldTemplates();
        resetTemplates({}, version);
    }
    if (mZipFile->state() != TarnZipFile::State::Write) {
        reportAssertion("false", "Archive is not open for writing");
        throw "Cannot load settings. Please reinstall application.";
    }

    log::info("Loading setting templates...");
    for (AppSettingType type : loadedTemplateTypes)
        loadSettingSets(type, version, mArchivePath, subFolderBySettingType(type, true), false, messages,
                        SettingImportOptions::Replace, nullptr);
    const bool templatesRes = mSettings.bedTemplates.size() != 0 && mSettings.extruderTemplates.size() != 0 &&
                              mSettings.filamentTemplates.size() != 0 && mSettings.printerTemplates.size() != 0;
    if (!templatesRes)
        reportAssertion("templatesRes", "Some of the setting sets have no templates");
    setDefaultTemplateNames();
    log::info("Loading setting templates... done");

    loadAppSettings(version, mArchivePath);
    for (AppSettingType type : {AppSettingType::Bed, AppSettingType::Extruder, AppSettingType::Filament,
                                AppSettingType::Printer, AppSettingType::Slicer})
        loadSettingSets(type, version, mArchivePath, subFolderBySettingType(type, false), false, messages,
                        SettingImportOptions::Replace, nullptr);
    const bool fetched = fetchSettingsFromFolder(version, folder);
    // Every strategy of this load is converted: the values they took over leave the general settings.
    mStrategyValues->finish();

    mSettings.updatePrinters(mSettings.printerTemplates);
    mSettings.createMissingPrinterComponents();
    mSettings.ensurePrinterComponents();
    mSettings.updatePrinters(mSettings.printers);

    bool changed = false;
    for (AppSettingType type : {AppSettingType::Printer, AppSettingType::Bed, AppSettingType::Extruder,
                                AppSettingType::Filament, AppSettingType::Slicer})
        changed = mSettings.ensureActiveSetting(type) || changed;
    SettingsUser::updateAll();
    prepareInstanceUpgrade(version, settingsFolder);
    mUpgrader->collectInstancesToAskIfOverwrite();
    if (!mZipFile->close())
        log::error("The settings archive could not be written after loading: {}", mArchivePath);
    // Documents taken over from loose files live only in memory until they are saved; the loose
    // files go only once the archive holding them was written and read back.
    bool saved = true;
    if (changed || fetched)
        saved = saveSettings(version, folder, false);
    if (fetched)
        finishLooseTakeOver(saved, version);
    log::info("Loading application settings... done (v{})", version);
}

bool SettingsLoader::restoreSettingsZip(const std::string& folder, const std::string& fileName,
                                        const std::string& version)
{
    if (mZipFile->state() != TarnZipFile::State::None) {
        reportAssertion("mZipFile->state() == TarnZipFile::State::None", "Archive is already in use");
        mZipFile->close();
    }
    const std::string path = folder + fileName;
    // A new archive replaces the file only once it is completely written.
    if (!openArchiveForWriting(path, true)) {
        reportAssertion("false", "Archive is not open for writing");
        return false;
    }
    mCommitEachWrite = false;
    bool result = true;
    const std::string root = loader::withTrailingSlash(mBackupPath);
    for (const std::string& asset : mBackup.getAssetPaths(root)) {
        const std::string relative = asset.substr(mBackupPath.size());
        const std::size_t slash = relative.rfind('/');
        const std::string folderPart = slash == 0 ? std::string("/") : relative.substr(0, slash) + "/";
        const std::string name = relative.substr(slash + 1);
        const AppSettingType type = settingTypeFromFilePath(folderPart + name);
        json document;
        const bool read = loadJsonFromBackup(document, type, folderPart, name, version, mBackupPath);
        result = result && read;
        if (!read) {
            log::error("Cannot restore zipped json at: {}", relative);
            continue;
        }
        postProcessRestoredJson(type, document);
        if (!saveJson(document, path, folderPart + name)) {
            log::error("Cannot create zip entry at: {}", relative);
            result = false;
        }
    }
    mCommitEachWrite = true;
    if (!mZipFile->close())
        result = false;
    return result;
}

void SettingsLoader::resetTemplates(const std::string& /*ignored*/, const std::string& version)
{
    log::info("Resetting templates...");
    mCommitEachWrite = false;
    for (const std::string& name : mZipFile->entries("templates/", true))
        mZipFile->removeEntry(name);
    mEntryIndex.clear();
    const std::string root = loader::withTrailingSlash(mBackupPath) + "templates/";
    for (const std::string& asset : mBackup.getAssetPaths(root)) {
        try {
            const std::shared_ptr<std::istream> stream = mBackup.getAssetStream(asset);
            if (!stream || !stream->good())
                continue;
            json document = json::parse(*stream);
            if (document.is_object() && document.contains("mlSettingsVersion"))
                document["mlSettingsVersion"] = version;
            saveJson(document, mArchivePath, "/templates/" + asset.substr(root.size()));
        } catch (const std::exception&) {
            // A template that cannot be read is left out.
        }
    }
    mZipFile->save();
    mCommitEachWrite = true;
    log::info("Resetting templates... done");
}

void SettingsLoader::setDefaultTemplateNames()
{
    mSettings.printerTemplates.setActSetting(settings::DefaultPrinterTemplateName);
    mSettings.bedTemplates.setActSetting(settings::DefaultBedTemplateName);
    mSettings.extruderTemplates.setActSetting(settings::DefaultExtruderTemplateName);
    mSettings.filamentTemplates.setActSetting(settings::DefaultFilamentTemplateName);
    // A catalogue without the default names still gets an active template.
    mSettings.printerTemplates.ensureActiveSetting();
    mSettings.bedTemplates.ensureActiveSetting();
    mSettings.extruderTemplates.ensureActiveSetting();
    mSettings.filamentTemplates.ensureActiveSetting();
}

void SettingsLoader::loadAppSettings(const std::string& version, const std::string& folder)
{
    // Strategies converted from here on take their values from the document read now.
    mStrategyValues->finish();
    const Reader reader = [this](json& document, const std::string&) {
        if (!document.is_object())
            throw std::runtime_error("the application settings document is not a JSON object");
        const auto found = document.find("appSettings");
        if (found == document.end()) {
            mSettings.generalSettings.areaTypes() = restorePolygonTypeNames(json::object());
            return;
        }
        fillPropertiesFromJson(mSettings, *found);
        // The numbering of polygon types stays that of the previous run where the program's own
        // table allows it.
        mSettings.generalSettings.areaTypes() = restorePolygonTypeNames(*found);
    };
    if (!tryLoadSetting(AppSettingType::General, version, folder, "/", "TarnSettings.json", true, false, reader)) {
        log::error("Fatal error when loading application settings, path: {}", folder + "/" + "TarnSettings.json");
        throw "Cannot load settings. Please reinstall application.";
    }
}

bool SettingsLoader::deleteSettings(const std::string& folder)
{
    if (mZipFile->state() != TarnZipFile::State::None)
        mZipFile->close();
    std::string source = folder;
    while (source.size() > 1 && source.back() == '/')
        source.pop_back();
    if (!AppFileUtils::folderExists(source))
        return true;
    // Moved aside, never deleted: whatever the user had stays on disk.
    const std::string stem = source + ".broken-" + AppFileUtils::dateTimeText();
    std::string target = stem;
    for (int i = 1; QFileInfo::exists(QString::fromStdString(target)); ++i)
        target = stem + "-" + std::to_string(i);
    if (!QDir().rename(QString::fromStdString(source), QString::fromStdString(target))) {
        log::error("Cannot delete settings folder: {}", source);
        return false;
    }
    log::info("Deleted settings folder: {} (moved to {})", source, target);
    return true;
}

} // namespace tarn::app
