/*
 * Runs the two file-based importers on small inputs written to a temporary folder: a tab-separated
 * filament table, and a resources folder of JSON printer definitions and XML materials. Each test
 * writes its files, fills the settings with the factory templates, imports, and then compares the
 * stored templates with values worked out from the input. Good and bad entries are mixed on
 * purpose, since a bad one has to be named in the log or the report while the others still arrive.
 * The expected numbers depend closely on the texts here, so a change to a row or a definition also
 * changes the checks.
 */
#include "ImportersTestSupport.h"
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/TarnDataImporter.h"

namespace tarn::test {
namespace {

// Twelve columns, in the order in which the rows fill them. The third holds the colour as a hex
// value and the fourth its name. The line ends with "\r\n", so the last header must be recognised
// without the "\r".
const char* const headers =
    "Név\tAlapanyag\tSzín\tSzínkód?\tDiameter (mm)\tKiszerelés (gramm)\tAjánlott hőmérsékleti tartomány min\t"
    "Ajánlott hőmérsékleti tartomány max\tAjánlott hőmérsékleti tartomány - tálca min\t"
    "Ajánlott hőmérsékleti tartomány - tálca max\tEAN\tID / PN\r\n";

TEST(FilamentTable, RowsStartFromTheMakersTemplates)
{
    TemporaryFolder folder;
    // Only the two rows at the top are good. The empty line, the one of blanks and the mixed line
    // ends must pass without an error, while the last three rows each break another rule.
    writeText(folder.file("table.tsv"),
              std::string(headers) + "\n" +
                  "Tarn  PLA   Red\tPLA\t#ff0000\tRed\t1.75\t750\t190\t220\t50\t60\t5990\tP1\r\n"
                  "Tarn PLA Blue\tPLA\t#0000ff\tBlue\t1.75\t750\t200\t200\t50\t60\t5991\tP2\n"
                  "   \n"
                  "Silky\tSilk PLA\t#ffffff\tWhite\t1.75\t1000\t190\t220\t50\t60\t124\tP3\n"
                  "Hot\tPLA\t#ffffff\tWhite\t1.75\t1000\t230\t220\t50\t60\t125\tP4\n"
                  "Short\tPLA\t#ffffff\tWhite\n");
    app::AppSettings settings;
    addFactoryTemplates(settings);
    app::TarnDataImporter importer(QString::fromStdString(folder.file("table.tsv")), settings);
    LogCapture log;
    importer.importFilaments();

    // The cell has several spaces between its words; they shrink to one, or this lookup would find
    // nothing.
    const auto& red = settings.filamentTemplates.getSettingSetEntryByName("Tarn PLA Red");
    EXPECT_EQ(red.setting.manufacturer(), "Westvale");
    // The material comes from the template the row started from, not from the text in the cell.
    EXPECT_EQ(red.setting.material(), settings.filamentTemplates.getSettingByName("Tarn_PLA").material());
    EXPECT_EQ(red.setting.originalMass, 750.0f);
    EXPECT_EQ(red.setting.temperatureRange.max, 220.0f);
    // The printing temperature is the middle of the range, (190 + 220) / 2 = 205, and the bed's is
    // (50 + 60) / 2 = 55.
    EXPECT_EQ(constantOf(red.setting, "segmentParams.temperature"), 205.0f);
    EXPECT_EQ(constantOf(red.setting, "segmentParams.bedTemperature"), 55.0f);
    EXPECT_EQ(red.setting.variants.size(), 1u);
    EXPECT_EQ(red.setting.variants[0].productId, "P1");
    // Equal limits are a valid range: 200 to 200 gives 200. Only a minimum above the maximum is
    // refused, as in the row "Hot" with 230 and 220.
    EXPECT_EQ(constantOf(settings.filamentTemplates.getSettingByName("Tarn PLA Blue"), "segmentParams.temperature"),
              200.0f);

    const auto errors = errorLines(log);
    // One error each for "Silky", "Hot" and "Short"; a fourth would mean that a blank line was
    // taken for a row.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(anyContains(errors, "row Silky in table.tsv: Unknown material. Please extend the base templates."));
    EXPECT_TRUE(anyContains(errors, "row Hot in table.tsv: the column \"Ajánlott hőmérsékleti tartomány min\" is above"));
    // The row ends after its fourth cell. The message names one missing column, which is not the
    // leftmost of them.
    EXPECT_TRUE(anyContains(errors, "row Short in table.tsv: the column \"Ajánlott hőmérsékleti tartomány - tálca min\" is missing"));
    EXPECT_FALSE(settings.filamentTemplates.hasSetting("Hot"));
}

// A resources folder with a base definition, two printers, a broken file and two materials.
void writeResources(const TemporaryFolder& folder)
{
    writeText(folder.file("definitions/fdmprinter.def.json"), R"({
      "name": "FFF", "metadata": {"visible": false, "manufacturer": "Unknown"},
      "settings": {
        "machine_settings": {"children": {
          "machine_width": {"default_value": 200}, "machine_depth": {"default_value": 150},
          "machine_height": {"default_value": 180}, "machine_max_acceleration_e": {"default_value": 5000},
          "machine_acceleration": {"default_value": 4000}, "machine_max_acceleration_z": {"default_value": 100},
          "machine_max_feedrate_e": {"default_value": 299792458000},
          "machine_max_feedrate_x": {"default_value": 500}, "machine_max_feedrate_y": {"default_value": 300},
          "machine_max_feedrate_z": {"default_value": 343000}, "machine_extruder_count": {"default_value": 1},
          "machine_nozzle_size": {"default_value": 0.4}, "machine_nozzle_tip_outer_diameter": {"default_value": 1},
          "machine_nozzle_expansion_angle": {"default_value": 45}, "machine_nozzle_heat_up_speed": {"default_value": 2},
          "machine_max_jerk_xy": {"default_value": 20},
          "machine_start_gcode": {"default_value": "G28 ;home\nM104 S{material_print_temperature}\nM117 {unknown}"},
          "machine_end_gcode": {"default_value": ""}}},
        "material": {"children": {"material_diameter": {"default_value": 2.85}}}}})");
    // Each override tests a rule: the slash in the name cannot stay in a file name, the width has
    // both a "value" and a "default_value", and the Z feed rate differs slightly from the base's
    // but must be treated alike.
    writeText(folder.file("definitions/acme_box.def.json"), R"({
      "name": "Acme Box/2", "inherits": "fdmprinter",
      "metadata": {"visible": true, "manufacturer": "Acme", "machine_center_is_zero": true},
      "overrides": {"machine_max_feedrate_z": {"default_value": 343001},
                    "machine_width": {"value": "220", "default_value": 1}}})");
    writeText(folder.file("definitions/acme_none.def.json"), R"({
      "name": "Acme None", "inherits": "fdmprinter", "metadata": {"visible": true, "manufacturer": "Acme"},
      "overrides": {"machine_extruder_count": {"default_value": 0}}})");
    writeText(folder.file("definitions/broken.def.json"), "{ not json");
    // The brand is written "generic" in lower case, which keeps this material apart from the
    // factory's "Generic PLA". The first setting has a key the importer does not use and must not
    // disturb the temperature after it.
    writeText(folder.file("materials/acme_pla.fdm_material"), R"(<?xml version="1.0"?>
      <fdmmaterial xmlns="http://www.example.org/material"><metadata>
        <name><brand>generic</brand><material>PLA</material><color>Red</color><label></label></name>
        <color_code>#ff0000</color_code></metadata>
        <properties><density>1.24</density><diameter>2.85</diameter><weight>750</weight></properties>
        <settings><setting key="other">1</setting><setting key="print temperature">210</setting></settings>
      </fdmmaterial>)");
    // Here the brand is "Generic" itself, so the material would claim the name of a factory
    // template; it is skipped, with the brand as the reason.
    writeText(folder.file("materials/generic.fdm_material"), R"(<?xml version="1.0"?>
      <fdmmaterial><metadata><name><brand>Generic</brand><material>PLA</material></name></metadata></fdmmaterial>)");
}

