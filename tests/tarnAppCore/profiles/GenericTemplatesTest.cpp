/*
 * Checks the templates ProfileGenerator builds without a maker: the hidden base entries for
 * filament, bed, extruder and printer, the overrides attached to them, and the generic printer. A
 * shared template helper checks an entry's bookkeeping, while the tests look up a setting by name
 * and walk from an override to its condition and to the value bound under a dotted path. The sets
 * are built anew in the tests, so the tests do not depend on their order. Further tests cover a
 * filament with unusable temperature ranges and a store that receives the same set twice.
 */
#include <cmath>
#include <stdexcept>

#include "ProfilesTestSupport.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/overrides/SlicerState.h"
#include "tarnAppCore/profiles/PrinterScripts.h"

namespace tarn::test {
namespace {

// The bookkeeping of a base entry, whatever its kind.
template <typename T>
void expectBaseEntry(const SettingSet<T>& set, AppSettingType type, const std::string& name, std::size_t overrides)
{
    SCOPED_TRACE(name);
    // An ASSERT in a helper leaves the helper, not the test that called it: with a wrong name the
    // lookup below is skipped and the test goes on with the next kind.
    ASSERT_EQ(entryNames(set), Names{name});
    EXPECT_EQ(set.settingType(), type);
    EXPECT_FALSE(set.hasActSetting());
    const SetEntry<T>& entry = set.getSettingSetEntryByName(name);
    EXPECT_EQ(entry.settingType, type);
    EXPECT_FALSE(entry.visible);
    EXPECT_FALSE(entry.editable);
    EXPECT_EQ(entry.basePath, "");
    // The path is the bare name with its extension, so FilamentBase lies in FilamentBase.json with
    // no maker folder in front.
    EXPECT_EQ(entry.actPath, name + ".json");
    EXPECT_EQ(entry.mlSettingsVersion, "Backup");
    EXPECT_EQ(entry.setting.id(), name);
    // The other component fields keep a new component's defaults.
    EXPECT_EQ(entry.setting.manufacturer(), slicer::MachineComponent::defaultManufacturer);
    EXPECT_EQ(entry.setting.description(), slicer::MachineComponent::defaultDescription);
    EXPECT_EQ(entry.setting.overrides().size(), overrides);
}

TEST(GenericTemplates, EachKindHasOneHiddenBaseEntryWithItsFactoryOverrides)
{
    // The last argument counts the factory overrides: a filament has three (unconditional, first
    // layer, first millimetre), a bed none, an extruder and a printer one.
    expectBaseEntry(ProfileGenerator::genericFilament(), AppSettingType::Filament, "FilamentBase", 3);
    expectBaseEntry(ProfileGenerator::genericBed(), AppSettingType::Bed, "BedBase", 0);
    expectBaseEntry(ProfileGenerator::genericExtruder(), AppSettingType::Extruder, "ExtruderBase", 1);
    expectBaseEntry(ProfileGenerator::genericTemplate<PrinterTemplate>(AppSettingType::Printer), AppSettingType::Printer,
                    "PrinterBase", 1);

    // The plural function yields an empty set that still carries the Printer type; the base entry
    // comes from genericTemplate above.
    const SettingSet<PrinterTemplate> printers = ProfileGenerator::genericPrinters();
    EXPECT_TRUE(printers.container().empty());
    EXPECT_EQ(printers.settingType(), AppSettingType::Printer);
}

TEST(GenericTemplates, FilamentOverridesBindItsTemperaturesFanSpeedAndRetraction)
{
    // Copied into a value because the set is a temporary that is gone after this statement; the
    // overrides examined below belong to this copy.
    const FilamentTemplate filament = ProfileGenerator::genericFilament().getSettingByName("FilamentBase");
    EXPECT_EQ(filament.temperatureRange.min, 180.0f);
    EXPECT_EQ(filament.bedTemperatureRange.max, 80.0f);

    const auto& always = overrideAt(filament, 0);
    ASSERT_NE(dynamic_cast<const slicer::TrueCondition*>(always.condition()), nullptr);
    ASSERT_EQ(always.bindings().items.size(), 10u);
    // The bound temperature is the middle of the range: a minimum of 180 and a value of 200 fit
    // 180 to 220, as the bed's 60 fits 40 to 80. Changing a range therefore moves the constant.
    EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.temperature")), 200.0f);
    EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.bedTemperature")), 60.0f);
    EXPECT_EQ(constantOf(bindingOf(always, "segmentParams.fan")), 1.0f);
    // Temperatures and fan are constants here, speed and prime are factors, so 1.0 leaves the
    // value it multiplies as it was.
    EXPECT_EQ(factorOf(bindingOf(always, "segmentParams.speed")), 1.0f);
    EXPECT_EQ(factorOf(bindingOf(always, "travelParameters.crossingFarTravel.travel.prime.extrusion")), 1.0f);
    EXPECT_FALSE(always.isProtected());

    // The first layer at half speed; the first millimetre without fan.
    const auto* firstLayer = dynamic_cast<const slicer::LayerEventCondition<float>*>(overrideAt(filament, 1).condition());
    ASSERT_NE(firstLayer, nullptr);
    EXPECT_EQ(firstLayer->layerHeight, 0.0f);
    EXPECT_EQ(firstLayer->containment, slicer::HeightRange<float>::BottomIncluded);
    EXPECT_EQ(factorOf(bindingOf(overrideAt(filament, 1), "segmentParams.speed")), 0.5f);
    const auto* firstMillimetre =
        dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(overrideAt(filament, 2).condition());
    ASSERT_NE(firstMillimetre, nullptr);
    EXPECT_EQ(firstMillimetre->range.top, 1.0f);
    EXPECT_EQ(static_cast<int>(firstMillimetre->containment), 12);
    EXPECT_EQ(factorOf(bindingOf(overrideAt(filament, 2), "segmentParams.fan")), 0.0f);

    // A second call appends three more.
    FilamentTemplate again = filament;
    ProfileGenerator::addOverrides(again);
    EXPECT_EQ(again.overrides().size(), 6u);
}

TEST(GenericTemplates, ExtruderAndPrinterOverrides)
{
    const ExtruderTemplate extruder = ProfileGenerator::genericExtruder().getSettingByName("ExtruderBase");
    const auto& lengths = overrideAt(extruder, 0);
    EXPECT_EQ(constantOf(bindingOf(lengths, "travelParameters.travel.retract.extrusion")), 0.0f);
    EXPECT_EQ(constantOf(bindingOf(lengths, "travelParameters.nonCrossingFarTravel.travel.prime.extrusion")), 1.0f);
    EXPECT_EQ(lengths.bindings().items.size(), 6u);

    const PrinterTemplate printer =
        ProfileGenerator::genericTemplate<PrinterTemplate>(AppSettingType::Printer).getSettingByName("PrinterBase");
    const auto& machine = overrideAt(printer, 0);
    const auto* zStep =
        dynamic_cast<const app::tarnValueHelpers::StateLinearValue*>(bindingOf(machine, "faceSlicerParams.zStep").source());
    // The step is bound to a path into the slicer state instead of a number, so it follows the
    // printer's own zStep. The cast tells this apart from a constant that happens to be equal.
    ASSERT_NE(zStep, nullptr);
    EXPECT_EQ(zStep->path(), "printer.zStep");
    EXPECT_EQ(zStep->objectType(), "State");
    EXPECT_EQ(constantOf(bindingOf(machine, "travelParameters.crossingFarTravel.travel.zHop")), 0.2f);
    EXPECT_EQ(constantOf(bindingOf(machine, "travelParameters.travel.zHop")), 0.0f);
}

// A range whose minimum lies above its maximum has no middle to print at: the filament is refused,
// naming it, instead of binding NaN as its temperature.
TEST(GenericTemplates, FilamentWithoutAPrintTemperatureIsRefused)
{
    // One range of the pair is unusable in each case and the other is ordinary, so the expected
    // text also shows which of the two the message blames.
    struct Case {
        ScalarRange<float> temperature;
        ScalarRange<float> bed;
        const char* what;
    };
    // In the infinite case the minimum does lie below the maximum, so comparing the two ends would
    // let it pass; the middle of 180 and infinity is still infinity.
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{{230, 210}, {40, 80}, "temperature range from 230 to 210"},
                          Case{{180, 220}, {90, 60}, "bed temperature range from 90 to 60"},
                          Case{{180, infinity}, {40, 80}, "temperature range from 180 to inf"}}) {
        SCOPED_TRACE(c.what);
        FilamentTemplate filament;
        filament.setId("Odd Filament");
        filament.temperatureRange = c.temperature;
        filament.bedTemperatureRange = c.bed;
        try {
            ProfileGenerator::addOverrides(filament);
            // Reached when nothing was thrown. An exception of another type is not caught here;
            // GoogleTest reports it and the remaining cases do not run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("\"Odd Filament\""));
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.what));
        }
        // A refused filament must come out without overrides, so a caller that catches the error
        // does not hold a half-filled list. This covers the bad bed range too, where the print
        // range is good.
        EXPECT_TRUE(filament.overrides().empty());
    }
}

