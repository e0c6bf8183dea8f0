/*
 * Writes settings entries to JSON and reads them back, checking both the exact form of the
 * document and what survives the trip. Small helpers build a filled entry, compare the text of two
 * successive writes and expose a float's bits. The tests go either straight through the pair
 * createPropertiesJson and fillPropertiesFromJson, or through a SettingSet, whose importEntry
 * answers with the stored name or with an empty one when it refuses the document. The printer
 * tests also follow the pass phrases, which stay out of the document and come back only through a
 * keyring.
 */
#include "SettingsTestSupport.h"
#include "../../slicer/gcode/InterfaceTestSupport.h"

#include <cstring>

namespace tarn::test {
namespace {

// Both paths derive from the name: "B" gives base/B.json and user/B.json, texts that the key test
// expects literally.
template <typename T>
SetEntry<T> entryOf(AppSettingType type, const std::string& name, const T& setting)
{
    SetEntry<T> entry;
    entry.settingType = type;
    entry.name = name;
    entry.basePath = "base/" + name + ".json";
    entry.actPath = "user/" + name + ".json";
    entry.mlSettingsVersion = "1.1.0.7";
    entry.visible = false;
    entry.editable = false;
    entry.setting = setting;
    return entry;
}

// Writes the entry, reads the text into a default entry and writes that again.
template <typename T>
void expectStableText(const SetEntry<T>& entry, const char* kind)
{
    // Comparing texts works for any T without an equality operator. A member that the writer left
    // out would be missing from both texts, so name and visible are also compared as values.
    SCOPED_TRACE(kind);
    const std::string written = createPropertiesJson(entry).dump();
    SetEntry<T> read;
    fillPropertiesFromJson(read, Json::parse(written));
    EXPECT_EQ(createPropertiesJson(read).dump(), written);
    EXPECT_EQ(read.name, entry.name);
    EXPECT_EQ(read.visible, entry.visible);
}

uint32_t bits(float value)
{
    // Equality of floats would accept 0.0 for -0.0; comparing the copied bytes does not. The copy
    // also avoids reading a float through a pointer to another type.
    uint32_t result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

TEST(SetEntryJson, KeysAndValueForms)
{
    const auto entry = entryOf(AppSettingType::Bed, "B", component<Bed>("Tarn", "Plate"));
    const Json json = createPropertiesJson(entry);
    // The whole key list is compared, in the document's order, so an added, dropped or renamed
    // member fails here.
    Names written;
    for (const auto& item : json.items())
        written.push_back(item.key());
    EXPECT_EQ(written, (Names{"actPath", "basePath", "editable", "mlSettingsVersion", "name", "setting", "settingType",
                              "visible"}));
    EXPECT_EQ(json["settingType"], "Bed");
    EXPECT_EQ(json["visible"], false);
    EXPECT_EQ(json["actPath"], "user/B.json");
    EXPECT_EQ(json["setting"]["productName"], "Plate");
    // The nested setting has the same form as the setting written alone.
    EXPECT_EQ(json["setting"], createPropertiesJson(entry.setting));

    // Every kind's name, and a value without one written as its number and read back.
    const Names typeNames = {"None", "Slicer", "Printer", "Extruder", "Bed", "Filament", "Keyboard", "General"};
    // The position in the list is the enum's number, 0 for None up to 7 for General, so inserting
    // a kind in the middle shifts the names and fails.
    for (int value = 0; value < 8; ++value)
        EXPECT_EQ(createPropertiesJson(static_cast<AppSettingType>(value)), typeNames[value]);
    SetEntry<Bed> unnamed = entry;
    // Numbers 0 to 7 have names, so 9 is one without.
    unnamed.settingType = static_cast<AppSettingType>(9);
    const Json nine = createPropertiesJson(unnamed);
    EXPECT_EQ(nine["settingType"], 9);
    SetEntry<Bed> readNine;
    fillPropertiesFromJson(readNine, nine);
    EXPECT_EQ(static_cast<int>(readNine.settingType), 9);
    SettingSet<Bed> beds(AppSettingType::Bed);
    LogCapture log;
    // The entry still carries the name "B"; the kind is what changed from the Bed entry above, and
    // the set answers with no name.
    EXPECT_EQ(beds.importEntry(nine, SettingImportOptions::Rename), "");
}

TEST(SetEntryJson, WriteReadWriteGivesTheSameTextForEveryKind)
{
    ExtruderTemplate extruderTemplate(component<Extruder>("Tarn", "Hot End"));
    // Index 1 relies on the template's constructor having made at least two variants.
    extruderTemplate.variants[1].diameter = 0.45f;
    FilamentTemplate filamentTemplate(component<Filament>("Acme", "PLA"));
    slicer::ColorVariant red;
    red.colorCode = "Red";
    red.color = {0.9f, 0.1f, 0.1f};
    red.EAN = "123";
    filamentTemplate.variants.push_back(red);
    PrinterTemplate printerTemplate(printer());
    printerTemplate.bedIds = {"Tarn Glass Bed"};
    printerTemplate.extruderIds = {"Tarn Hot End", "Tarn Other"};
    Filament filament = component<Filament>("Acme", "PLA Red");
    filament.color = {0.3f, 0.6f, 0.9f};
    filament.overrides().push_back(modeOverride("Fast", "segmentParams.fan", 0.25f));

    expectStableText(entryOf(AppSettingType::Slicer, "S", strategy()), "strategy");
    expectStableText(entryOf(AppSettingType::Printer, "P", printer()), "printer");
    expectStableText(entryOf(AppSettingType::Extruder, "E", component<Extruder>("Tarn", "Hot End")), "extruder");
    expectStableText(entryOf(AppSettingType::Bed, "B", component<Bed>("Tarn", "Plate")), "bed");
    expectStableText(entryOf(AppSettingType::Filament, "F", filament), "filament");
    // A template shares its kind with the plain setting, Printer here, so the written settingType
    // does not tell them apart; the C++ type of the entry selects the form.
    expectStableText(entryOf(AppSettingType::Printer, "PT", printerTemplate), "printer template");
    expectStableText(entryOf(AppSettingType::Extruder, "ET", extruderTemplate), "extruder template");
    expectStableText(entryOf(AppSettingType::Bed, "BT", BedTemplate(component<Bed>("Tarn", "Plate"))), "bed template");
    expectStableText(entryOf(AppSettingType::Filament, "FT", filamentTemplate), "filament template");

    // The template-only members are part of the template's form.
    const Json templateJson = createPropertiesJson(entryOf(AppSettingType::Printer, "PT", printerTemplate));
    // Braces around two plain strings build a JSON array, and arrays compare in order, so the ids
    // must keep their sequence.
    EXPECT_EQ(templateJson["setting"]["extruderIds"], (Json{"Tarn Hot End", "Tarn Other"}));
    EXPECT_EQ(templateJson["setting"]["interfaces"].size(), 2u);
}

TEST(SetEntryJson, PrinterEntriesCarryTheirInterfacesWithoutPassPhrases)
{
    Printer made = printer();
    {
        // Without a keyring the pass phrase stays in memory only (with a warning).
        LogCapture log;
        made.printerInterface("Export")->setPass("secret");
    }
    const Json written = createPropertiesJson(entryOf(AppSettingType::Printer, "P", made));
    const Json& interfaces = written["setting"]["interfaces"];
    ASSERT_EQ(interfaces.size(), 2u);
    // Each interface is wrapped in a member named after its type. The dynamic_cast at the end
    // checks that the type survives the import.
    EXPECT_TRUE(interfaces[0].contains("SerialPrinterInterface"));
    const Json& file = interfaces[1]["FilePrinterInterface"];
    EXPECT_EQ(file["Name"], "Export");
    EXPECT_EQ(file["Destination"], "/exports");
    // The key stays in the document with an empty value; the search through the whole text then
    // covers a pass phrase written anywhere else.
    EXPECT_EQ(file["PassPhrase"], "");
    EXPECT_EQ(written.dump().find("secret"), std::string::npos);

    SettingSet<Printer> printers(AppSettingType::Printer);
    // The set is empty, so Rename has no clash to resolve and the name stays "P".
    ASSERT_EQ(printers.importEntry(written, SettingImportOptions::Rename), "P");
    const Printer& read = printers.getSettingByName("P");
    ASSERT_NE(read.printerInterface("Export"), nullptr);
    EXPECT_EQ(read.printerInterface("Export")->fileName(), "part.gcode");
    EXPECT_EQ(read.printerInterface("Export")->pass(), "");
    EXPECT_NE(dynamic_cast<const slicer::FilePrinterInterface*>(read.printerInterface("Export")), nullptr);
}

TEST(SetEntryJson, RenamedAndDuplicatedPrintersKeepTheirPassPhrases)
{
    // Declared first, so it outlives the sets of this test. The documents hold no pass phrase, so
    // "secret" can reach the reread printers only through it.
    slicer::test::InstalledStore keyring;
    SettingSet<Printer> printers(AppSettingType::Printer);
    ASSERT_EQ(printers.addSetting("P", printer(), SettingImportOptions::Rename), "P");
    // The pass phrase is set on the printer held by the set, through the returned reference, after
    // the entry has its name.
    printers.getSettingByName("P").printerInterface("Export")->setPass("secret");
    const std::string copyName = printers.duplicate("P");
    ASSERT_FALSE(copyName.empty());
    // Renaming after duplicating leaves two entries to check, the copy under its own name and the
    // original as "Q".
    printers.renameSetting("P", "Q");

    // What the next start reads: the stored forms, bound to the printers' keys again.
    for (const std::string& name : {copyName, std::string("Q")}) {
        // A fresh set for each name keeps the import from having to rename, so the returned name
        // must equal the stored one.
        SettingSet<Printer> reread(AppSettingType::Printer);
        ASSERT_EQ(reread.importEntry(createPropertiesJson(printers.getSettingSetEntryByName(name)),
                                     SettingImportOptions::Rename),
                  name);
        EXPECT_EQ(reread.getSettingByName(name).printerInterface("Export")->pass(), "secret") << name;
    }
}

TEST(SetEntryJson, FloatsComeBackBitIdentical)
{
    // These quotients have no finite binary or decimal form, so the text must carry enough digits.
    // Were 1.0f / 3.0f written as 0.333333, it would read back as a different float.
    const float awkward = 0.1f + 0.2f;
    Printer made = printer();
    made.heads[1].extruder.nozzleDiameter = awkward;
    made.xyMaxSpeed = 1.0f / 3.0f;
    SlicerSettingParams params = strategy(100.0f / 7.0f);
    params.paramsHandler.baseParameters().segmentParams.fan = 2.0f / 3.0f;

    SetEntry<Printer> printerRead;
    // Dumping and parsing matters here: handing the Json object over directly would skip the
    // conversion of numbers to text.
    fillPropertiesFromJson(printerRead, Json::parse(createPropertiesJson(entryOf(AppSettingType::Printer, "P", made)).dump()));
    EXPECT_EQ(bits(printerRead.setting.heads[1].extruder.nozzleDiameter), bits(awkward));
    EXPECT_EQ(bits(printerRead.setting.xyMaxSpeed), bits(1.0f / 3.0f));

    SetEntry<SlicerSettingParams> strategyRead;
    fillPropertiesFromJson(strategyRead,
                           Json::parse(createPropertiesJson(entryOf(AppSettingType::Slicer, "S", params)).dump()));
    EXPECT_EQ(bits(strategyRead.setting.easyParamsMap.at("Quick").layerThickness.min), bits(100.0f / 7.0f));
    EXPECT_EQ(bits(strategyRead.setting.paramsHandler.baseParameters().segmentParams.fan), bits(2.0f / 3.0f));
}

TEST(SetEntryJson, StrategySettingForm)
{
    const Json setting = createPropertiesJson(strategy());
    Names members;
    for (const auto& item : setting.items())
        members.push_back(item.key());
    EXPECT_EQ(members, (Names{"easyParamsMap", "paramsHandler", "smartParamsMap"}));
    Names handlerMembers;
    for (const auto& item : setting["paramsHandler"].items())
        handlerMembers.push_back(item.key());
    EXPECT_EQ(handlerMembers, (Names{"BaseParameters", "Overrides"}));
    EXPECT_EQ(setting["paramsHandler"]["BaseParameters"], createPropertiesJson(strategy().paramsHandler.baseParameters()));

    const Json easy = setting["easyParamsMap"];
    // The maps are stored as arrays of key and value objects, not as objects with the strategy
    // names as members.
    ASSERT_TRUE(easy.is_array());
    ASSERT_EQ(easy.size(), 1u);
    EXPECT_EQ(easy[0]["key"], "Quick");
    EXPECT_EQ(easy[0]["value"]["adhesion"], "Brim");
    // 55.5 and 120.25 are exact in binary, so the stored floats equal these double literals.
    EXPECT_EQ(easy[0]["value"]["layerThickness"], (Json{{"min", 55.5}, {"max", 120.25}}));
    EXPECT_EQ(easy[0]["value"]["support"], true);
    EXPECT_EQ(setting["smartParamsMap"][0]["key"], "Balanced");
    EXPECT_EQ(setting["smartParamsMap"][0]["value"]["support"], true);

    // After reading, the handler's base parameters and overrides are the document's.
    SlicerSettingParams read;
    fillPropertiesFromJson(read, setting);
    EXPECT_EQ(read.paramsHandler.baseParameters().segmentParams.fan, 0.7f);
    EXPECT_EQ(read.paramsHandler.overrides().size(), 1u);
}

TEST(SetEntryJson, ReadingTheStrategyMaps)
{
    const auto readInto = [](SlicerSettingParams& params, const Json& setting) { fillPropertiesFromJson(params, setting); };
    // The same object goes through the steps below without a reset, so each one starts from what
    // the previous one left.
    SlicerSettingParams params = strategy();

    readInto(params, Json::object());
    EXPECT_EQ(params.easyStrategies().size(), 1u) << "an absent map keeps its content";

    // The braces give an array holding one object, [{"key": "Slow", "value": {"speed": 80}}].
    Json onlySpeed = {{"easyParamsMap", {{{"key", "Slow"}, {"value", {{"speed", 80}}}}}}};
    readInto(params, onlySpeed);
    // A map that is present replaces the old content, so "Quick" is gone. The members that "Slow"
    // does not name take defaults, 40 to 60 for the layer thickness, and not the 55.5 to 120.25 of
    // the former strategy.
    ASSERT_EQ(names(params.easyStrategies()), Names{"Slow"});
    const app::EasySettingParams& slow = *params.easyParams("Slow");
    EXPECT_EQ(slow.speed, 80.0f);
    EXPECT_EQ(slow.layerThickness.min, 40.0f);
    EXPECT_EQ(slow.layerThickness.max, 60.0f);
    EXPECT_EQ(slow.infillDensity.min, 15.0f);
    EXPECT_EQ(slow.infillDensity.max, 30.0f);
    EXPECT_EQ(slow.wallThickness, 1.0f);
    EXPECT_EQ(slow.adhesion, slicer::AdhesionType::Skirt);
    EXPECT_FALSE(slow.ironing || slow.vase || slow.support);

    Json twice = {{"easyParamsMap",
                   {{{"key", "A"}, {"value", {{"speed", 10}}}}, {{"key", "A"}, {"value", {{"wallThickness", 3}}}}}}};
    readInto(params, twice);
    // Elements with equal keys are not merged: the second "A" names no speed, so it has the
    // default 100 and not the 10 of the first.
    EXPECT_EQ(params.easyParams("A")->speed, 100.0f) << "the later element wins whole";
    EXPECT_EQ(params.easyParams("A")->wallThickness, 3.0f);

    readInto(params, Json{{"easyParamsMap", {{{"key", "B"}, {"value", {{"speed", true}}}}}}});
    EXPECT_EQ(params.easyParams("B")->speed, 1.0f) << "a boolean reads as a number";

    // An empty array and a null both clear their map, unlike an absent key. "Balanced" was still
    // in the smart map until this step, as no earlier document named that map.
    readInto(params, Json{{"easyParamsMap", Json::array()}, {"smartParamsMap", nullptr}});
    EXPECT_TRUE(params.easyStrategies().empty());
    EXPECT_TRUE(params.smartStrategies().empty());

    // A malformed element fails the whole entry's import.
    SettingSet<SlicerSettingParams> strategies(AppSettingType::Slicer);
    LogCapture log;
    // Kind and name are in order; the fault is the number 42 where an object with key and value
    // belongs. The import returns no name and logs the failure, which the capture must already be
    // there to record.
    const Json bad = {{"settingType", "Slicer"}, {"name", "Bad"}, {"setting", {{"easyParamsMap", {42}}}}};
    EXPECT_EQ(strategies.importEntry(bad, SettingImportOptions::Rename), "");
    EXPECT_TRUE(log.contains("Cannot import setting"));
}

} // namespace
} // namespace tarn::test
