// The real profile files of other slicers, unpacked from their Debian packages by
// scripts/profile-fixtures.sh. Skipped when they could not be fetched.
#include "ImportersTestSupport.h"

#include <QCoreApplication>

#include "../../slicer/endtoend/EndToEndSlice.h"
#include "mesh/PrimitiveFactory.h"
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/PrusaDataImporter.h"
#include "tarnAppCore/importers/TarnDataImporter.h"
#include "tarnAppCore/settings/SettingsLoader.h"

namespace tarn::test {
namespace {

std::string fixtures()
{
    return TARN_PROFILE_FIXTURES_DIR;
}

std::string readAll(const std::string& path)
{
    // A file that cannot be opened reads as an empty string; the test below notices that when it
    // looks for "G28".
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The printer of that source in the loaded templates, as the settings store hands it to a slice.
slicer::FdmPrinter<float> printerOf(const app::AppSettings& settings, const std::string& name)
{
    return settings.printerTemplates.getSettingByName(name);
}

// Takes the whole way of a profile: import from three sources into one AppSettings, save, load
// into a fresh one, and slice with the result.
TEST(RealProfiles, ImportLoadAndSlice)
{
    // The entry "complete" decides, not the folders with the profiles, so a folder without it
    // skips the test instead of failing on the counts below.
    if (!QFileInfo::exists(QString::fromStdString(fixtures() + "/complete")))
        GTEST_SKIP() << "no real profile files in " << fixtures() << " (scripts/profile-fixtures.sh)";

    TemporaryFolder folder;
    writeText(folder.file("table.tsv"),
              "Név\tAlapanyag\tSzín\tSzínkód?\tDiameter (mm)\tKiszerelés (gramm)\tAjánlott hőmérsékleti tartomány "
              "min\tAjánlott hőmérsékleti tartomány max\tAjánlott hőmérsékleti tartomány - tálca min\tAjánlott "
              "hőmérsékleti tartomány - tálca max\tEAN\tID / PN\n"
              "Tarn PLA Red\tPLA\t#ff0000\tRed\t1.75\t1000\t190\t220\t50\t60\t5990\tP1\n");
    {
        // These settings end with the block. What is loaded and sliced afterwards can therefore
        // come only from the written files, and a value lost in saving cannot hide behind the one
        // in memory.
        app::AppSettings settings;
        addFactoryTemplates(settings);
        app::PrusaDataImporter bundles(QString::fromStdString(fixtures() + "/bundles"), settings);
        bundles.importPrinters();
        bundles.importFilaments();
        app::CuraDataImporter resources(QString::fromStdString(fixtures() + "/resources"), settings);
        resources.importPrinters();
        resources.importFilaments();
        app::TarnDataImporter table(QString::fromStdString(folder.file("table.tsv")), settings);
        table.importFilaments();
        // The first two limits are loose because the number of profiles depends on the fetched
        // packages; the table has one row, so its count is exact.
        EXPECT_GT(bundles.report().imported.size(), 100u);
        EXPECT_GT(resources.report().imported.size(), 100u);
        EXPECT_EQ(table.report().imported.size(), 1u);
        // Every skipped profile is named with its reason.
        for (const auto* report : {&bundles.report(), &resources.report(), &table.report()}) {
            // At least two colons stand in each entry, so one that gives a name alone, without a
            // reason behind it, fails here.
            for (const std::string& skipped : report->skipped)
                EXPECT_GE(std::count(skipped.begin(), skipped.end(), ':'), 2) << skipped;
        }
        // This has to run while the imported settings still exist, and it writes to the folder
        // that the loader reads below.
        app::SettingsLoader(settings).saveTemplates(folder.file("out"), "Backup");
    }

    app::AppSettings loaded;
    app::SettingsLoader loader(loaded);
    {
        LogCapture log;
        app::SettingsLoader::Messages messages;
        // Printers refer to a bed and to extruders by id; they are read last, when those are
        // already there.
        const std::pair<app::AppSettingType, const char*> kinds[] = {
            {app::AppSettingType::Filament, "/templates/filaments/"},
            {app::AppSettingType::Extruder, "/templates/extruders/"},
            {app::AppSettingType::Bed, "/templates/beds/"},
            {app::AppSettingType::Printer, "/templates/printers/"},
        };
        for (const auto& [type, subFolder] : kinds)
            loader.loadSettingSets(type, app::currentSettingsVersion, folder.file("out"), subFolder, false, messages,
                                   app::SettingImportOptions::Replace, nullptr);
        // Any error line while reading back fails the test, and the first one is shown as the
        // message.
        EXPECT_EQ(errorLines(log).size(), 0u) << (errorLines(log).empty() ? "" : errorLines(log).front());
    }

    // A printer of each source slices a 20 mm cube; its start script expands without a miss.
    for (const std::string name : {"Voron v2 250mm3", "Ultimaker 2"}) {
        SCOPED_TRACE(name);
        // Stops the test when the import gave no such printer, before a slice is tried with it.
        ASSERT_TRUE(loaded.printerTemplates.hasSetting(name));
        slicer::endtoend::SliceJob job;
        job.printer = printerOf(loaded, name);
        job.folder = folder.path();
        // Both printers write to the same file name, so the text must be read before the next
        // round replaces it.
        job.fileName = "cube.gcode";
        auto mesh = PrimitiveFactory<float>::createCuboid(20.0f, 20.0f, 20.0f);
        const auto report = slicer::endtoend::sliceToGCode(*mesh, slicer::endtoend::standOnBed(*mesh), job);
        const std::string gcode = readAll(report.path);
        // A deliberately low limit: a 20 mm cube passes ten layers as soon as they are thinner
        // than about 2 mm.
        EXPECT_GT(report.layers, 10u);
        // A placeholder that the importer translated to an unknown value would show only here,
        // when the script is expanded, and not while importing or loading.
        EXPECT_EQ(gcode.find("script error"), std::string::npos);
        EXPECT_NE(gcode.find("G28"), std::string::npos);
    }
}

} // namespace
} // namespace tarn::test
