/*
 * Checks the maker's factory printers: their entries and naming, machine values, output
 * interfaces, printing modes and start scripts. The tests read one shared set that is built on
 * first use, and reach a printer through a lookup by name. Models derived from one another are
 * compared in their stored JSON form with the naming fields removed, so an unintended difference
 * in another stored field shows up. The last test follows a start script through slicer state,
 * placeholder expansion, parsing and the G-code writer.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "ProfilesTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/machine/StaticScript.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"
#include "tarnAppCore/profiles/MakerWebAddresses.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;

// The set is built once, at the first call, and lives until the program ends. It is handed out as
// const because the tests share it; a test that needs a changed printer works on a copy.
const SettingSet<PrinterTemplate>& makerPrinters()
{
    static const SettingSet<PrinterTemplate> set = ProfileGenerator::tarnPrinters();
    return set;
}

// The reference points into the static set, so callers may keep it for the whole test.
const PrinterTemplate& makerPrinter(const std::string& name)
{
    return makerPrinters().getSettingByName(name);
}

// The stored form of a printer without the fields that name it.
nlohmann::json withoutNaming(const PrinterTemplate& printer)
{
    // The JSON is a local value, so erasing keys does not touch the printer. Only top-level keys
    // go: the ids of the nested bed, extruder and filament stay, and two printers with different
    // beds still compare unequal.
    nlohmann::json json = createPropertiesJson(printer);
    for (const char* key : {"Id", "productName", "instanceId", "description", "productUrl", "modelMeshPath"})
        json.erase(key);
    return json;
}

TEST(MakerPrinters, ThirteenEntriesOnlyTheRootHidden)
{
    // The names are listed in sorted order, not in the order the printers are derived. The
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(entryNames(makerPrinters()),
              (Names{"Kestrel", "Kestrel 2", "Kestrel 3", "Kestrel Plus", "Kestrel Plus Pro", "Kestrel Rill",
                     "Kestrel Rill Idex", "Kestrel Rill Idex XL", "Kestrel Rill W", "Kestrel Rill WXL", "Kestrel Rill XL",
                     "Kestrel XL", "TarnPrinter"}));
    for (const auto& [name, entry] : makerPrinters().container()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.visible, name != "TarnPrinter");
        EXPECT_FALSE(entry.editable);
        EXPECT_EQ(entry.mlSettingsVersion, "Backup");
        EXPECT_EQ(entry.basePath, "");
        EXPECT_EQ(entry.actPath, "Westvale/" + name + ".json");
        EXPECT_EQ(entry.setting.id(), name);
        EXPECT_EQ(entry.setting.manufacturer(), "Westvale Ltd.");
        EXPECT_EQ(entry.setting.actMode, "Default");
    }
    // The root keeps the generic printer's description.
    EXPECT_EQ(makerPrinter("TarnPrinter").description(), slicer::MachineComponent::defaultDescription);
}

TEST(MakerPrinters, CopiesDifferOnlyWhereTheirRowSaysSo)
{
    const nlohmann::json kestrel = withoutNaming(makerPrinter("Kestrel"));
    EXPECT_EQ(withoutNaming(makerPrinter("Kestrel Plus")), kestrel);
    EXPECT_EQ(withoutNaming(makerPrinter("Kestrel 2")), kestrel);
    // Mesh path and product page are among the erased keys, so the comparison above says nothing
    // about them and they are checked on their own.
    EXPECT_EQ(makerPrinter("Kestrel Plus").modelMeshPath(), "printers/kestrel/ksp.ply");
    EXPECT_EQ(makerPrinter("Kestrel Plus").productUrl(), app::makerWebAddresses().shop());
    EXPECT_EQ(makerPrinter("Kestrel").productUrl(), app::makerWebAddresses().support());

    nlohmann::json rillXl = withoutNaming(makerPrinter("Kestrel Rill XL"));
    EXPECT_EQ(rillXl["buildVolume"]["size"]["z"], 500.0);
    // Setting the height back from 500 to 250 and then finding both forms equal proves that the
    // height is the single difference besides the naming fields.
    rillXl["buildVolume"]["size"]["z"] = 250.0;
    EXPECT_EQ(rillXl, withoutNaming(makerPrinter("Kestrel Rill")));
}

TEST(MakerPrinters, MachineValuesOfEachLine)
{
    const PrinterTemplate& kestrel = makerPrinter("Kestrel");
    EXPECT_EQ(kestrel.bed.id(), "Kestrel Bed");
    EXPECT_EQ(kestrel.heads[0].extruder.id(), "Kestrel Extruder");
    EXPECT_EQ(kestrel.heads[0].filament.id(), "Tarn_PLA");
    EXPECT_EQ(kestrel.bedOffset, glm::vec2(5, 0));
    EXPECT_EQ(kestrel.buildVolume.size, glm::vec3(258, 200, 200));
    // The head's travel matches the build volume in x and y, 258 by 200; a change to one of them
    // needs the other.
    EXPECT_EQ(kestrel.heads[0].movementSize, glm::vec2(258, 200));
    EXPECT_EQ(kestrel.xyMaxSpeed, 120.0f);
    // EXPECT_EQ compares floats exactly, so the literal has to round to the very same float the
    // factory stores.
    EXPECT_EQ(kestrel.eStep, 0.16964601f);
    EXPECT_EQ(kestrel.modelColor(), glm::vec3(0.25f));

    const PrinterTemplate& plusPro = makerPrinter("Kestrel Plus Pro");
    EXPECT_EQ(plusPro.bed.id(), "Kestrel Plus Pro Bed");
    EXPECT_EQ(plusPro.heads[0].extruder.id(), "Kestrel Plus Pro Extruder");

    const PrinterTemplate& three = makerPrinter("Kestrel 3");
    EXPECT_EQ(three.xyStep, 0.19996238f);
    EXPECT_EQ(three.zStep, 0.02f);
    // The extruder step and the top speed are the same as on the Kestrel.
    EXPECT_EQ(three.eStep, 0.16964601f);
    EXPECT_EQ(three.xyMaxSpeed, 120.0f);

    const PrinterTemplate& rill = makerPrinter("Kestrel Rill");
    EXPECT_EQ(rill.xyMaxSpeed, 180.0f);
    EXPECT_EQ(rill.eStep, 0.022933627f);
    EXPECT_EQ(rill.bedOffset, glm::vec2(3, 8));
    EXPECT_EQ(rill.modelColor(), glm::vec3(1.0f));
    EXPECT_EQ(rill.heads[0].extruder.id(), "Kestrel Rill Extruder");

    // The wide models: one head, the Idex bed, the generic one-head mode; each its own text.
    for (const char* name : {"Kestrel Rill W", "Kestrel Rill WXL"}) {
        SCOPED_TRACE(name);
        const PrinterTemplate& wide = makerPrinter(name);
        EXPECT_EQ(wide.heads.size(), 1u);
        EXPECT_EQ(wide.bed.id(), "Kestrel Rill Idex Bed");
        EXPECT_EQ(wide.heads[0].movementSize, glm::vec2(445, 266));
        EXPECT_EQ(modeNames(wide), Names{"Default"});
        // The texts are equal although the printers differ, because names, nozzle and filament
        // stand in the script as placeholders that are filled in at slicing.
        EXPECT_EQ(modeScript(wide, "Default"), modeScript(rill, "Default"));
        EXPECT_EQ(wide.description(), std::string("Westvale's Original ") + name + " printer");
    }
    EXPECT_EQ(makerPrinter("Kestrel Rill WXL").buildVolume.size.z, 500.0f);
}

TEST(MakerPrinters, EachLineAddsItsOutputInterface)
{
    for (const auto& [name, entry] : makerPrinters().container()) {
        SCOPED_TRACE(name);
        const Printer& printer = entry.setting;
        // The root needs its own branch: its name lacks the Rill prefix, so it would otherwise
        // fall through to the last case and be expected to offer Ardent. The prefix test below
        // takes in the Idex, W and XL variants too.
        if (name == "TarnPrinter") {
            EXPECT_EQ(interfaceNames(printer), Names{"Export GCode"});
        } else if (name.rfind("Kestrel Rill", 0) == 0) {
            ASSERT_EQ(interfaceNames(printer), (Names{"Export GCode", "Rill Upload"}));
            // The maker's interface comes second, because the file export inherited from the
            // generic printer keeps index 0.
            const auto* upload = dynamic_cast<const app::RillPrinterInterface*>(elementAt(printer.interfaces.items, 1));
            ASSERT_NE(upload, nullptr);
            EXPECT_EQ(upload->user(), "admin");
            EXPECT_EQ(upload->destination(), app::build::rillCloudAddress());
            EXPECT_EQ(upload->pass(), "");
        } else {
            ASSERT_EQ(interfaceNames(printer), (Names{"Export GCode", "Use Ardent"}));
            EXPECT_NE(dynamic_cast<const app::ArdentPrinterInterface*>(elementAt(printer.interfaces.items, 1)), nullptr);
        }
    }
}

TEST(MakerPrinters, TwoHeadPrintersHaveTheFirmwaresFiveModes)
{
    const PrinterTemplate& three = makerPrinter("Kestrel 3");
    // Stops the test before heads[1] is read below.
    ASSERT_EQ(three.heads.size(), 2u);
    EXPECT_EQ(three.heads[1].movementOffset, glm::vec2(47, 0));
    EXPECT_EQ(three.heads[1].parkPosition, glm::vec2(400, 125));
    EXPECT_EQ(three.heads[1].homePosition, glm::vec2(400, 0));
    // Both heads park at y 125 but at opposite ends in x, 0 and 400.
    EXPECT_EQ(three.heads[0].parkPosition, glm::vec2(0, 125));
    EXPECT_EQ(three.heads[1].extruder.id(), "Kestrel 3 Extruder");
    EXPECT_EQ(modeNames(three), (Names{"Default", "Dual Head", "Backup", "Parallel", "Mirror"}));
    EXPECT_NE(dynamic_cast<const slicer::CommonPrintingMode<float>*>(elementAt(three.modes.items, 2)), nullptr);
    const auto* mirror = dynamic_cast<const slicer::OneHeadPrintingMode<float>*>(elementAt(three.modes.items, 4));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->offset(), 210.5f);

    // The printer override and one override per mode, in the modes' order; no one-head header left.
    ASSERT_EQ(three.overrides().size(), 6u);
    Names conditioned;
    // Index 0 is the printer's own override, so the mode at position i has its override at i + 1:
    // "Default" at 1, "Mirror" at 5. A mode added to the list needs an override at the matching
    // place.
    for (std::size_t index = 1; index < 6; ++index) {
        const auto* condition =
            dynamic_cast<const slicer::PrintingModeEventCondition*>(overrideAt(three, index).condition());
        ASSERT_NE(condition, nullptr);
        conditioned.push_back(condition->printingMode);
    }
    EXPECT_EQ(conditioned, modeNames(three));
    const std::vector<std::string> header = lines(modeScript(three, "Default"));
    // Eleven header lines fill indexes 0 to 10. Modes such as "Dual Head" end with a selection
    // command of their own, which is why those are checked through back().
    ASSERT_EQ(header.size(), 11u);
    // No space follows the colon here, unlike in the generic one-head script, so this line also
    // shows which header is in use.
    EXPECT_EQ(header[3], ";Filament:<printer.heads[0].filament.productName>");
    EXPECT_EQ(header[10], "M433 E6.0 F3000; Headchange enter prime");
    EXPECT_EQ(lines(modeScript(three, "Dual Head")).back(), "M9006 S0; Selected Dual Extruder Mode");
    EXPECT_EQ(lines(modeScript(three, "Backup")).back(), "M9006 S5; Selected Backup Dual Extruder Mode");

    // The XL copy of the Idex keeps its heads, modes and overrides.
    const PrinterTemplate& idexXl = makerPrinter("Kestrel Rill Idex XL");
    EXPECT_EQ(idexXl.heads.size(), 2u);
    EXPECT_EQ(modeNames(idexXl), modeNames(makerPrinter("Kestrel Rill Idex")));
    // The Parallel text is shared even between models with different offsets, since the offset is
    // a placeholder too and gets its number from the printer in the state.
    EXPECT_EQ(modeScript(idexXl, "Parallel"), modeScript(three, "Parallel"));
}

// What the G-code writer does with a start script: every placeholder of every factory printer's
// mode scripts resolves against the printer in the slicer state, and the Parallel mode's offset is
// the printer's own.
TEST(MakerPrinters, StartScriptsExpandAgainstTheirPrinter)
{
    for (const auto& [name, entry] : makerPrinters().container()) {
        for (const std::string& mode : modeNames(entry.setting)) {
            SCOPED_TRACE(name + " / " + mode);
            slicer::SlicerState<Printer> state;
            state.setPrinter(entry.setting);
            // Must follow setPrinter, which brings in the printer with actMode "Default"; set
            // earlier, the mode would be overwritten and the first script line would name the
            // wrong one.
            state.printer.actMode = mode;
            slicer::StaticScript script(modeScript(entry.setting, mode));
            script.process(state);
            const slicer::PrinterCommands commands = script.parse();
            // A placeholder that finds no value in the state counts as a miss; the expanded text
            // is printed on failure so the culprit can be seen.
            EXPECT_EQ(script.misses(), 0) << script.processed();
            // For example, mode "Parallel" of "Kestrel 3" gives ";Parallel mode slice for Kestrel
            // 3". This also requires the product name to equal the entry name.
            EXPECT_EQ(lines(script.processed()).front(), ";" + mode + " mode slice for " + name);
        }
    }
    // The expanded text is read as G-code and written again: the offset is the X value of M9006.
    for (const auto& [name, offset] : {std::pair{"Kestrel 3", 187.0f}, {"Kestrel Rill Idex", 212.5f}}) {
        slicer::SlicerState<Printer> state;
        state.setPrinter(makerPrinter(name));
        state.printer.actMode = "Parallel";
        slicer::StaticScript script(modeScript(makerPrinter(name), "Parallel"));
        script.process(state);
        const std::vector<std::string> expanded = lines(script.processed());
        // The selection command follows the eleven header lines at index 11, so at least twelve
        // lines must exist before it is read.
        ASSERT_GE(expanded.size(), 12u);
        // std::to_string writes six decimals, so 187 is expected as "X187.000000"; the rest of the
        // line is left open.
        EXPECT_THAT(expanded[11], ::testing::StartsWith("M9006 S2 X" + std::to_string(offset)));
        EXPECT_EQ(expanded[3], ";Filament:" + makerPrinter(name).heads[0].filament.productName()) << name;

        slicer::GCodeBuilder writer;
        const std::vector<std::string> written = lines(writer.build(script.parse()));
        // The written G-code is searched by prefix, because the writer may lay out its lines
        // differently from the script.
        const auto line = std::find_if(written.begin(), written.end(),
                                       [](const std::string& text) { return text.rfind("M9006", 0) == 0; });
        ASSERT_NE(line, written.end()) << name;
        ASSERT_EQ(line->rfind("M9006 S2 X", 0), 0u) << *line;
        // "M9006 S2 X" is ten characters long, so the number starts at index 10, and stof stops at
        // the first character that is not part of it. Comparing numbers leaves the writer free in
        // its count of decimals; 187 and 212.5 are exact in a float.
        EXPECT_EQ(std::stof(line->substr(10)), offset) << *line;
        // The carriage return belongs to the writer's line ending and is still there after the
        // text is split into lines.
        EXPECT_THAT(*line, ::testing::EndsWith(";Selected Parallel Dual Extruder Mode\r"));
    }
}

} // namespace
} // namespace tarn::test
