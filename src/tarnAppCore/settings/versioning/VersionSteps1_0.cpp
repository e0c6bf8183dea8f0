// The steps of versions 1.0.0.141 to 1.0.1.0.

#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/settings/versioning/RetiredFactoryNames.h"
#include "tarnAppCore/settings/versioning/SettingsVersionConverter.h"
#include "tarnAppCore/settings/versioning/StepConditions.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// The printer interfaces of the maker's printers: the G-code file export, the companion program
// and the network upload to the maker's service (a default user, never a pass phrase).
json fileExport()
{
    // Each call parses a new value, so the lists built from it share nothing. The outer member
    // names the kind of interface and its value holds the fields.
    return json::parse(R"({"FilePrinterInterface": {"Destination": "", "Filename": "", "Name": "Export GCode",
                                                      "PassPhrase": "", "User": ""}})");
}

json companionProgram()
{
    // Has the fields of the file export and a "CommandLine" besides.
    return json::parse(R"({"ArdentPrinterInterface": {"CommandLine": "", "Destination": "", "Filename": "",
                                                        "Name": "Use Ardent", "PassPhrase": "", "User": ""}})");
}

json networkUpload()
{
    json upload = json::parse(R"({"RillPrinterInterface": {"Destination": "", "Filename": "", "Name": "Rill Upload",
                                                             "PassPhrase": "", "User": "admin"}})");
    // Overwrites the empty "Destination" of the parsed text, so the address comes from the build
    // settings and is not fixed in the JSON above.
    upload["RillPrinterInterface"]["Destination"] = build::rillCloudAddress();
    return upload;
}