TEST(Definitions, PrintersAndMaterialsImportAndBadOnesAreNamed)
{
    TemporaryFolder folder;
    writeResources(folder);
    app::AppSettings settings;
    addFactoryTemplates(settings);
    app::CuraDataImporter importer(QString::fromStdString(folder.path()), settings);
    LogCapture log;
    importer.importPrinters();
    importer.importFilaments();

    const PrinterTemplate& box = settings.printerTemplates.getSettingByName("Acme Box-2");
    // The width is 220, from "value", and not 1 from "default_value" beside it; depth and height
    // are inherited from the base definition.
    EXPECT_EQ(box.buildVolume.size, glm::vec3(220, 150, 180));
    // The definition puts its origin at the centre of the bed, so the volume is shifted by half
    // its size: 220 / 2 = 110 and 150 / 2 = 75. Height is not shifted.
    EXPECT_EQ(box.buildVolume.offset, glm::vec3(110, 75, 0));
    // X allows 500 and Y 300, but there is one speed for both axes, so the smaller counts.
    EXPECT_EQ(box.xyMaxSpeed, 300.0f);
    // This is the largest float, standing for no limit. The huge feed rates of Z and E are not
    // taken over as real speeds.
    EXPECT_EQ(box.zMaxSpeed, 3.4028235e38f);
    EXPECT_EQ(box.eMaxSpeed, 3.4028235e38f);
    // The definition gives 45 degrees and the template stores radians, a quarter of pi.
    EXPECT_FLOAT_EQ(box.heads[0].extruder.nozzleAngle, 0.7853982f);
    const std::string start = defaultScript(box, "scripts.printerStart.script");
    // The known placeholder becomes an expression of this program, and the line with the unknown
    // one is left out whole.
    EXPECT_NE(start.find("M104 S<printer.heads[0].filament.temperatureRange.max>\n"), std::string::npos) << start;
    EXPECT_EQ(start.find("unknown"), std::string::npos);

    const auto errors = errorLines(log);
    EXPECT_TRUE(anyContains(errors, "broken in broken.def.json"));
    EXPECT_TRUE(anyContains(errors, "acme_none in acme_none.def.json: the extruder count 0 is no head count"));
    EXPECT_TRUE(anyContains(errors, "materials in materials: the folder") == false);
    // The resources folder has no "extruders" subfolder. That is reported but does not stop the
    // import, and either wording of the message is accepted.
    EXPECT_TRUE(anyContains(errors, "extruders in extruders: the folder") ||
                anyContains(errors, "definitions in extruders: the folder"));

    const FilamentTemplate& pla = settings.filamentTemplates.getSettingByName("generic PLA");
    EXPECT_EQ(pla.diameter, 2.85f);
    EXPECT_EQ(pla.originalMass, 750.0f);
    EXPECT_EQ(pla.color, glm::vec3(1, 0, 0));
    EXPECT_EQ(constantOf(pla, "segmentParams.temperature"), 210.0f);
    // No bed or standby temperature: the base template's values stay.
    const FilamentTemplate& base = settings.filamentTemplates.getSettingByName("Generic PLA");
    // The base is read from the settings after the import, so this also needs the skipped
    // "Generic" material to have left it unchanged.
    EXPECT_EQ(constantOf(pla, "segmentParams.bedTemperature"), constantOf(base, "segmentParams.bedTemperature"));
    EXPECT_EQ(pla.standByTemperature, base.standByTemperature);
    EXPECT_TRUE(anyContains(importer.report().skipped, "brand \"Generic\""));
}

