// The printer models whose steps and offsets version 1.1.4 changed, against the factory backup
// that the program carries: the tables name its printer templates, and a template stored with
// the old values converts to exactly what the backup holds.

#include <map>

#include "SettingsTestSupport.h"
#include "tarnAppCore/settings/SettingsBackup.h"
#include "tarnAppCore/settings/versioning/PrinterModelChanges.h"
#include "tarnAppCore/settings/versioning/SettingInstanceConverter.h"

namespace tarn::test {
namespace {

namespace changes = app::printerModelChanges;

// The factory printer templates by their Id.
std::map<std::string, SetEntry<PrinterTemplate>> factoryPrinters()
{
    const app::SettingsBackup backup;
    const std::string root = "assets/settings_backup/templates/printers/";
    std::map<std::string, SetEntry<PrinterTemplate>> printers;
    for (const std::string& path : backup.getAssetPaths(root)) {
        const auto stream = backup.getAssetStream(path);
        if (!stream)
            continue;
        SetEntry<PrinterTemplate> entry;
        fillPropertiesFromJson(entry, Json::parse(*stream));
        printers.emplace(entry.setting.id(), std::move(entry));
    }
    return printers;
}

TEST(PrinterModelChanges, TheTablesNameTheFactoryPrintersAndTheirCurrentValues)
{
    const auto printers = factoryPrinters();
    ASSERT_FALSE(printers.empty()) << "the program carries its factory backup";

    // Each line: its printers and their step. Every visible printer of the maker is in one line.
    const std::pair<const std::unordered_set<std::string>*, float> lines[] = {
        {&changes::tarnNonRillPrinters(), changes::nonRillEStep},
        {&changes::tarnRillPrinters(), changes::rillEStep},
    };
    EXPECT_EQ(changes::tarnNonRillPrinters().size(), 6u);
    EXPECT_EQ(changes::tarnRillPrinters().size(), 6u);
    for (const auto& [ids, eStep] : lines) {
        for (const std::string& id : *ids) {
            ASSERT_EQ(printers.count(id), 1u) << id;
            EXPECT_EQ(printers.at(id).setting.eStep, eStep) << id;
        }
    }
    for (const auto& [id, entry] : printers) {
        const bool maker = entry.actPath.rfind("Westvale/", 0) == 0 && entry.visible;
        const bool listed = changes::tarnNonRillPrinters().count(id) + changes::tarnRillPrinters().count(id) == 1;
        EXPECT_EQ(maker, listed) << id;
    }

    EXPECT_EQ(changes::offsetChanges().size(), 3u);
    for (const auto& [id, rows] : changes::offsetChanges()) {
        ASSERT_EQ(printers.count(id), 1u) << id;
        const PrinterTemplate& printer = printers.at(id).setting;
        for (const changes::Change& change : rows) {
            const auto mode = printer.modes.find(change.modeName);
            ASSERT_NE(mode, printer.modes.end()) << id << " " << change.modeName;
            const auto* oneHead = dynamic_cast<const slicer::OneHeadPrintingMode<float>*>(*mode);
            ASSERT_NE(oneHead, nullptr) << id << " " << change.modeName;
            EXPECT_EQ(oneHead->offset(), change.newOffset) << id << " " << change.modeName;
        }
    }

    // A template as 1.1.3 stored it (the old step and offsets) becomes the template of the backup.
    const auto converter = app::SettingInstanceConverter::converter_v1_1_4_0();
    for (const auto& [ids, eStep] : lines) {
        for (const std::string& id : *ids) {
            SCOPED_TRACE(id);
            SetEntry<PrinterTemplate> older = printers.at(id);
            older.setting.eStep = 0.01f;
            if (const auto row = changes::offsetChanges().find(id); row != changes::offsetChanges().end()) {
                for (const changes::Change& change : row->second)
                    dynamic_cast<slicer::OneHeadPrintingMode<float>*>(*older.setting.modes.find(change.modeName))
                        ->setOffset(change.oldOffset);
            }
            EXPECT_TRUE(converter->convert(older));
            EXPECT_EQ(createPropertiesJson(older), createPropertiesJson(printers.at(id)));
        }
    }
}

} // namespace
} // namespace tarn::test