// The area processors of perimeters: an entry point chooser and lead-in, lead-out and wipe moves
// whose lengths and widths follow the actual extrusion width.
const char* const perimeterProcessorBindings = R"([
  {"source": {"AreaProcessors_ConstValue": {"value": {"items": [
     {"EntryAreaProcessor": {"blockAngle": 6.2831854820251465, "blockAngleWeight": 1.0,
                             "destAngle": 6.2831854820251465, "destAngleWeight": 0.800000011920929,
                             "extremaDir": 1.5707963705062866, "extremaWeight": 0.05000000074505806,
                             "facingDir": 0.0, "facingWeight": 0.0, "offset": 0.0, "prevDistance": 0.0,
                             "prevWeight": 0.0, "randomWeight": 0.0, "seedDistance": 0.0,
                             "seedPos": {"x": 0.0, "y": 0.0}, "seedWeight": 0.0, "timing": "BeforePathFinding"}},
     {"LeadInOutAreaProcessor": {"gapDistance": 0.20000000298023224, "gapPosition": "Backward",
                                 "leadInAngle": 0.2617993950843811, "leadInLength": 1.0,
                                 "leadInParameters": {"bedTemperature": 60.0, "ew": 0.4000000059604645, "fan": 0.0,
                                                      "feedRate": 60.0, "head": 0, "temperature": 200.0},
                                 "leadOutAngle": 0.2617993950843811, "leadOutLength": 1.0,
                                 "leadOutParameters": {"bedTemperature": 60.0, "ew": 0.4000000059604645, "fan": 0.0,
                                                       "feedRate": 60.0, "head": 0, "temperature": 200.0},
                                 "onlyClosed": true, "timing": "AfterPathFinding", "wipeLength": 2.0,
                                 "wipeParameters": {"bedTemperature": 60.0, "ew": 0.4000000059604645, "fan": 0.0,
                                                    "feedRate": 60.0, "head": 0, "temperature": 200.0}}}]}}},
   "target": "areaGenerationParams.processors"},
  {"source": {"float_ConstValue": {"value": 6.2831854820251465}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].destAngle"},
  {"source": {"float_ConstValue": {"value": 0.800000011920929}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].destAngleWeight"},
  {"source": {"float_ConstValue": {"value": 1.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].blockAngleWeight"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].facingDir"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].facingWeight"},
  {"source": {"float_ConstValue": {"value": 1.5707963705062866}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].extremaDir"},
  {"source": {"float_ConstValue": {"value": 0.05000000074505806}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].extremaWeight"},
  {"source": {"vector2_ConstValue": {"value": {"x": 0.0, "y": 0.0}}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].seedPos"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].seedWeight"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].prevDistance"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].prevWeight"},
  {"source": {"float_ConstValue": {"value": 0.0}},
   "target": "areaGenerationParams.processors[EntryAreaProcessor].randomWeight"},
  {"source": {"float_ConstValue": {"value": 0.2617993950843811}},
   "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadInAngle"},
  {"source": {"float_ConstValue": {"value": 0.2617993950843811}},
   "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadOutAngle"},
  {"source": 2.0, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadInLength"},
  {"source": 2.0, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadOutLength"},
  {"source": 1.0, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadInParameters.ew"},
  {"source": 0.25, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].leadOutParameters.ew"},
  {"source": 0.25, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].wipeParameters.ew"},
  {"source": 4.0, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].wipeLength"},
  {"source": 0.7853900194168091, "target": "areaGenerationParams.processors[LeadInOutAreaProcessor].gapDistance"}
])";

// The bindings in their stored form: each target a parameter of the slicer parameters, each number
// source the actual extrusion width times that factor.
json perimeterBindings()
{
    // The text above is a shorthand: targets are plain strings and width-dependent sources plain
    // numbers. It must be expanded before it is registered, because the append compares whole
    // elements with those already stored, and an unexpanded binding would never equal a stored
    // one.
    json bindings = json::parse(perimeterProcessorBindings);
    for (json& binding : bindings) {
        json& source = binding["source"];
        // Only bare numbers are expanded; sources that are already objects, such as a
        // float_ConstValue, pass through unchanged. The wipe length's 4.0 becomes factor 4.0 with
        // offset 0.0 on segmentParams.ew, so an actual width of 0.5 gives a wipe of 2.0.
        if (source.is_number())
            source = json{{"SlicerParameters_LinearValue", {{"factor", source},
                                                            {"objectType", "ActualParameters"},
                                                            {"offset", 0.0},
                                                            {"path", "segmentParams.ew"}}}};
        // The right side copies the path string before the assignment replaces it, so the member
        // can be wrapped in place. This holds for a single pass only: a second one would wrap the
        // object again.
        binding["target"] =
            json{{"SlicerParameters_Value", {{"objectType", "SlicerParameters"}, {"path", binding["target"]}}}};
    }
    return bindings;
}

// A printer head's extruder that was one model becomes another.
void repointExtruder(VersionConverterBase& step, int head, const char* from, const char* to)
{
    using namespace stepConditions;
    // For head 0 this gives "setting.heads[0].extruder", and the condition below reads
    // "setting.heads[0].extruder.Id". The same string serves both, so the value tested and the
    // value changed belong to the same head. Only "Id" is set; other members of the extruder stay.
    const std::string extruder = "setting.heads[" + std::to_string(head) + "].extruder";
    step.addModifyOp(AppSettingType::Printer, extruder, json{{"Id", to}}, onEntry(json{{extruder + ".Id", from}}));
}

} // namespace

VersionConverterBase* SettingsVersionConverter::v1_0_0_141() const
{
    using namespace stepConditions;
    using namespace retiredFactoryNames;
    // The step is handed out as a raw pointer and nothing here keeps or frees it, so the caller
    // has to take ownership.
    auto* step = new VersionConverterBase();
    const auto interfaces = [&](const char* printer, json list) {
        // Without the append flag an "interfaces" list that the printer already holds is replaced
        // whole, and running the step again leaves the same list. The entry's name has to match,
        // so other printers keep theirs.
        step->addAddOp(AppSettingType::Printer, "setting", json{{"interfaces", std::move(list)}},
                       onEntry(json{{"name", printer}}), false);
    };
    // json::array makes the single interface a list of one; plain braces around one JSON value may
    // be taken as a copy of that value.
    interfaces("PrinterBase", json::array({fileExport()}));
    interfaces(P(1), json::array({fileExport(), companionProgram()}));
    interfaces(P(4), json::array({fileExport(), networkUpload()}));
    interfaces(P(5), json::array({fileExport(), networkUpload()}));
    return step;
}

VersionConverterBase* SettingsVersionConverter::v1_0_0_154() const
{
    // The perimeter override of the default strategy gains the perimeter processors.
    auto* step = new VersionConverterBase();
    // Both paths start at the override, not at the entry, which is why they go into the target
    // conditions below while the entry conditions stay null. The nested braces build an object
    // with two members, one for each path and its expected value.
    const json perimeterOverride = {
        {"Condition.CompositeEventCondition.eventConditions[0].ObjectEventCondition.id.id.strategy", "Default"},
        {"Condition.CompositeEventCondition.eventConditions[1].AreaEventCondition.areaTypes[0]", "Perimeter"}};
    // With the append flag, an override without "Bindings" receives the whole list, and one that
    // has them gains only those of the 22 that it lacks. An override holding three bindings, one
    // of them equal to a new one, ends with 3 + 21 = 24. A binding to the same target with another
    // source is not equal, so it stays and the new one follows it.
    step->addAddOp(AppSettingType::Slicer, "setting.Overrides", json{{"Bindings", perimeterBindings()}},
                   ConversionCondition{json(), perimeterOverride}, true);
    return step;
}

VersionConverterBase* SettingsVersionConverter::v1_0_1_0() const
{
    using namespace stepConditions;
    using namespace retiredFactoryNames;
    // The factory entries stop being bases of the user's entries, and the maker's older models and
    // the generic bases are retired.
    auto* step = new VersionConverterBase();
    const auto clearBasePath = [&](AppSettingType type) {
        // The empty path makes the entry itself the target, and "basePath" is added where it was
        // absent. Entries whose "visible" is not true keep their base path.
        step->addModifyOp(type, "", json{{"basePath", ""}}, onEntry(json{{"visible", true}}));
    };

    clearBasePath(AppSettingType::Bed);
    step->addDeleteSettingOp(AppSettingType::Bed, "BedBase");
    // Labels count from 1 and the upper bound is included, here and in the loops below. Each label
    // registers an operation of its own, which takes effect only on the entry with that name.
    for (std::size_t label = 1; label <= 8; ++label)
        step->addDeleteSettingOp(AppSettingType::Bed, B(label));

    clearBasePath(AppSettingType::Extruder);
    step->addDeleteSettingOp(AppSettingType::Extruder, "ExtruderBase");
    for (std::size_t label = 1; label <= 6; ++label)
        step->addDeleteSettingOp(AppSettingType::Extruder, E(label));

    clearBasePath(AppSettingType::Filament);
    step->addDeleteSettingOp(AppSettingType::Filament, "FilamentBase");
    // These are matched by the full stored name, so a filament saved under a different name is not
    // touched.
    for (const char* generic : {"Generic PET-G", "Generic ABS", "Generic PVA", "Generic PLA", "Generic HIPS",
                                "Generic TPU"})
        step->addDeleteSettingOp(AppSettingType::Filament, generic);
    for (std::size_t label = 1; label <= 22; ++label)
        step->addDeleteSettingOp(AppSettingType::Filament, F(label));

    clearBasePath(AppSettingType::Printer);
    step->addModifyOp(AppSettingType::Printer, "setting.bed", json{{"Id", B(7)}},
                      onEntry(json{{"setting.bed.Id", B(6)}}));
    step->addModifyOp(AppSettingType::Printer, "setting.bed", json{{"Id", B(8)}},
                      onEntry(json{{"setting.bed.Id", B(9)}}));
    // No label on the right of a pair is also on the left of one, so an extruder that was changed
    // once is not changed again by a later pair. A new pair has to keep to this, or the order of
    // the pairs begins to matter.
    for (const auto& [from, to] : {std::pair{E(7), E(8)}, std::pair{E(3), E(9)}, std::pair{E(10), E(8)}}) {
        // Each head has its own condition, so the two change independently: a printer with E(7) on
        // head 0 and E(3) on head 1 ends with E(8) and E(9).
        repointExtruder(*step, 0, from, to);
        repointExtruder(*step, 1, from, to);
    }
    // A retired printer may have had its extruder changed by the operations above; that is lost
    // here, since its whole setting is replaced by an empty object.
    step->addDeleteSettingOp(AppSettingType::Printer, "PrinterBase");
    for (std::size_t label = 1; label <= 11; ++label)
        step->addDeleteSettingOp(AppSettingType::Printer, P(label));

    // For slicer entries the step registers nothing but this retirement, so their "basePath" is
    // left as stored.
    step->addDeleteSettingOp(AppSettingType::Slicer, "Default");
    return step;
}

} // namespace tarn::app
