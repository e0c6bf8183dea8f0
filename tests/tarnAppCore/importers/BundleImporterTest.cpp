/*
 * Tests the import of printer and filament profiles from INI bundles in a temporary folder. The
 * text goes through readPruseIniFile into a flat map with keys of the form section/key; the import
 * then follows the inherits links, converts the values and adds templates to the settings. A bad
 * section is logged or reported and skipped while its neighbours still import, which is why both
 * bundles mix good and broken sections.
 */
#include "ImportersTestSupport.h"
#include <QBuffer>
#include "tarnAppCore/importers/PrusaDataImporter.h"

namespace tarn::test {
namespace {

using app::PrusaDataImporter;

// In this raw string the \n in start_gcode is a backslash and a letter, which the importer has to
// turn into line breaks. The sections cover inheritance from *common*, an empty bed, a profile
// that inherits itself and a parent that does not exist.
const char* const printerBundle = R"([vendor]
name = Acme Labs
# a comment
[printer_model:MK1]
name = Acme One
[printer:*common*]
max_print_height = 200
machine_max_feedrate_x = 200,100
machine_max_feedrate_z = 12
start_gcode = G28\nM190 S[first_layer_bed_temperature]\n{if x}\nG29\n{endif}\nM117 [unknown]
end_gcode = M84
[printer:Acme One]
inherits = *common*
printer_model = MK1
bed_shape = -125x-105,125x-105,125x105,-125x105
nozzle_diameter = 0.6,0.6
extruders_count = 2
[printer:Acme One 0.6 nozzle]
inherits = *common*
printer_model = MK1
[printer:Acme Empty]
inherits = *common*
printer_model = MK1
bed_shape =
[printer:Acme Loop]
inherits = Acme Loop
[printer:Acme Orphan]
inherits = *missing*
printer_model = MK1
bed_shape = 0x0,250x0,250x210,0x210
max_print_height = 100
)";

// Only the first filament is expected to import. The last one has the word sixty where a number
// belongs.
const char* const filamentBundle = R"([vendor]
name = Prusa
[filament:Acme PLA]
filament_vendor = Acme
filament_type = PLA
filament_colour = #FF0000
bed_temperature = 60
temperature = 215
extrusion_multiplier = 1
filament_density = 1.24
filament_diameter = 1.75
filament_spool_weight = 750
[filament:Other PLA]
filament_vendor = Generic
filament_type = PLA
filament_colour = #FF0000
[filament:Acme PLA Matte]
filament_vendor = Acme
filament_type = PLA
filament_colour = #FF0000
[filament:Acme Soft]
filament_vendor = Acme
filament_type = PLA
filament_colour = #00FF00
bed_temperature = sixty
temperature = 215
extrusion_multiplier = 1
filament_density = 1.24
filament_diameter = 1.75
)";

