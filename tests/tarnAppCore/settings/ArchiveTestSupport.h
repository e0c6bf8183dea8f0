/*
 * Provides what tests of the settings archive need: stored documents, ways to read and write the
 * encrypted zip, and a fixture with a loader over a small factory backup. factoryDocuments() makes
 * the backup's content, the fixture packs it into a zip and opens it through an AssetLoader, and
 * install() hands that to a SettingsLoader. A test can then place documents with store(), run
 * load() and compare the result with stored(), which reads the archive back from disk. A document
 * map goes from the path inside the zip to the text, so whole archives can be compared or patched
 * by key.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../files/ZipTestSupport.h"
#include "SettingsTestSupport.h"
#include "mesh/io/AssetLoader.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace tarn::test {

using app::SettingsLoader;
using app::TarnZipFile;
using Documents = std::map<std::string, std::string>;

inline const std::string version = app::currentSettingsVersion;

// A stored document of an earlier version, from the version tests' data (settings_versions/).
inline std::string versionFixture(const std::string& relative)
{
    // Binary mode keeps the bytes as stored, line endings included. A file that cannot be opened
    // gives an empty text here and no error, so a wrong name shows up only later.
    std::ifstream stream(std::filesystem::path(TARN_TEST_DATA_DIR) / "settings_versions" / relative, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline Json versionFixtureJson(const std::string& relative)
{
    return Json::parse(versionFixture(relative));
}

// The stored form of an entry.
template <typename T>
Json entryDocument(const std::string& name, AppSettingType type, const T& setting, const std::string& basePath = {},
                   const std::string& settingsVersion = "1.2.0.125")
{
    // Builds a real set entry and serialises it, so the documents follow the entry's own property
    // names and need no hand-written JSON.
    SetEntry<T> entry;
    entry.settingType = type;
    entry.name = name;
    // Derived from the name alone: "Default" gives "Default.json". The folder is not part of it,
    // even when the document is stored deeper in the zip.
    entry.actPath = name + ".json";
    entry.basePath = basePath;
    entry.mlSettingsVersion = settingsVersion;
    entry.setting = setting;
    return createPropertiesJson(entry);
}

inline std::string text(const Json& document)
{
    return document.dump(2);
}

// Every entry of the zip, decrypted with the password; unreadable entries read "<unreadable>".
inline Documents readZip(const std::string& path, const std::string& password, bool* allEncrypted = nullptr)
{
    Documents documents;
    TarnZipFile zip(path);
    // A zip that cannot be opened reads as an empty map, and allEncrypted then keeps whatever
    // value the caller gave it.
    if (!zip.openRead())
        return documents;
    zip.mPassword = password;
    // Starts true and is cleared by the first plain entry, so an archive without entries counts as
    // encrypted too.
    if (allEncrypted != nullptr)
        *allEncrypted = true;
    for (const std::string& name : zip.entries("", true)) {
        std::string content;
        documents[name] = zip.readEntry(name, content) ? content : "<unreadable>";
        if (allEncrypted != nullptr && !zip.getEntry(name)->encrypted)
            *allEncrypted = false;
    }
    return documents;
}

// Every file below "rejected/" of the settings folder, by its path from there on
// ("<date-time>/slicer/Mine.json"), with its bytes.
inline Documents rejectedFiles(const std::string& settingsFolder)
{
    Documents found;
    // The folder exists only once something was rejected. Without this check the iterator would
    // throw on the missing path.
    const std::filesystem::path root = std::filesystem::path(settingsFolder) / "rejected";
    if (!std::filesystem::is_directory(root))
        return found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        // Folders are skipped, so an empty one leaves no trace in the result. The generic form
        // gives forward slashes on each platform, which keeps the keys comparable.
        if (item.is_regular_file())
            found[std::filesystem::relative(item.path(), root).generic_string()] = fileBytes(item.path().string());
    }
    return found;
}

// The factory catalogue of the tests: the application settings, one strategy and the four default
// templates, the printer template's components made from the other three.
inline Documents factoryDocuments()
{
    Bed bed = component<Bed>("Kestrel", "Rill Bed");
    Extruder extruder = component<Extruder>("Kestrel", "Rill Extruder");
    Filament filament = component<Filament>("Tarn", "PLA");
    PrinterTemplate printerTemplate;
    printerTemplate.setManufacturer("Kestrel");
    printerTemplate.setProductName("Rill");
    printerTemplate.generateId();
    // The same three components go into the printer template here and into their own templates
    // below, so the catalogue is consistent. Only the first head is filled.
    printerTemplate.bed = bed;
    printerTemplate.heads[0].extruder = extruder;
    printerTemplate.heads[0].filament = filament;
    SlicerSettingParams defaultStrategy;
    defaultStrategy.easyParamsMap["Easy"] = app::EasySettingParams{};
    const std::string root = "assets/settings_backup/";
    // The keys are paths inside the backup zip. Each document carries the version "Backup" in
    // place of a number, and the application settings name "Default" as active, which is the one
    // strategy included.
    return {
        {root + "TarnSettings.json", text(Json{{"mlSettingsVersion", "Backup"},
                                               {"appSettings", {{"slicerSettings", {{"actSetting", "Default"}}}}}})},
        {root + "slicer/Default.json",
         text(entryDocument("Default", AppSettingType::Slicer, defaultStrategy, {}, "Backup"))},
        {root + "templates/printers/Kestrel/Kestrel Rill.json",
         text(entryDocument("Kestrel Rill", AppSettingType::Printer, printerTemplate, {}, "Backup"))},
        {root + "templates/beds/Kestrel/Kestrel Rill Bed.json",
         text(entryDocument("Kestrel Rill Bed", AppSettingType::Bed, BedTemplate(bed), {}, "Backup"))},
        {root + "templates/extruders/Kestrel/Kestrel Rill Extruder.json",
         text(entryDocument("Kestrel Rill Extruder", AppSettingType::Extruder, ExtruderTemplate(extruder), {}, "Backup"))},
        {root + "templates/filaments/Tarn/Tarn_PLA.json",
         text(entryDocument("Tarn_PLA", AppSettingType::Filament, FilamentTemplate(filament), {}, "Backup"))},
    };
}

// A settings folder in a temporary place with a loader over a small factory backup.
class ArchiveFixture : public ::testing::Test {
protected:
    ArchiveFixture()
    {
        const std::string packed = mTemporary.file("assets.zip");
        writeZip(packed, factoryDocuments(), "backup-password");
        // The loader reads from memory, so the packed file is loaded into a member whose bytes
        // stay available as long as the fixture lives. The backup has to be ready before install()
        // passes it on.
        mBackupBytes = fileBytes(packed);
        mAssets = std::make_unique<AssetLoader>(reinterpret_cast<const unsigned char*>(mBackupBytes.data()),
                                                mBackupBytes.size(), "backup-password", false);
        install(settings);
    }

    // Gives the settings a loader over the test backup.
    SettingsLoader& install(AppSettings& target)
    {
        SettingsLoader& made = SettingsLoader::install(target);
        // Passes a plain pointer: the fixture keeps ownership, so one backup can serve several
        // settings objects.
        made.setBackup(app::SettingsBackup(mAssets.get()));
        return made;
    }

    // The unchecked cast relies on the constructor having installed a SettingsLoader as the
    // archive.
    SettingsLoader& loader() { return *static_cast<SettingsLoader*>(settings.archive()); }
    std::string folder() const { return mTemporary.path() + "/settings"; }
    std::string archive() const { return folder() + "/mlpro.mls"; }
    // Opens the file again on each call, so it shows what is on disk and not what the settings
    // hold in memory.
    Documents stored() const { return readZip(archive(), SettingsLoader::ZipPassword); }
    void store(const Documents& documents) const
    {
        // Before the first load the folder may not exist yet, and the zip is written into it.
        app::AppFileUtils::createFolder(folder());
        writeZip(archive(), documents, SettingsLoader::ZipPassword);
    }
    // The documents of a first start, with the given ones added or replaced.
    Documents firstStartWith(const Documents& changes)
    {
        // A separate settings object does the first start, so the fixture's own settings stay
        // untouched. It works in the same folder and leaves its archive there; the changed
        // documents are only returned, and a test has to pass them to store().
        AppSettings first;
        install(first);
        static_cast<SettingsLoader*>(first.archive())->loadSettings(version, folder());
        Documents documents = stored();
        for (const auto& [name, content] : changes)
            documents[name] = content;
        return documents;
    }
    void load() { loader().loadSettings(version, folder()); }

    TemporaryFolder mTemporary;
    std::string mBackupBytes;
    std::unique_ptr<AssetLoader> mAssets;
    // Declared last and therefore destroyed first, while the backup its loader points to and the
    // temporary folder still exist.
    AppSettings settings;
};

} // namespace tarn::test