// Files saved by editors and spreadsheet programs that write a byte-order mark import as files
// without one.
TEST(Definitions, TablesDefinitionsAndMaterialsMayBeginWithAByteOrderMark)
{
    // The three bytes of the UTF-8 mark. Left in place, they would become part of the first
    // column's header, and "Név" would not be found.
    const std::string mark = "\xEF\xBB\xBF";
    TemporaryFolder folder;
    writeResources(folder);
    // The old content is read completely before writeText opens the same file and empties it, as
    // arguments are evaluated before the call.
    for (const char* file : {"definitions/fdmprinter.def.json", "definitions/acme_box.def.json",
                             "materials/acme_pla.fdm_material"})
        writeText(folder.file(file), mark + fileBytes(folder.file(file)));
    writeText(folder.file("table.tsv"),
              mark + headers + "Tarn PLA Red\tPLA\t#ff0000\tRed\t1.75\t750\t190\t220\t50\t60\t5990\tP1\n");
    app::AppSettings settings;
    addFactoryTemplates(settings);
    app::CuraDataImporter resources(QString::fromStdString(folder.path()), settings);
    resources.importPrinters();
    resources.importFilaments();
    app::TarnDataImporter table(QString::fromStdString(folder.file("table.tsv")), settings);
    table.importFilaments();
    EXPECT_EQ(settings.printerTemplates.getSettingByName("Acme Box-2").buildVolume.size, glm::vec3(220, 150, 180));
    EXPECT_EQ(settings.filamentTemplates.getSettingByName("generic PLA").diameter, 2.85f);
    EXPECT_EQ(table.report().imported.size(), 1u);
    EXPECT_EQ(settings.filamentTemplates.getSettingByName("Tarn PLA Red").variants[0].productId, "P1");
}

// A definition nested deeper than any real one is refused before it is parsed or copied; the
// others import.
TEST(Definitions, DeeplyNestedDefinitionsAreRefused)
{
    TemporaryFolder folder;
    writeResources(folder);
    // The brackets balance, 100000 on each side, so the text is well-formed JSON and only its
    // depth can be the reason for the refusal.
    writeText(folder.file("definitions/deep.def.json"), R"({"name": "Deep", "inherits": "fdmprinter", "metadata": )" +
                                                            std::string(100000, '[') + std::string(100000, ']') + "}");
    app::AppSettings settings;
    addFactoryTemplates(settings);
    app::CuraDataImporter importer(QString::fromStdString(folder.path()), settings);
    LogCapture log;
    importer.importPrinters();
    // The definition beside it still imports, so the refusal ends one file and not the run.
    EXPECT_TRUE(settings.printerTemplates.hasSetting("Acme Box-2"));
    EXPECT_FALSE(settings.printerTemplates.hasSetting("Deep"));
    // The refusal has the form of a parse error, so it is reported under the file's name in the
    // way other unreadable definitions are. The depth limit itself is looked for in the report.
    EXPECT_TRUE(anyContains(errorLines(log), "deep in deep.def.json: [json.exception.parse_error.101]"));
    EXPECT_TRUE(anyContains(importer.report().skipped, "the document nests deeper than 256 levels"));
}

} // namespace
} // namespace tarn::test
