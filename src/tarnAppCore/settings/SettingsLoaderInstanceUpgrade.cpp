// What the loader does for the re-creation of template-made instances after an upgrade: where the
// old templates come from, the marker of the last completed question, and the question itself.

#include "tarnAppCore/settings/SettingsLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <variant>

#include <nlohmann/json.hpp>

#include "core/Version.h"
#include "core/log.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoaderSupport.h"
#include "tarnAppCore/settings/SettingsVersioning.h"

namespace tarn::app {

using nlohmann::json;

namespace {

const AppSettingType templateTypes[] = {AppSettingType::Bed, AppSettingType::Extruder, AppSettingType::Filament,
                                        AppSettingType::Printer};

// The version text a general-settings item holds; empty when absent or of another kind.
std::string textItem(const GeneralSettings& general, const std::string& key)
{
    const auto found = general.items().find(key);
    if (found == general.items().end())
        return {};
    const std::string* text = std::get_if<std::string>(&found->second);
    return text != nullptr ? *text : std::string();
}

} // namespace

const std::string SettingsLoader::InstanceUpgradeMarkerKey = "SettingsUpgrade.CompletedVersion";

void SettingsLoader::setUpgradeQuestion(SettingsUpgradeQuestion* question)
{
    mUpgrader->setQuestion(question);
}

bool SettingsLoader::instanceUpgradeMarkerCurrent(const std::string& version) const
{
    const std::string marker = textItem(mSettings.generalSettings, InstanceUpgradeMarkerKey);
    Version completed;
    if (marker.empty() || !completed.fromString(marker))
        return false;
    return !(completed < Version(version));
}

std::string SettingsLoader::newestPreUpgradeCopy(const std::string& settingsFolder, const std::string& version)
{
    const QDir folder(QString::fromStdString(loader::withTrailingSlash(settingsFolder) + "pre-upgrade"));
    static const QRegularExpression name(QStringLiteral("^mlpro-(\\d+\\.\\d+\\.\\d+\\.\\d+)\\.mls$"));
    const Version running(version);
    std::string newest;
    Version newestVersion;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file.fileName());
        if (!match.hasMatch())
            continue;
        Version copied;
        if (!copied.fromString(match.captured(1).toStdString()) || !(copied < running))
            continue;
        if (newest.empty() || newestVersion < copied) {
            newest = file.absoluteFilePath().toStdString();
            newestVersion = copied;
        }
    }
    return newest;
}

void SettingsLoader::prepareInstanceUpgrade(const std::string& version, const std::string& settingsFolder)
{
    // An archive made from the factory documents by this load holds nothing of an earlier version.
    const bool markerCurrent = instanceUpgradeMarkerCurrent(version) || mRestoredFromBackup;
    // Entries stamped with the running version before the upgrader ever completed at it were
    // stamped without being offered anything: they are looked at again.
    mUpgrader->setTrustCurrentStamp(markerCurrent);
    if (markerCurrent || mTemplatesOutdated)
        return;
    const std::string copy = newestPreUpgradeCopy(settingsFolder, version);
    if (copy.empty()) {
        log::info("No pre-upgrade copy of the settings: the changed setting instances are offered for re-creation");
        return;
    }
    log::info("The templates before the upgrade are read from {}", copy);
    readOldTemplates(copy, version);
}

void SettingsLoader::readOldTemplates(const std::string& copy, const std::string& version)
{
    // The archive's own templates wait aside while the copy's are read into the sets as a load reads
    // them (converted from their version by the same steps); nothing is written into the copy.
    const auto printers = mSettings.printerTemplates;
    const auto beds = mSettings.bedTemplates;
    const auto extruders = mSettings.extruderTemplates;
    const auto filaments = mSettings.filamentTemplates;
    auto copyZip = std::make_unique<TarnZipFile>(copy);
    copyZip->setEntrySizeLimit(DocumentSizeLimit);
    struct Swapped {
        SettingsLoader& loader;
        std::unique_ptr<TarnZipFile>& other;
        Swapped(SettingsLoader& owner, std::unique_ptr<TarnZipFile>& zip) : loader(owner), other(zip)
        {
            std::swap(loader.mZipFile, other);
            loader.mEntryIndex.clear();
        }
        ~Swapped()
        {
            loader.mZipFile->discard();
            std::swap(loader.mZipFile, other);
            loader.mEntryIndex.clear();
        }
        Swapped(const Swapped&) = delete;
        Swapped& operator=(const Swapped&) = delete;
    };
    {
        Swapped swapped(*this, copyZip);
        if (!mZipFile->openRead(false)) {
            log::info("The pre-upgrade copy cannot be read: {}", copy);
            return;
        }
        mZipFile->mPassword = ZipPassword;
        mSettings.printerTemplates.clear();
        mSettings.bedTemplates.clear();
        mSettings.extruderTemplates.clear();
        mSettings.filamentTemplates.clear();
        for (AppSettingType type : templateTypes) {
            const std::string subFolder = subFolderBySettingType(type, true);
            for (const std::string& path : generateSettingFilePaths(copy, subFolder, true)) {
                try {
                    json document;
                    if (!loadSettingsFile(document, type, copy, subFolder, path, version, true) ||
                        !document.is_object()) {
                        log::info("The template {} of the pre-upgrade copy is left out: it cannot be read as a "
                                  "template",
                                  subFolder + path);
                        continue;
                    }
                    // Hidden documents (the bases of the templates) are no templates of their own.
                    if (!loader::documentVisible(document))
                        continue;
                    document["actPath"] = path;
                    std::string message;
                    if (importSettingEntry(type, document, true, false, message, SettingImportOptions::Replace)
                            .empty())
                        log::info("The template {} of the pre-upgrade copy is left out", subFolder + path);
                } catch (const std::exception& error) {
                    log::info("The template {} of the pre-upgrade copy is left out: {}", subFolder + path,
                              error.what());
                } catch (...) {
                    log::info("The template {} of the pre-upgrade copy is left out", subFolder + path);
                }
            }
        }
        mUpgrader->copyOldTemplates();
    }
    mSettings.printerTemplates = printers;
    mSettings.bedTemplates = beds;
    mSettings.extruderTemplates = extruders;
    mSettings.filamentTemplates = filaments;
}

bool SettingsLoader::askUserSettingsUpgrade(const std::string& /*ignored*/)
{
    const bool recreated = mUpgrader->askUserSettingsUpgrade();
    mUpgrader->upgradeSettingsVersion();
    if (recreated) {
        mSettings.updatePrinters(mSettings.printers);
        mSettings.ensurePrinterComponents();
    }
    // The question is complete at this version: from now on entries stamped with it are trusted.
    auto& items = mSettings.generalSettings.items();
    const auto found = items.find(InstanceUpgradeMarkerKey);
    const std::string* stored = found != items.end() ? std::get_if<std::string>(&found->second) : nullptr;
    mUpgradeMarkerChanged = stored == nullptr || *stored != currentSettingsVersion;
    items[InstanceUpgradeMarkerKey] = std::string(currentSettingsVersion);
    mUpgrader->setTrustCurrentStamp(true);
    return recreated;
}

} // namespace tarn::app