TEST(BundleImporter, LineFormatReadsValuesAsWritten)
{
    // Covers the odd cases: a key before any section keeps its bare name, only the first = splits
    // a line, and the later of two equal keys wins. A line starting with a semicolon is no comment
    // but a key with itself as value. A header without its closing bracket loses its last
    // character, so [printer:X yields printer:.
    QByteArray bytes("top = 1\n[s]\na = b = c\n   # skipped\n;note\na2=1\na2=2\n[printer:X\nk=v\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QMap<QString, QVariant> map;
    ASSERT_TRUE(PrusaDataImporter::readPruseIniFile(buffer, map));
    EXPECT_EQ(map.value("top").toString(), "1");
    EXPECT_EQ(map.value("s/a").toString(), "b = c");
    EXPECT_EQ(map.value("s/;note").toString(), ";note");
    EXPECT_EQ(map.value("s/a2").toString(), "2");
    EXPECT_EQ(map.value("printer:/k").toString(), "v");
}

TEST(BundleImporter, PrintersImportAndBadSectionsCostOnlyThemselves)
{
    TemporaryFolder folder;
    writeText(folder.file("Acme.ini"), printerBundle);
    app::AppSettings settings;
    addFactoryTemplates(settings);
    PrusaDataImporter importer(QString::fromStdString(folder.path()), settings);
    // Started just before the import, so that it holds only what the import logs.
    LogCapture log;
    importer.importPrinters();

    const auto& one = settings.printerTemplates.getSettingByName("Acme One");
    EXPECT_EQ(one.manufacturer(), "Acme Labs");
    // The bed runs from -125 to 125 and from -105 to 105, which makes 250 x 210. The offset (125,
    // 105) is what moves its lowest corner to zero.
    EXPECT_EQ(one.bed.size, glm::vec2(250, 210));
    EXPECT_EQ(one.buildVolume.offset, glm::vec3(125, 105, 0));
    EXPECT_EQ(one.buildVolume.size.z, 200.0f);
    // The profile lists 200,100 and the first number is taken.
    EXPECT_EQ(one.xyMaxSpeed, 200.0f);
    EXPECT_EQ(one.zMaxSpeed, 12.0f);
    ASSERT_EQ(one.heads.size(), 2u);
    EXPECT_EQ(one.heads[1].extruder.nozzleDiameter, 0.6f);
    EXPECT_EQ(one.heads[1].movementSize, glm::vec2(250, 210));
    const std::string start = defaultScript(one, "scripts.printerStart.script");
    // Of the six start lines two survive, with the temperature placeholder rewritten. The {if x}
    // line, G29, {endif} and the M117 line with its unknown placeholder are the four dropped ones
    // counted below.
    EXPECT_NE(start.find("G28\nM190 S<printerState.bedTemperature>\n"), std::string::npos) << start;
    EXPECT_EQ(start.find("G29"), std::string::npos);
    EXPECT_EQ(start.find("M117"), std::string::npos);
    EXPECT_EQ(defaultScript(one, "scripts.printerEnd.script"), "M84\n");
    // The orphan lost the scripts with its parent: only the first printer dropped lines.
    EXPECT_EQ(importer.report().droppedScriptLines.size(), 4u);

    // The missing parent is named and skipped; the printer imports with its own keys.
    EXPECT_EQ(settings.printerTemplates.getSettingByName("Acme One").bed.id(), "Acme One Bed");
    const auto errors = errorLines(log);
    EXPECT_TRUE(anyContains(errors, "\"*missing*\" of the profile \"Acme Orphan\""));
    EXPECT_TRUE(anyContains(errors, "Acme Empty in Acme.ini: \"bed_shape\" is empty"));
    EXPECT_TRUE(anyContains(errors, "Acme Loop -> Acme Loop"));
    // It names the same model and inherits the height, but neither it nor its parent gives a bed
    // shape.
    EXPECT_FALSE(settings.printerTemplates.hasSetting("Acme One 0.6 nozzle"));
    // The orphan has the same product name as the first printer: refused with a warning.
    EXPECT_TRUE(anyContains(importer.report().skipped, "already imported"));
}

TEST(BundleImporter, FilamentsFromTheVendorBundle)
{
    TemporaryFolder folder;
    writeText(folder.file("PrusaResearch.ini"), filamentBundle);
    app::AppSettings settings;
    addFactoryTemplates(settings);
    PrusaDataImporter importer(QString::fromStdString(folder.path()), settings);
    LogCapture log;
    importer.importFilaments();

    // The template's full name is made of vendor and product name, so the product name alone is
    // just PLA.
    const auto& entry = settings.filamentTemplates.getSettingSetEntryByName("Acme PLA");
    const FilamentTemplate& filament = entry.setting;
    EXPECT_EQ(filament.productName(), "PLA");
    // #FF0000 becomes (1, 0, 0), and the colour code becomes a colour word.
    EXPECT_EQ(filament.color, glm::vec3(1, 0, 0));
    EXPECT_EQ(filament.colorCode, "red");
    EXPECT_EQ(filament.originalMass, 750.0f);
    EXPECT_EQ(constantOf(filament, "segmentParams.temperature"), 215.0f);
    EXPECT_EQ(constantOf(filament, "segmentParams.bedTemperature"), 60.0f);
    EXPECT_FALSE(settings.filamentTemplates.hasSetting("Generic Other PLA"));
    EXPECT_FALSE(settings.filamentTemplates.hasSetting("Acme PLA Matte"));
    EXPECT_TRUE(anyContains(errorLines(log), "Acme Soft in PrusaResearch.ini: the value \"sixty\" of \"bed_temperature\" is not a number"));

    // The vendor is dropped from the front of the name and asterisks are removed. A vendor that
    // does not match, or an empty one, leaves the rest as it is, and a name equal to the vendor
    // becomes empty.
    EXPECT_EQ(PrusaDataImporter::generateNameForTemplate("Acme", "Acme Easy PLA"), "Easy PLA");
    EXPECT_EQ(PrusaDataImporter::generateNameForTemplate("Other", "Acme*PLA"), "AcmePLA");
    EXPECT_EQ(PrusaDataImporter::generateNameForTemplate("", "Acme PLA"), "Acme PLA");
    EXPECT_EQ(PrusaDataImporter::generateNameForTemplate("Acme", "Acme"), "");
}

// Bundles saved by editors that write a byte-order mark read as bundles without one.
TEST(BundleImporter, BundlesMayBeginWithAByteOrderMark)
{
    const std::string mark = "\xEF\xBB\xBF";
    QByteArray bytes = QByteArray::fromStdString(mark + "top = 1\n[s]\na = b\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QMap<QString, QVariant> map;
    ASSERT_TRUE(PrusaDataImporter::readPruseIniFile(buffer, map));
    // Comparing the whole key list shows that the mark neither sticks to the first key nor creates
    // one of its own. QMap sorts its keys, so s/a comes first.
    EXPECT_EQ(map.keys(), (QStringList{"s/a", "top"}));

    TemporaryFolder folder;
    // Here the mark stands right before [vendor]. If it stayed on that header, the manufacturer
    // could not be read from the section, which the check below would notice.
    writeText(folder.file("Acme.ini"), mark + printerBundle);
    writeText(folder.file("PrusaResearch.ini"), mark + filamentBundle);
    app::AppSettings settings;
    addFactoryTemplates(settings);
    PrusaDataImporter importer(QString::fromStdString(folder.path()), settings);
    importer.importPrinters();
    importer.importFilaments();
    EXPECT_EQ(settings.printerTemplates.getSettingByName("Acme One").manufacturer(), "Acme Labs");
    EXPECT_TRUE(settings.filamentTemplates.hasSetting("Acme PLA"));
}

} // namespace
} // namespace tarn::test