TEST(GenericTemplates, GenericPrinterExportsFilesAndPrintsInItsDefaultMode)
{
    const SettingSet<PrinterTemplate> set = ProfileGenerator::genericPrinter();
    ASSERT_EQ(entryNames(set), Names{"PrinterBase"});
    const PrinterTemplate& printer = set.getSettingByName("PrinterBase");
    EXPECT_EQ(printer.heads.size(), 1u);
    EXPECT_EQ(interfaceNames(printer), Names{"Export GCode"});
    ASSERT_NE(dynamic_cast<const slicer::FilePrinterInterface*>(elementAt(printer.interfaces.items, 0)), nullptr);
    EXPECT_EQ(elementAt(printer.interfaces.items, 0)->destinationType(), slicer::PrinterInterface::DestinationType::File);
    EXPECT_EQ(modeNames(printer), Names{"Default"});
    EXPECT_EQ(printer.actMode, "Default");
    EXPECT_EQ(printer.bed.id(), "BedBase");
    EXPECT_EQ(printer.heads[0].extruder.id(), "ExtruderBase");
    // The generic printer takes the generic bed and extruder but names a maker filament, so it
    // depends on the maker's filament set as well.
    EXPECT_EQ(printer.heads[0].filament.id(), "Tarn_PLA");

    // The printer override first, then the mode's, whose one binding is the start script.
    ASSERT_EQ(printer.overrides().size(), 2u);
    EXPECT_NE(dynamic_cast<const slicer::TrueCondition*>(overrideAt(printer, 0).condition()), nullptr);
    EXPECT_EQ(overrideAt(printer, 1).bindings().items.size(), 1u);
    // The script is compared in its stored form: the placeholders in angle brackets are still
    // unexpanded, and the last line has no newline.
    EXPECT_EQ(modeScript(printer, "Default"),
              ";<printer.actMode> mode slice for <printer.productName>\n"
              ";Nozzle Diameter: <printer.heads[0].extruder.nozzleDiameter> mm\n"
              ";Filament: <printer.heads[0].filament.productName>");
}

TEST(GenericTemplates, ReplacingWithTheSameSetKeepsOneEntryPerNameHoldingTheSecondCopy)
{
    SettingSet<FilamentTemplate> store(AppSettingType::Filament);
    store.addSettings(ProfileGenerator::genericFilaments(), SettingImportOptions::Replace);
    SettingSet<FilamentTemplate> second = ProfileGenerator::genericFilaments();
    // Both sets come from the same factory call and share their names; this description is the
    // mark that tells the second copy from the first.
    second.getSettingByName("Generic PLA").setDescription("second copy");
    store.addSettings(second, SettingImportOptions::Replace);
    // Eleven names added twice stay eleven entries, not twenty-two.
    EXPECT_EQ(store.container().size(), 11u);
    EXPECT_EQ(store.getSettingByName("Generic PLA").description(), "second copy");
}

} // namespace
} // namespace tarn::test
