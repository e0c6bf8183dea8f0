/*
 * Checks the packed factory backup from the side of the settings loader, in both directions. One
 * test saves the generated template sets through the loader and compares the files byte for byte
 * with the generator's documents. The other starts with a settings folder that does not exist yet,
 * lets the loader restore it, and then follows the ids in each printer template to the bed,
 * extruder and filament templates they name.
 */
#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "../files/ZipTestSupport.h"
#include "ProfilesTestSupport.h"
#include "tarnAppCore/profiles/FactoryBackup.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace tarn::test {
namespace {

namespace backup = app::factoryBackup;

// The templates are the very documents the settings loader itself writes for the same sets.
TEST(BackupLoad, TemplatesAreWrittenAsTheSettingsLoaderWritesThem)
{
    app::AppSettings settings;
    backup::fillFactorySettings(settings);
    const std::map<std::string, nlohmann::json> documents = backup::backupDocuments(settings);

    TemporaryFolder folder;
    app::SettingsLoader loader(settings);
    // The version text and folder are given by hand so that the loader's files land on the same
    // relative paths as the keys of the document map.
    ASSERT_TRUE(loader.saveSettingsContainer(settings.printerTemplates, AppSettingType::Printer, "Backup",
                                             folder.path(), "/templates/printers/"));
    ASSERT_TRUE(loader.saveSettingsContainer(settings.bedTemplates, AppSettingType::Bed, "Backup", folder.path(),
                                             "/templates/beds/"));
    ASSERT_TRUE(loader.saveSettingsContainer(settings.extruderTemplates, AppSettingType::Extruder, "Backup",
                                             folder.path(), "/templates/extruders/"));
    ASSERT_TRUE(loader.saveSettingsContainer(settings.filamentTemplates, AppSettingType::Filament, "Backup",
                                             folder.path(), "/templates/filaments/"));
    std::size_t compared = 0;
    for (const auto& [path, document] : documents) {
        // Only keys that begin with the prefix are compared; the strategy and the application
        // settings are not saved above.
        if (path.rfind("templates/", 0) != 0)
            continue;
        // The comparison is of text, not of parsed JSON, so key order, spacing and number format
        // have to agree as well.
        EXPECT_EQ(backup::documentText(document), fileBytes(folder.file(path))) << path;
        ++compared;
    }
    // 14 printers, 8 beds, 6 extruders and 18 filaments make 46. The count keeps the test from
    // passing when the loop compared little or nothing.
    EXPECT_EQ(compared, 46u);
}

// A first start with an empty settings folder rebuilds the settings archive from the program's
// packed backup and loads it without an error: the default templates and the factory strategy are
// active, and every catalogue printer's components resolve to their templates.
TEST(BackupLoad, FirstStartLoadsThePackedBackup)
{
    TemporaryFolder folder;
    app::AppSettings settings;
    app::SettingsLoader& loader = app::SettingsLoader::install(settings);
    {
        LogCapture log;
        // Nothing has created this subfolder, which is what makes this a first start.
        loader.loadSettings(app::currentSettingsVersion, folder.file("settings"));
        // Each log line is searched, so an error that the loader merely logs and survives still
        // fails the test.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
    EXPECT_TRUE(loader.restoredFromBackup());
    EXPECT_EQ(settings.printerTemplates.getActSettingName(), "Kestrel Rill");
    EXPECT_EQ(settings.bedTemplates.getActSettingName(), "Kestrel Rill Bed");
    EXPECT_EQ(settings.extruderTemplates.getActSettingName(), "Kestrel Rill Extruder");
    EXPECT_EQ(settings.filamentTemplates.getActSettingName(), "Tarn_PLA");
    EXPECT_EQ(settings.slicerSettings.getActSettingName(), "FDM Default");
    // The loader stores the visible templates only: neither the base entries nor the maker's roots.
    EXPECT_EQ(settings.printerTemplates.container().size(), 12u);
    // Of the 8 stored beds the base and the maker's root are left out, which gives 6; in the same
    // way 6 extruders give 4. The filaments lose just one entry, 18 to 17.
    EXPECT_EQ(settings.bedTemplates.container().size(), 6u);
    EXPECT_EQ(settings.extruderTemplates.container().size(), 4u);
    EXPECT_EQ(settings.filamentTemplates.container().size(), 17u);

    for (const auto& [name, entry] : settings.printerTemplates.container()) {
        SCOPED_TRACE(name);
        const PrinterTemplate& printer = entry.setting;
        // The archive's entries carry the version "Backup"; after loading they must carry the
        // current one.
        EXPECT_EQ(entry.mlSettingsVersion, app::currentSettingsVersion);
        const BedTemplate* bed = settings.bedTemplates.getSettingByComponentId(printer.bed.id());
        // The pointer is used right below, so a null ends the test here instead of crashing it.
        ASSERT_NE(bed, nullptr) << printer.bed.id();
        EXPECT_EQ(printer.bed.size, bed->size);
        // The stored printer holds only the id of its bed. Equal size and description show that
        // the whole component was filled in from the template, not just the id.
        EXPECT_EQ(printer.bed.description(), bed->description());
        EXPECT_NE(printer.bed.id(), "BedBase");
        for (const auto& head : printer.heads) {
            const ExtruderTemplate* extruder = settings.extruderTemplates.getSettingByComponentId(head.extruder.id());
            ASSERT_NE(extruder, nullptr) << head.extruder.id();
            EXPECT_EQ(head.extruder.description(), extruder->description());
            const FilamentTemplate* filament = settings.filamentTemplates.getSettingByComponentId(head.filament.id());
            ASSERT_NE(filament, nullptr) << head.filament.id();
            // Every head of every catalogue printer starts with the default filament, whichever
            // extruder it has.
            EXPECT_EQ(head.filament.id(), "Tarn_PLA");
            EXPECT_EQ(head.filament.productName(), filament->productName());
        }
        EXPECT_EQ(modeNames(printer).empty(), false);
        EXPECT_GE(printer.interfaces.items.size(), 1u);
    }
    // The user's first printer is made from the default printer template.
    ASSERT_TRUE(settings.printers.hasActSetting());
    EXPECT_EQ(settings.printers.getActSetting().bed.id(), "Kestrel Rill Bed");
}

} // namespace
} // namespace tarn::test
