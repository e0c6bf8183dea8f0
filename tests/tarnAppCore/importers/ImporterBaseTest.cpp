/*
 * Exercises the parts of DataImporter that do not depend on a source format, with templates,
 * profile maps and script text built in code. Templates go into an AppSettings through the
 * importer and are read back by name, while resolveInheritance changes the given map in place and
 * puts what it refuses into a second map. Tests that add templates fill the settings with the
 * factory sets first, because they start from copies of those. Input that is turned down has to
 * show in the log, in the importer's report or among the refusals, and several tests check the
 * exact count so that nothing else was turned down as well.
 */
#include "ImportersTestSupport.h"

namespace tarn::test {
namespace {

using app::DataImporter;
using json = nlohmann::json;

// Spaces, hyphens and letter case do not split a vendor in two: both spellings give one id. A name
// without a letter or digit gives an empty id instead of a made-up one.
TEST(ImporterBase, VendorIdsAndBaseMaterials)
{
    app::AppSettings settings;
    DataImporter importer(settings);
    EXPECT_EQ(importer.getVendorId("Prime Tools"), "PrimeTools");
    EXPECT_EQ(importer.getVendorId("prime-tools"), "PrimeTools");
    EXPECT_EQ(importer.getVendorId("#!"), "");

    // Text after a known material does not hinder the match ("TPU 95A" finds the TPU template),
    // but letter case does: "pla" ends at "FilamentBase", the same fallback that the unknown
    // "Nylon" gets.
    const std::pair<const char*, const char*> cases[] = {
        {"PETG", "Generic PET-G"}, {"PLA+", "Generic PLA"}, {"pla", "FilamentBase"},
        {"TPU 95A", "Generic TPU"}, {"Nylon", "FilamentBase"},
    };
    for (const auto& [material, base] : cases)
        EXPECT_EQ(DataImporter::findBaseMaterialByName(material).toStdString(), base) << material;
}

// One filament is added four times with a single field changed in between, which shows what
// decides its fate: a new colour extends the template, a repeated colour is refused and a new
// diameter opens a second template.
TEST(ImporterBase, ColoursBecomeVariantsAndDiametersTemplates)
{
    app::AppSettings settings;
    addFactoryTemplates(settings);
    DataImporter importer(settings);
    FilamentTemplate filament = settings.filamentTemplates.getSettingByName("Generic PLA");
    // The copy still has the id it was fetched with. Emptied here, the stored id comes out as
    // manufacturer and product name joined, "Acme Silk".
    filament.setId("");
    filament.setManufacturer("Acme");
    filament.setProductName("Silk");
    filament.colorCode = "Red";
    importer.addFilamentNewOrVariant(filament);
    filament.colorCode = "Blue";
    importer.addFilamentNewOrVariant(filament);
    {
        // The capture lives only in this block, around the one call that repeats the colour
        // "Blue".
        LogCapture log;
        importer.addFilamentNewOrVariant(filament);
        EXPECT_TRUE(anyContains(errorLines(log), "Filament variant already added to this template: Acme Silk - Blue"));
    }
    // The colour is still "Blue", yet this is no duplicate: variants share their template's
    // diameter, so 2.85 needs a template of its own.
    filament.diameter = 2.85f;
    importer.addFilamentNewOrVariant(filament);

    const auto& entry = settings.filamentTemplates.getSettingSetEntryByName("Acme Silk");
    // Four calls leave two variants here, Red and Blue: the repeated Blue was refused and the 2.85
    // one went elsewhere. The assertion stops the test before variants[1] is read from a shorter
    // list.
    ASSERT_EQ(entry.setting.variants.size(), 2u);
    EXPECT_EQ(entry.setting.variants[1].colorCode, "Blue");
    EXPECT_EQ(entry.setting.variants[1].productId, "Acme Silk Blue");
    EXPECT_EQ(entry.actPath, "Acme/Acme Silk.json");
    EXPECT_FALSE(entry.editable);
    EXPECT_EQ(entry.mlSettingsVersion, "Backup");
    // Only the name in the set gets the number; the template's own id stays "Acme Silk", so the
    // two must not be taken for each other.
    const auto& thick = settings.filamentTemplates.getSettingSetEntryByName("Acme Silk (1)");
    EXPECT_EQ(thick.setting.id(), "Acme Silk");

    // A manufacturer of path characters never leads outside the templates folder.
    filament.setManufacturer("../..");
    // In the path each "/" of the names becomes "_" and one more "_" stands in front, so "../.."
    // turns into "_.._.." and is no longer a step upwards. The name in the set keeps the raw text.
    filament.setProductName("x");
    importer.addFilamentNewOrVariant(filament);
    EXPECT_EQ(settings.filamentTemplates.getSettingSetEntryByName("../.. x").actPath, "_.._../_.._.. x.json");
}

TEST(ImporterBase, PrintersBringTheirBedAndSharedExtruders)
{
    app::AppSettings settings;
    addFactoryTemplates(settings);
    DataImporter importer(settings);
    PrinterTemplate printer = app::ProfileGenerator::genericPrinter().container().begin()->second.setting;
    printer.setManufacturer("Acme");
    printer.setProductName("Box");
    // With two heads set here, heads[0] and heads[1] can be indexed below whatever the generic
    // printer has.
    printer.heads.resize(2);
    importer.addPrinterNewOrExtend(printer, "Acme");
    const auto& stored = settings.printerTemplates.getSettingSetEntryByName("Box");
    EXPECT_EQ(stored.actPath, "Acme/Box.json");
    EXPECT_EQ(stored.setting.bed.id(), "Box Bed");
    // Both heads have the same extruder, so they refer to one extruder template instead of a
    // numbered copy for the second.
    EXPECT_EQ(stored.setting.heads[0].extruder.id(), "Box Extruder");
    EXPECT_EQ(stored.setting.heads[1].extruder.id(), "Box Extruder");
    EXPECT_TRUE(settings.bedTemplates.hasSetting("Box Bed"));

    printer.setProductName("Pair");
    // A nozzle of another size makes the second head's extruder differ from the first, so it gets
    // its own template, told apart by "(1)".
    printer.heads[1].extruder.nozzleDiameter = 0.6f;
    importer.addPrinterNewOrExtend(printer, "Acme");
    EXPECT_EQ(settings.printerTemplates.getSettingByName("Pair").heads[1].extruder.id(), "Pair Extruder (1)");

    // Nothing changed since the last call, so the printer is skipped. A count of one also shows
    // that the first "Box" and the first "Pair" were not.
    importer.addPrinterNewOrExtend(printer, "Acme");
    EXPECT_EQ(importer.report().skipped.size(), 1u);
}

TEST(ImporterBase, InheritanceMergesParentsInOrder)
{
    DataImporter::ProfileMap profiles{
        {"Z", json{{"z", 1}, {"nested", {{"p", 1}, {"q", 2}}}}},
        {"A", json{{"inherits", "Z"}, {"x", "a"}, {"onlyA", true}, {"list", {1, 2}}}},
        {"B", json{{"x", "b"}}},
        {"C", json{{"inherits", "A; B"}, {"nested", {{"q", 3}}}, {"list", {9}}}},
        {"D", json{{"inherits", "A;"}, {"x", "d"}}},
    };
    DataImporter::Refusals refusals;
    {
        LogCapture log;
        DataImporter::resolveInheritance(profiles, &refusals);
        // The empty parent after the ";" is skipped, named once.
        const auto errors = errorLines(log);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(anyContains(errors, "The parent \"\" of the profile \"D\" does not exist"));
    }
    // A parent that does not exist costs only an error line. "D" is not refused: it keeps its own
    // values and what "A" gives it.
    EXPECT_TRUE(refusals.empty());
    // "C" takes "A" first and "B" second, so x goes from "a" to "b"; z arrives through "A" from
    // "Z". Objects merge key by key, {p:1, q:2} with {q:3} giving {p:1, q:3}, but a list replaces
    // the inherited one whole.
    const json& c = profiles.at("C");
    EXPECT_EQ(c["x"], "b");
    EXPECT_EQ(c["onlyA"], true);
    EXPECT_EQ(c["z"], 1);
    EXPECT_EQ(c["nested"], (json{{"p", 1}, {"q", 3}}));
    EXPECT_EQ(c["list"], json::array({9}));
    EXPECT_EQ(profiles.at("D")["x"], "d");
    EXPECT_EQ(profiles.size(), 5u);
}

TEST(ImporterBase, CyclesAreRefusedAndTheRestResolved)
{
    DataImporter::ProfileMap profiles{
        {"A", json{{"inherits", "B"}}}, {"B", json{{"inherits", "A"}}},
        {"Self", json{{"inherits", "Self"}}}, {"Fine", json{{"k", 1}}},
        {"Bad", json{{"inherits", 3}}},
    };
    DataImporter::Refusals refusals;
    DataImporter::resolveInheritance(profiles, &refusals);
    // Both members of the A and B cycle count, as do "Self" and "Bad", whose parent is a number
    // and not text. The size is checked before the lookups below, since operator[] would add an
    // entry that is absent.
    EXPECT_EQ(refusals.size(), 4u);
    EXPECT_NE(refusals["A"].find("A -> B -> A"), std::string::npos) << refusals["A"];
    EXPECT_NE(refusals["Self"].find("Self -> Self"), std::string::npos);
    // Refused profiles are taken out of the map, so later steps meet resolved ones only.
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles.at("Fine")["k"], 1);
}

// Every profile is flattened once, however often it is named: a chain whose profiles each name
// their parent twice costs one step per level, not two to the power of the levels.
TEST(ImporterBase, SharedParentsAreResolvedOnce)
{
    constexpr int levels = 20;
    DataImporter::ProfileMap profiles{{"L0", json{{"k0", 0}}}};
    for (int i = 1; i < levels; ++i) {
        const std::string parent = "L" + std::to_string(i - 1);
        profiles["L" + std::to_string(i)] = json{{"inherits", parent + "; " + parent}, {"k" + std::to_string(i), i}};
    }
    DataImporter::Refusals refusals;
    LogCapture log;
    DataImporter::resolveInheritance(profiles, &refusals);
    EXPECT_TRUE(refusals.empty());
    // Each of L1 to L19 logs its parent once although it names it twice, which gives 19 lines.
    // Followed anew at each mention, L0 alone would be reached 2^19 = 524288 times from L19.
    EXPECT_EQ(log.count(" inherits from "), levels - 1);
    const json& top = profiles.at("L" + std::to_string(levels - 1));
    for (int i = 0; i < levels; ++i)
        EXPECT_EQ(top.value("k" + std::to_string(i), -1), i);

    // The depth bound holds for profiles reached through the memo too: a long chain is refused for
    // the profiles whose own chain passes the bound, found from either end.
    const auto linkName = [](int i) { return std::string(i < 10 ? "A0" : "A") + std::to_string(i); };
    DataImporter::ProfileMap chain{{"A00", json{{"k", 0}}}};
    for (int i = 1; i < 40; ++i)
        chain[linkName(i)] = json{{"inherits", linkName(i - 1)}};
    DataImporter::Refusals tooDeep;
    DataImporter::resolveInheritance(chain, &tooDeep);
    // A00 to A31 stay, 32 profiles, and A32 to A39 are refused, 8 of 40. The bound counts the
    // profile itself: the chain of A31 holds 32 profiles, that of A32 holds 33.
    EXPECT_EQ(chain.size(), static_cast<std::size_t>(DataImporter::maxInheritanceDepth));
    EXPECT_EQ(tooDeep.size(), 40u - DataImporter::maxInheritanceDepth);
    EXPECT_NE(tooDeep["A39"].find("go deeper than 32 levels"), std::string::npos) << tooDeep["A39"];
    EXPECT_EQ(tooDeep.count("A31"), 0u);
    EXPECT_EQ(tooDeep.count("A32"), 1u);
}

TEST(ImporterBase, GCodeTemplatesKeepOnlyKnownPlaceholders)
{
    app::AppSettings settings;
    DataImporter importer(settings);
    const DataImporter::Replacements table{{"[first_layer_height]", "<printerState.areaThickness>"}};
    LogCapture log;
    // The line ends in this text are a backslash and an "n", as two characters, and must come out
    // as real line breaks. The shorter call further down uses real ones, so both forms are
    // accepted.
    const std::string result = importer.renderGCodeTemplate(
        "G28\\nG1 Z[first_layer_height]\\n{if x}\\nM104 S200\\n{endif}\\nM117 [unknown]\\nM117 <b>\\nG92 E0",
        table);
    // "M104 S200" has no placeholder but stands between the if and the endif, so it goes with
    // them: kept without its condition, it would run every time. "<b>" goes because angle brackets
    // mark placeholders in the output.
    EXPECT_EQ(result, "G28\nG1 Z<printerState.areaThickness>\nG92 E0\n");
    // Five of eight lines are dropped. This is counted before the next render call, which drops
    // another.
    EXPECT_EQ(importer.report().droppedScriptLines.size(), 5u);
    EXPECT_TRUE(anyContains(errorLines(log), "unknown expression found in g-code template: [unknown]"));
    // A bracket left open takes the rest of its line.
    EXPECT_EQ(importer.renderGCodeTemplate("M117 [open\nG1", table), "G1\n");
    EXPECT_EQ(importer.renderGCodeTemplate("", table), "");
}

TEST(ImporterBase, ScriptsCollectOnTheDefaultMode)
{
    PrinterTemplate printer = app::ProfileGenerator::genericPrinter().container().begin()->second.setting;
    // The generic printer brings a start script of its own. Added scripts go behind it, so the
    // expected text has to begin with it.
    const std::string header = defaultScript(printer, "scripts.printerStart.script");
    DataImporter::addGCodeScript(printer, "scripts.printerStart.script", "G28\n");
    DataImporter::addGCodeScript(printer, "scripts.printerStart.script", "");
    DataImporter::addGCodeScript(printer, "scripts.printerStart.script", "G29\n");
    // A line break is put before each added script, and the empty one in the middle adds neither
    // text nor break.
    EXPECT_EQ(defaultScript(printer, "scripts.printerStart.script"), header + "\nG28\n\nG29\n");
    DataImporter::addGCodeScript(printer, "scripts.printerEnd.script", "M84\n");
    EXPECT_EQ(defaultScript(printer, "scripts.printerEnd.script"), "M84\n");

    std::set<std::string> found;
    // Only the given pair of brackets is searched, so "{if a}" is passed over, and the name is
    // collected without its brackets.
    DataImporter::scanGCode("M104 S[temp] {if a}", '[', ']', found);
    EXPECT_EQ(found, (std::set<std::string>{"temp"}));
}

} // namespace
} // namespace tarn::test
