#include "SettingsTestSupport.h"

namespace tarn::test {
namespace {

// Choosing a component entry for a printer: the printer holds a copy that refers to the entry, and
// the choice is announced with the printer, the entry and the head; a choice of something that is
// not there changes nothing and says nothing.
TEST(PrinterComponentChoice, ThePrinterTakesACopyOfTheEntryAndAnnouncesIt)
{
    AppSettings settings;
    settings.printers.addSetting("P", printer("One"), SettingImportOptions::Skip);
    const int heads = static_cast<int>(settings.printers.getSettingByName("P").heads.size());
    ASSERT_GE(heads, 2);
    Filament petg = component<Filament>("Acme", "PETG");
    petg.standByTemperature = 190.0f;
    settings.filaments.addSetting("PETG", petg, SettingImportOptions::Skip);
    Bed glass = component<Bed>("Acme", "Glass");
    glass.size.x = 321.0f;
    settings.beds.addSetting("Glass", glass, SettingImportOptions::Skip);
    Extruder nozzle = component<Extruder>("Acme", "Nozzle");
    nozzle.nozzleDiameter = 0.6f;
    settings.extruders.addSetting("Nozzle", nozzle, SettingImportOptions::Skip);

    std::vector<std::string> announced;
    settings.printerBedChanged.connect([&](const Printer&, const std::string& name) { announced.push_back("bed " + name); });
    settings.printerExtruderChanged.connect([&](const Printer&, const std::string& name, int head) {
        announced.push_back("extruder " + name + " " + std::to_string(head));
    });
    settings.printerFilamentChanged.connect([&](const Printer&, const std::string& name, int head) {
        announced.push_back("filament " + name + " " + std::to_string(head));
    });

    struct Case {
        std::function<bool()> choose;
        bool taken;
        const char* announcement;
    };
    const Case cases[] = {
        {[&] { return settings.setPrinterFilament("P", 1, "PETG"); }, true, "filament PETG 1"},
        {[&] { return settings.setPrinterBed("P", "Glass"); }, true, "bed Glass"},
        {[&] { return settings.setPrinterExtruder("P", 0, "Nozzle"); }, true, "extruder Nozzle 0"},
        {[&] { return settings.setPrinterFilament("P", heads, "PETG"); }, false, nullptr},
        {[&] { return settings.setPrinterFilament("P", -1, "PETG"); }, false, nullptr},
        {[&] { return settings.setPrinterFilament("P", 0, "No such filament"); }, false, nullptr},
        {[&] { return settings.setPrinterBed("No such printer", "Glass"); }, false, nullptr},
        {[&] { return settings.setPrinterExtruder("P", heads + 3, "Nozzle"); }, false, nullptr},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        announced.clear();
        EXPECT_EQ(cases[i].choose(), cases[i].taken) << i;
        EXPECT_EQ(announced, cases[i].announcement != nullptr ? std::vector<std::string>{cases[i].announcement}
                                                              : std::vector<std::string>{})
            << i;
    }
    const Printer& stored = settings.printers.getSettingByName("P");
    EXPECT_EQ(stored.heads[1].filament.standByTemperature, 190.0f);
    EXPECT_EQ(stored.heads[1].filament.instanceId(), settings.filaments.getSettingByName("PETG").instanceId().empty()
                                                         ? "PETG"
                                                         : settings.filaments.getSettingByName("PETG").instanceId());
    EXPECT_NE(stored.heads[0].filament.standByTemperature, 190.0f);
    EXPECT_EQ(stored.bed.size.x, 321.0f);
    EXPECT_EQ(stored.heads[0].extruder.nozzleDiameter, 0.6f);
}

} // namespace
} // namespace tarn::test
