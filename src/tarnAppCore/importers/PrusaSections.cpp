// The per-section rules of the INI vendor bundles: which printers and filaments are imported and
// where each key of a section lands in the printer or filament template.
#include <algorithm>
#include <limits>
#include <set>

#include <QtDebug>

#include "core/log.h"
#include "reflection/TarnConstValue.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/files/ColorUtils.h"
#include "tarnAppCore/importers/ImportNumbers.h"
#include "tarnAppCore/importers/PrusaDataImporter.h"
#include "tarnAppCore/profiles/TemplatePaths.h"

namespace tarn::app {

using importers::ImportRefusal;
using importers::parseNumber;

namespace {


// Compared with the product name taken from the printer model, not with the section name. The
// match is exact, so case and spacing count.
const std::set<std::string>& prusaBlockList()
{
    static const std::set<std::string> list{
        "Anycubic i3 Mega S", "Anycubic Kossel Pulley(Linear)", "Genius", "Sidewinder X1", "INAT Proton X Rail",
        "INAT Proton X Rod", "FLSun Q5", "Creality CR - 10 S", "Creality CR - 10 S4", "Creality CR - 10 S5",
        "Creality CR - 10 S Pro"};
    return list;
}

// Maps bracketed placeholders of bundle scripts to expressions; the brackets are part of the key.
// The table is not one to one: "[first_layer_height]" and "[layer_height]" give the same
// expression, as do the extruding and retracting accelerations.
const DataImporter::Replacements& prusaSubs()
{
    static const DataImporter::Replacements table{
        {"[filament_diameter]", "<printerState.actHead.filament.diameter>"},
        {"[first_layer_bed_temperature]", "<printerState.bedTemperature>"},
        {"[first_layer_height]", "<printerState.areaThickness>"},
        {"[first_layer_temperature]", "<printerState.actHeadState.temperature>"},
        {"[initial_tool]", "<printerState.actHeadIndex>"},
        {"[layer_height]", "<printerState.areaThickness>"},
        {"[machine_max_acceleration_extruding]", "<printer.eAcceleration>"},
        {"[machine_max_acceleration_retracting]", "<printer.eAcceleration>"},
        {"[machine_max_acceleration_travel]", "<printer.xyAcceleration>"},
        {"[nozzle_diameter]", "<printerState.actHead.extruder.nozzleDiameter>"},
    };
    return table;
}

// The text of a required key.
std::string requiredText(const nlohmann::json& section, const std::string& key)
{
    // Throws when the key is missing or its value is no string, so a profile without required data
    // is given up instead of being filled with a default.
    return section.at(key).get<std::string>();
}

// Unlike setIfGiven, an empty text is an error here, because parseNumber finds no leading number
// in it. The quoted key tells the reader of the refusal where the text came from.
float requiredNumber(const nlohmann::json& section, const std::string& key)
{
    return parseNumber(requiredText(section, key), "\"" + key + "\"");
}

// The smaller of two optional numbers, a missing one counting as the importers::noLimit float.
float smallerOf(const nlohmann::json& section, const std::string& a, const std::string& b)
{
    // Starting from noLimit lets min() ignore a missing key: "200" and "180,170" give 180, "200"
    // alone gives 200. With neither key the result is noLimit, not the value the template had
    // before.
    float first = importers::noLimit;
    float second = importers::noLimit;
    setIfGiven(first, section, a);
    setIfGiven(second, section, b);
    return std::min(first, second);
}


} // namespace

// Missing, empty and non-string values all count as not given. A given text that is no number
// still throws, and out is then unchanged, as the assignment comes after the parsing.
template <typename T>
void setIfGiven(T& out, const nlohmann::json& section, const std::string& key)
{
    if (!section.is_object())
        return;
    const auto found = section.find(key);
    if (found == section.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        return;
    out = static_cast<T>(parseNumber(found->get<std::string>(), "\"" + key + "\""));
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here. Another number type needs its own line.
template void setIfGiven<float>(float&, const nlohmann::json&, const std::string&);

// Filters by name first, then by content, and drops filaments without a report entry. The name
// test is case-sensitive and looks at the whole name: "TPU Blue" fails on its capital "U", while
// "Silk Blue" passes.
bool PrusaDataImporter::isImportableFilament(const std::string& name, const json& section)
{
    if (name == "Verbatim BVOH" || name.find('@') != std::string::npos)
        return false;
    if (name.find('U') != std::string::npos || name.find('M') != std::string::npos)
        return false;
    // Has to precede the access below, since reading a missing key of a const object is undefined.
    if (!section.is_object() || !section.contains("filament_vendor"))
        return false;
    if (section["filament_vendor"] == "Generic")
        return false;
    if (!section.contains("filament_type"))
        return false;
    if (section.contains("filament_colour"))
        return true;
    qWarning() << "** MISSING COLOR DATA **";
    return false;
}

// Goes through two sections: "printer_model = A1" in the printer leads to [printer_model:A1],
// whose "name" is the product name. A missing key or unknown model throws. Models are not
// flattened, so "name" must stand in the model's own section.
std::string PrusaDataImporter::productNameOfPrinter(const json& section) const
{
    return requiredText(printerModels.at(requiredText(section, "printer_model")), "name");
}

bool PrusaDataImporter::isImportablePrinter(const std::string& name, const json& section)
{
    // Names with a leading "*" serve as parents only. They can be dropped here because flattening
    // has already copied their keys into the children.
    if (!name.empty() && name.front() == '*')
        return false;
    if (!section.is_object()) {
        skip(mFile, name, "the section holds no keys", false);
        return false;
    }
    // Looked up before the remaining name test, so a printer with an unknown model throws even if
    // its name contains "nozzle", and a blocked product is reported as blocked whatever its name.
    const std::string product = productNameOfPrinter(section);
    if (prusaBlockList().count(product) != 0) {
        log::info("Printer not imported (on block list) {}", product);
        skip(mFile, name, "on the block list", false);
        return false;
    }
    if (name.find("nozzle") != std::string::npos)
        return false;
    if (section.contains("printer_technology") && section["printer_technology"] == "SLA")
        return false;
    return true;
}

// Removes characters that are unfit for file names, then a leading vendor name with the one
// character after it. With vendor "Acme", "Acme PLA: Red" first becomes "Acme PLA Red" and then
// "PLA Red".
std::string PrusaDataImporter::generateNameForTemplate(const std::string& vendor, const std::string& name)
{
    std::string copy;
    for (const char c : name) {
        if (c != '*' && c != ':' && c != '?' && c != '/' && c != '\\')
            copy.push_back(c);
    }
    // The min() covers a name equal to the vendor: for "Acme" it erases 4 characters instead of 5,
    // which leaves an empty name.
    if (!vendor.empty() && vendor.size() <= copy.size() && copy.compare(0, vendor.size(), vendor) == 0)
        copy.erase(0, std::min(copy.size(), vendor.size() + 1));
    return copy;
}

std::string PrusaDataImporter::filamentColor(const json& section)
{
    if (!section.is_object() || !section.contains("filament_colour") || !section["filament_colour"].is_string())
        return "**MISSING**";
    return ColorUtils::colorCodeFromColor(section["filament_colour"].get<std::string>());
}

// Expects a section that passed isImportableFilament and a template copied from the base material.
// Required keys throw when missing; optional ones keep the base material's value. Both
// temperatures go into override bindings as constants, not into plain fields.
void PrusaDataImporter::fillFilamentProperties(const std::string& name, FilamentTemplate& tmpl, const json& section)
{
    const std::string vendor = requiredText(section, "filament_vendor");
    tmpl.setManufacturer(vendor);
    tmpl.setProductName(generateNameForTemplate(vendor, name));
    firstOverrideBinding(tmpl, paths::bedTemperature).setSource(TarnConstValue<float>(requiredNumber(section, "bed_temperature")));
    tmpl.flowRate = requiredNumber(section, "extrusion_multiplier");
    tmpl.color = ColorUtils::colorFromHexName(QString::fromStdString(requiredText(section, "filament_colour")));
    // The line above has already thrown if the colour is missing or no text, so the "**MISSING**"
    // marker cannot end up in the template.
    tmpl.colorCode = filamentColor(section);
    setIfGiven(tmpl.price, section, "filament_cost");
    tmpl.density = requiredNumber(section, "filament_density");
    tmpl.diameter = requiredNumber(section, "filament_diameter");
    setIfGiven(tmpl.originalMass, section, "filament_spool_weight");
    setIfGiven(tmpl.actualMass, section, "filament_spool_weight");
    firstOverrideBinding(tmpl, paths::temperature).setSource(TarnConstValue<float>(requiredNumber(section, "temperature")));
    // Checked after parsing, as "0" and negative numbers are valid numbers to parseNumber. The
    // template is partly filled by now, but the exception keeps the caller from filing it.
    if (tmpl.diameter <= 0.0f || tmpl.density <= 0.0f)
        throw ImportRefusal("the filament diameter and density must be above 0");
}

void PrusaDataImporter::fillPrinterProperties(std::string /*name*/, PrinterTemplate& tmpl, const json& section,
                                              const std::string& vendorName)
{
    std::string manufacturer = vendorName;
    if (manufacturer.empty() && section.contains("printer_vendor"))
        manufacturer = requiredText(section, "printer_vendor");
    tmpl.setManufacturer(manufacturer);
    tmpl.setProductName(productNameOfPrinter(section));
    // The height has its own key and is set first; the bed shape below replaces the whole size and
    // carries this z over.
    tmpl.buildVolume.size.z = requiredNumber(section, "max_print_height");

    // Reduces the outline to its bounding box. "-100x-90,100x-90,100x90,-100x90" gives minima -100
    // and -90 and maxima 100 and 90, hence a size of 200 by 180 and an offset of 100 and 90.
    // Without the key, the template keeps its former width and depth.
    if (section.contains("bed_shape")) {
        const std::string shape = requiredText(section, "bed_shape");
        // The extremes start reversed, so the first point sets all four of them.
        float minX = importers::noLimit, minY = importers::noLimit, maxX = -importers::noLimit, maxY = -importers::noLimit;
        std::size_t points = 0;
        std::string::size_type start = 0;
        // A trailing comma ends the loop without another point, whereas two commas in a row give
        // an empty point, which is refused for lacking an "x".
        while (start < shape.size()) {
            const auto end = shape.find(',', start);
            const std::string point = shape.substr(start, end == std::string::npos ? end : end - start);
            const auto x = point.find('x');
            if (x == std::string::npos)
                throw ImportRefusal("the point \"" + point + "\" of \"bed_shape\" has no \"x\"");
            const float px = parseNumber(point.substr(0, x), "\"bed_shape\"");
            const float py = parseNumber(point.substr(x + 1), "\"bed_shape\"");
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
            ++points;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // Without a point there is no bed to print on.
        if (points == 0)
            throw ImportRefusal("\"bed_shape\" is empty");
        const float sizeX = maxX - minX;
        const float sizeY = maxY - minY;
        tmpl.buildVolume.size = {sizeX, sizeY, tmpl.buildVolume.size.z};
        // The negated minimum shifts the lowest corner of the bed to 0, also for beds whose origin
        // is at the centre.
        tmpl.buildVolume.offset = {-minX, -minY, 0.0f};
        tmpl.bed.size = {sizeX, sizeY};
        tmpl.bedOffset = {0.0f, 0.0f};
    }
    setIfGiven(tmpl.eAcceleration, section, "machine_max_acceleration_e");
    setIfGiven(tmpl.xyAcceleration, section, "machine_max_acceleration_travel");
    setIfGiven(tmpl.zAcceleration, section, "machine_max_acceleration_z");
    setIfGiven(tmpl.eMaxSpeed, section, "machine_max_feedrate_e");
    // Assigned in every case: without either feedrate key the generic speed is replaced by
    // noLimit, unlike the optional limits around it. The jerk at the end behaves the same way.
    tmpl.xyMaxSpeed = smallerOf(section, "machine_max_feedrate_x", "machine_max_feedrate_y");
    // The z limit like the other machine limits; a key of the field's own name wins.
    setIfGiven(tmpl.zMaxSpeed, section, "machine_max_feedrate_z");
    setIfGiven(tmpl.zMaxSpeed, section, "zMaxSpeed");

    int heads = 1;
    if (section.contains("extruders_count"))
        heads = importers::parseInteger(requiredText(section, "extruders_count"), "\"extruders_count\"");
    // Must come before resize: a count of -1 cast to size_t would ask for an enormous number of
    // heads.
    if (heads < 1 || heads > importers::maxHeads)
        throw ImportRefusal("\"extruders_count\" " + std::to_string(heads) + " is no head count (1 to " +
                            std::to_string(importers::maxHeads) + ")");
    tmpl.heads.resize(static_cast<std::size_t>(heads));
    // Runs after the bed shape, because each head's range of movement is taken from the final
    // build volume.
    for (auto& head : tmpl.heads) {
        setIfGiven(head.extruder.nozzleDiameter, section, "nozzle_diameter");
        head.movementSize = {tmpl.buildVolume.size.x, tmpl.buildVolume.size.y};
        head.movementOffset = {0.0f, 0.0f};
    }
    tmpl.jerk = smallerOf(section, "machine_max_jerk_x", "machine_max_jerk_y");
}

void PrusaDataImporter::addPrinterOverrides(const json& section, PrinterTemplate& tmpl)
{
    if (!section.is_object())
        return;
    // Both scripts are optional and go through the same placeholder table. A key that is present
    // but holds no text throws, which gives up the whole printer and not just the script.
    if (section.contains("start_gcode"))
        addGCodeScript(tmpl, paths::printerStartScript, renderGCodeTemplate(requiredText(section, "start_gcode"), prusaSubs()));
    if (section.contains("end_gcode"))
        addGCodeScript(tmpl, "scripts.printerEnd.script", renderGCodeTemplate(requiredText(section, "end_gcode"), prusaSubs()));
}

void PrusaDataImporter::addFilamentOverrides(const json& /*section*/, FilamentTemplate& /*tmpl*/) {}

} // namespace tarn::app
