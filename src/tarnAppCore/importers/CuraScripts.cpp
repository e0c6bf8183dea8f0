// The start and end G-code of a printer definition, with its braced placeholders replaced by the
// program's property-path placeholders.
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/profiles/TemplatePaths.h"

namespace tarn::app {

namespace {

// The keys keep their braces because renderGCodeTemplate looks up a whole expression, from opening
// to closing bracket, and only an exact match counts. So "{material_print_temperature, 1}", with
// one blank after the comma, is a key of its own beside "{material_print_temperature}". A line
// with an expression missing here is dropped from the script, so each spelling that should survive
// needs its own entry.
const DataImporter::Replacements& curaSubs()
{
    // Built on the first call and shared by later ones. For example "M104
    // S{material_standby_temperature, 1}" becomes "M104
    // S<printer.heads[1].filament.standByTemperature>"; the variants with 0 or initial_extruder_nr
    // lead to heads[0]. A path may hold square brackets, since renderGCodeTemplate does not search
    // the text it has put in.
    static const DataImporter::Replacements table{
        {"{bottom_thickness}", "<contourCreationRules.Shell.bottomThickness>"},
        {"{cool_fan_speed_max}", "<printerState.actHead.extruder.objectFanRange.max>"},
        {"{cool_fan_speed_min}", "<printerState.actHead.extruder.objectFanRange.min>"},
        {"{default_material_print_temperature}", "<printerState.actHead.filament.temperatureRange.max>"},
        {"{fill_density}", "<areaGenerationParams.fill.density>"},
        {"{fill_distance}", "<areaGenerationParams.fill.innerOffset>"},
        {"{infill_line_width}", "<segmentParams.ew>"},
        {"{infill_pattern}", "<areaGenerationParams.fill.fill>"},
        {"{jobname}", "<seqId.strategy> <seqId.objectRole> <seqId.objectIdx>"},
        {"{layer_height}", "<printerState.areaThickness>"},
        {"{layer_height_0}", "<faceSlicerParams.baseLayerThickness>"},
        {"{line_width}", "<segmentParams.ew>"},
        {"{machine_depth}", "<printer.buildVolume.size.y>"},
        {"{machine_height}", "<printer.buildVolume.size.z>"},
        {"{machine_name}", "<printer.productName>"},
        {"{machine_nozzle_size}", "<printerState.actHead.extruder.nozzleDiameter>"},
        {"{machine_width}", "<printer.buildVolume.size.x>"},
        {"{material_initial_print_temperature}", "<printerState.actHead.filament.temperatureRange.max>"},
        {"{material_print_temperature}", "<printer.heads[0].filament.temperatureRange.max>"},
        {"{material_print_temperature, 0}", "<printer.heads[0].filament.temperatureRange.max>"},
        {"{material_print_temperature, 1}", "<printer.heads[1].filament.temperatureRange.max>"},
        {"{material_print_temperature_layer_0}", "<printer.heads[0].filament.temperatureRange.max>"},
        {"{material_print_temperature_layer_0, 0}", "<printer.heads[0].filament.temperatureRange.max>"},
        {"{material_print_temperature_layer_0, 1}", "<printer.heads[1].filament.temperatureRange.max>"},
        {"{material_print_temperature_layer_0, initial_extruder_nr}",
         "<printer.heads[0].filament.temperatureRange.max>"},
        {"{material_standby_temperature}", "<printer.heads[0].filament.standByTemperature>"},
        {"{material_standby_temperature, 0}", "<printer.heads[0].filament.standByTemperature>"},
        {"{material_standby_temperature, 1}", "<printer.heads[1].filament.standByTemperature>"},
        {"{material_standby_temperature, initial_extruder_nr}", "<printer.heads[0].filament.standByTemperature>"},
        {"{material_bed_temperature}", "<printerState.actHead.filament.bedTemperatureRange.max>"},
        {"{material_bed_temperature_layer_0}", "<printerState.actHead.filament.bedTemperatureRange.max>"},
        {"{material_diameter}", "<printerState.actHead.filament.diameter>"},
        {"{print_bed_temperature}", "<printerState.bedTemperature>"},
        {"{print_speed}", "<printerState.actHeadState.speed>"},
        {"{profile_string}", "<seqId.strategy>"},
        {"{print_temperature}", "<printerState.actHeadState.temperature>"},
        {"{retraction_amount}", "<travelParameters.travel.retract.extrusion>"},
        {"{retraction_prime_speed}", "<travelParameters.travel.prime.speed>"},
        {"{retraction_retract_speed}", "<travelParameters.travel.retract.speed>"},
        {"{retraction_speed}", "<travelParameters.travel.retract.speed>"},
        {"{speed_travel}", "<printer.xyMaxSpeed>"},
        {"{support}", "<contourCreationRules.Support.enabled>"},
        {"{support_enable}", "<contourCreationRules.Support.enabled>"},
        {"{top_bottom_thickness}", "<contourCreationRules.Shell.topThickness>"},
        {"{top_thickness}", "<contourCreationRules.Shell.topThickness>"},
        {"{travel_speed}", "<travelParameters.travel.travelDrawParam.speed>"},
        {"{travel_xy_speed}", "<travelParameters.travel.travelDrawParam.speed>"},
    };
    return table;
}

} // namespace

// Takes the start and the end script through the same three steps: read the setting, convert it,
// bind it to its path. Lines dropped on the way are reported under the current file and profile,
// so the context must be set before this runs, as guarded does.
void CuraDataImporter::addPrinterOverrides(const json& definition, PrinterTemplate& printer)
{
    const std::pair<const char*, const char*> scripts[] = {
        {"machine_start_gcode", paths::printerStartScript},
        {"machine_end_gcode", "scripts.printerEnd.script"},
    };
    for (const auto& [setting, target] : scripts) {
        // Declared inside the loop so that the end script begins empty and cannot carry over the
        // text of the start script.
        std::string script;
        setValueWithDefault(script, definition, setting, "machine_settings");
        if (!script.empty())
            script = renderGCodeTemplate(script, curaSubs());
        // The conversion may drop every line and leave nothing; addGCodeScript then returns
        // without touching the printer. Otherwise a text already bound to the path stays in front
        // of the new one.
        addGCodeScript(printer, target, script);
    }
}

} // namespace tarn::app
