#include "SettingsTestSupport.h"

#include "tarnAppCore/settings/ProjectSettingsAdoption.h"

namespace tarn::test {
namespace {

using app::ProjectPrinterRecord;
using app::ProjectPrinterStanding;

// A home with the catalogue printer "Kestrel Plus" (Id "Tarn Kestrel Plus"), a hidden catalogue
// printer, the active user printer "Rill" and a second one, "Spare".
struct Home {
    Home()
    {
        settings.printerTemplates.addSetting("Kestrel Plus", PrinterTemplate(printer("Kestrel Plus")),
                                             SettingImportOptions::Skip);
        settings.printerTemplates.addSetting("Hidden One", PrinterTemplate(printer("Hidden One")),
                                             SettingImportOptions::Skip);
        settings.printerTemplates.getSettingSetEntryByName("Hidden One").visible = false;
        settings.printers.addSetting("Rill", printer("Kestrel Rill"), SettingImportOptions::Skip);
        settings.printers.addSetting("Spare", printer("Spare"), SettingImportOptions::Skip);
        settings.printers.setActSetting("Rill");
    }
    AppSettings settings;
};

TEST(ProjectSettingsAdoption, TheProjectsPrinterStandsByNameThenByTemplate)
{
    const struct {
        ProjectPrinterRecord printer;
        ProjectPrinterStanding standing;
    } cases[] = {
        {{}, ProjectPrinterStanding::Active},
        {{"Rill", "Tarn Kestrel Rill", "Tarn", "Kestrel Rill"}, ProjectPrinterStanding::Active},
        {{"Spare", "Someone Else", "Someone", "Else"}, ProjectPrinterStanding::Installed},
        {{"Kestrel Plus", "Tarn Kestrel Plus", "Tarn", "Kestrel Plus"}, ProjectPrinterStanding::Addable},
        // Renamed where it was saved; a record without Id found by maker and product.
        {{"Plus at work", "Tarn Kestrel Plus", "Tarn", "Kestrel Plus"}, ProjectPrinterStanding::Addable},
        {{"Plus", "", "Tarn", "Kestrel Plus"}, ProjectPrinterStanding::Addable},
        {{"Plus", "", "Acme", "Kestrel Plus"}, ProjectPrinterStanding::Unknown},
        // The printer wizard's own printers have no template, nor have hidden ones.
        {{"Mine", "Tarn Kestrel Plus[created with wizard]", "Tarn", "Kestrel Plus"},
         ProjectPrinterStanding::Unknown},
        {{"Hid", "Tarn Hidden One", "Tarn", "Hidden One"}, ProjectPrinterStanding::Unknown},
        {{"Other", "", "", ""}, ProjectPrinterStanding::Unknown},
    };
    Home home;
    for (const auto& c : cases)
        EXPECT_EQ(app::projectPrinterStanding(home.settings, c.printer), c.standing) << c.printer.name;

    EXPECT_EQ(app::activePrinterRecord(home.settings),
              (ProjectPrinterRecord{"Rill", "Tarn Kestrel Rill", "Tarn", "Kestrel Rill"}));
    EXPECT_TRUE(app::activePrinterRecord(AppSettings()).empty());
}

TEST(ProjectSettingsAdoption, AnAddedPrinterComesFromItsTemplateUnderAUsableName)
{
    {
        Home home;
        SignalLog signals(home.settings);
        EXPECT_EQ(app::addProjectPrinter(home.settings, {"Plus at work", "Tarn Kestrel Plus", "Tarn", "Kestrel Plus"}),
                  "Plus at work");
        const Printer& added = home.settings.printers.getSettingByName("Plus at work");
        EXPECT_EQ(added.id(), "Tarn Kestrel Plus");
        // Its bed, extruders and filaments have entries of their own, as the new-printer page's do.
        EXPECT_EQ(keys(home.settings.beds.container()), Names{"Glass Bed"});
        EXPECT_EQ(keys(home.settings.filaments.container()), (Names{"PETG Blue", "PLA Red"}));
        EXPECT_NE(std::find(signals.lines.begin(), signals.lines.end(), "added Printer [Plus at work]"),
                  signals.lines.end());
        EXPECT_EQ(home.settings.printers.getActSettingName(), "Rill") << "the caller makes it active";
    }
    // A name from the file that cannot name an entry gives way to the template's own.
    for (const std::string bad : {"../evil", "a/b", "back\\slash", "line\nbreak", ".."}) {
        Home home;
        EXPECT_EQ(app::addProjectPrinter(home.settings, {bad, "Tarn Kestrel Plus", "Tarn", "Kestrel Plus"}),
                  "Kestrel Plus")
            << bad;
        EXPECT_FALSE(home.settings.printers.hasSetting(bad));
    }
    Home home;
    EXPECT_EQ(app::addProjectPrinter(home.settings, {"Other", "Acme X", "Acme", "X"}), "");
    EXPECT_EQ(keys(home.settings.printers.container()), (Names{"Rill", "Spare"}));
}

// The project's strategy takes the place of the person's own unless it equals it; the person's own
// comes back when the project's goes.
TEST(ProjectSettingsAdoption, TheProjectsStrategyIsActiveUnlessTheActiveOneEqualsIt)
{
    AppSettings settings;
    settings.slicerSettings.addSetting("Default", SlicerSettingParams(), SettingImportOptions::Skip);
    settings.slicerSettings.addSetting("Mine", strategy(), SettingImportOptions::Skip);
    settings.setActSetting(AppSettingType::Slicer, "Mine", false);
    EXPECT_FALSE(app::activateProjectStrategy(settings)) << "no project strategy";

    settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, strategy(), SettingImportOptions::Skip);
    SignalLog signals(settings);
    EXPECT_FALSE(app::activateProjectStrategy(settings)) << "equal to the active one";
    EXPECT_EQ(settings.actSetting(AppSettingType::Slicer), "Mine");

    settings.slicerSettings.getSettingByName(AppSettings::ProjectEmbeddedSettingName) = strategy(60.0f);
    EXPECT_TRUE(app::activateProjectStrategy(settings));
    EXPECT_EQ(settings.actSetting(AppSettingType::Slicer), AppSettings::ProjectEmbeddedSettingName);
    EXPECT_EQ(signals.take(), Names{"active Slicer [Project file embedded profile]"});
    EXPECT_EQ(settings.strategyBeforeProject(), "Mine");
    EXPECT_FALSE(app::activateProjectStrategy(settings)) << "already active";

    settings.clearProjectImportedSettings();
    EXPECT_EQ(settings.actSetting(AppSettingType::Slicer), "Mine");
    EXPECT_EQ(signals.take(), (Names{"removed Slicer [Project file embedded profile]", "active Slicer Mine"}));

    // Without the person's own strategy, the removal chooses as it always did.
    settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, strategy(60.0f),
                                       SettingImportOptions::Skip);
    ASSERT_TRUE(app::activateProjectStrategy(settings));
    settings.deleteSetting(AppSettingType::Slicer, "Mine");
    EXPECT_EQ(settings.strategyBeforeProject(), "");
    signals.take();
    settings.clearProjectImportedSettings();
    EXPECT_EQ(signals.take(), (Names{"removed Slicer [Project file embedded profile]", "active Slicer Default"}));
}

} // namespace
} // namespace tarn::test
