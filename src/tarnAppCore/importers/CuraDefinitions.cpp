// Printer and extruder definitions: JSON files that inherit their settings from the base
// definitions "fdmprinter" and "fdmextruder", mapped onto printer, head and extruder templates.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include <QDir>
#include <QFileInfo>

#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "tarnAppCore/importers/CuraDataImporter.h"
#include "tarnAppCore/importers/ImportNumbers.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

using importers::ImportRefusal;

namespace {

using json = nlohmann::json;

// Feed rates above this mean "no limit".
constexpr float feedRateLimit = 343000.0f;

// Names are compared exactly and in the raw form of the definition's "name", before
// fillPrinterProperties turns a slash into a dash, so an entry has to be written with its slash.
const std::set<std::string>& curaBlockList()
{
    static const std::set<std::string> list{"Prusa i3 Mk2", "Prusa i3 Mk3 / Mk3s", "Prusa i3 xl", "Prusa i3"};
    return list;
}

const json& settingValue(const json& definition, const std::string& key, const std::string& category)
{
    if (definition.is_object()) {
        const auto overrides = definition.find("overrides");
        if (overrides != definition.end() && overrides->is_object() && overrides->contains(key)) {
            const json& entry = (*overrides)[key];
            // An entry that is no object goes on to at(), which throws for it, instead of being
            // read as a bare value.
            if (entry.is_object() && entry.contains("value"))
                return entry["value"];
            return entry.at("default_value");
        }
    }
    return definition.at("settings").at(category).at("children").at(key).at("default_value");
}

// Cuts at the first dot, not the last: "abc.def.json" gives "abc", and "abc.v2.def.json" gives
// "abc" too, so two such files share one key. This key is what the maps are indexed by and what a
// printer's extruder trains refer to.
std::string definitionKey(const QString& fileName)
{
    return fileName.section(QLatin1Char('.'), 0, 0).toStdString();
}

} // namespace

// The key only serves the refusal texts, so that the report names the setting. Null, arrays and
// objects match none of the branches and end in the last refusal.
float realValue(const json& value, const std::string& key)
{
    if (value.is_string())
        return importers::parseNumber(value.get<std::string>(), "the setting \"" + key + "\"");
    if (value.is_boolean())
        return value.get<bool>() ? 1.0f : 0.0f;
    if (value.is_number()) {
        // The range is tested on the double, before narrowing, so a number too large for a float
        // is refused here and never reaches the cast.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(importers::noLimit))
            throw ImportRefusal("the setting \"" + key + "\" is out of range");
        return static_cast<float>(number);
    }
    throw ImportRefusal("the setting \"" + key + "\" is no number");
}

void setValueWithDefault(std::string& target, const json& definition, const std::string& key,
                         const std::string& category)
{
    // Unlike the number overloads, this one converts nothing: a number or a bool in a text setting
    // is refused.
    const json& value = settingValue(definition, key, category);
    if (!value.is_string())
        throw ImportRefusal("the setting \"" + key + "\" is no text");
    target = value.get<std::string>();
}

// The target is assigned only after the lookup and conversion succeeded, so it keeps its former
// value when either throws.
void setValueWithDefault(float& target, const json& definition, const std::string& key, const std::string& category)
{
    target = realValue(settingValue(definition, key, category), key);
}

void setValueWithDefault(int& target, const json& definition, const std::string& key, const std::string& category)
{
    const float value = realValue(settingValue(definition, key, category), key);
    // Converting a float outside the int range is undefined, so the test comes before the cast.
    // The largest int rounds up to 2147483648 as a float, which is why the comparison is strict.
    // Written as a negation, the test would also refuse a NaN. The cast then drops the fraction:
    // 2.9 becomes 2.
    if (!(value > static_cast<float>(std::numeric_limits<int>::min()) &&
          value < static_cast<float>(std::numeric_limits<int>::max())))
        throw ImportRefusal("the setting \"" + key + "\" is out of range");
    target = static_cast<int>(value);
}

CuraDataImporter::CuraDataImporter(QString path, AppSettings& settings)
    : DataImporter(settings), mPath(std::move(path))
{
}

// The order matters: both maps have to be read and their inheritance resolved before templates are
// built from them. A missing folder leaves its map without entries from that folder, and the later
// steps still run.
void CuraDataImporter::importPrinters()
{
    importPrinterDefinitions();
    importExtruderDefinitions();
    addExtrudersAndPrinters();
}

bool CuraDataImporter::readDefinitions(const QString& subFolder, const QStringList& first,
                                       std::map<std::string, json>& target, const std::string& skipKey)
{
    const QDir folder(mPath + QLatin1Char('/') + subFolder);
    if (!folder.exists()) {
        skip(subFolder.toStdString(), "definitions", "the folder " + folder.path().toStdString() + " does not exist",
             true);
        return false;
    }
    // The extra files are given relative to the sub-folder and read before its own. Since a later
    // document replaces an earlier one under the same key, a file in the folder wins over an extra
    // file of that key.
    QStringList files = first;
    files += folder.entryList({QStringLiteral("*.def.json")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const std::string key = definitionKey(QFileInfo(file).fileName());
        // Left out by key before the file is opened, so a skipped definition is neither parsed nor
        // reported.
        if (key == skipKey)
            continue;
        const std::string path = folder.filePath(file).toStdString();
        guarded(QFileInfo(file).fileName().toStdString(), key, [&] {
            std::ifstream stream(path, std::ios::binary);
            if (!stream)
                throw ImportRefusal("the file cannot be read");
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            json document = parseJsonDocument(text);
            if (!document.is_object())
                throw ImportRefusal("the definition is no JSON object");
            log::info("Loaded: {} -> {}", path, key);
            // Stored last, after parsing and the object check, so the map holds JSON objects only
            // and a refused file leaves no entry of its own.
            target[key] = std::move(document);
        });
    }
    return true;
}

void CuraDataImporter::importPrinterDefinitions()
{
    // The extruder base lies among the printer definitions; it is kept out of the printer map here
    // and read by importExtruderDefinitions instead. A missing folder has already been reported by
    // readDefinitions.
    if (!readDefinitions(QStringLiteral("definitions"), {}, mPrinterDefinitions, "fdmextruder"))
        return;
    Refusals refusals;
    resolveInheritance(mPrinterDefinitions, &refusals);
    // Inheritance is resolved over the whole map at once, outside the guard of a single file, so
    // its refusals are collected and reported here one by one.
    for (const auto& [name, reason] : refusals)
        skip("definitions", name, reason, true);
}

void CuraDataImporter::importExtruderDefinitions()
{
    QStringList first;
    // The base is listed only if it exists; otherwise the read would report it as a file that
    // cannot be read.
    if (QFileInfo::exists(mPath + QStringLiteral("/definitions/fdmextruder.def.json")))
        first << QStringLiteral("../definitions/fdmextruder.def.json");
    if (!readDefinitions(QStringLiteral("extruders"), first, mExtruderDefinitions, std::string()))
        return;
    Refusals refusals;
    resolveInheritance(mExtruderDefinitions, &refusals);
    for (const auto& [name, reason] : refusals)
        skip("extruders", name, reason, true);
}

void CuraDataImporter::addExtrudersAndPrinters()
{
    // Taken once and copied for each definition below. The generic extruder container needs at
    // least one entry, as does the generic printer container further down.
    const ExtruderTemplate base = ProfileGenerator::genericExtruder().container().begin()->second.setting;
    for (const auto& [key, definition] : mExtruderDefinitions) {
        // The base serves inheritance only and gets no template of its own.
        if (key == "fdmextruder")
            continue;
        // The names bound by the loop are captured explicitly, because a plain reference capture
        // does not cover structured bindings before C++20.
        guarded(key + ".def.json", key, [&, &key = key, &definition = definition] {
            ExtruderTemplate extruder = base;
            fillExtruderProperties(key, extruder, definition);
            // Reached only if filling did not throw. A refused extruder therefore has no template,
            // and a printer whose head names it is refused in turn.
            mExtruderTemplates[key] = extruder;
        });
    }
    // Printers come after the extruders because fillPrinterProperties looks up the extruder of
    // each head in mExtruderTemplates.
    for (const auto& [key, definition] : mPrinterDefinitions) {
        guarded(key + ".def.json", key, [&, &key = key, &definition = definition] {
            if (!isImportablePrinter(key, definition))
                return;
            const std::string manufacturer = definition.at("metadata").at("manufacturer").get<std::string>();
            // Starts from a copy of the generic printer, so what the definition does not set keeps
            // the generic value.
            PrinterTemplate printer = ProfileGenerator::genericPrinter().container().begin()->second.setting;
            fillPrinterProperties(key, printer, definition);
            addPrinterOverrides(definition, printer);
            addPrinterNewOrExtend(printer, getVendorId(manufacturer));
        });
    }
}

bool CuraDataImporter::isImportablePrinter(const std::string& key, const json& definition)
{
    // The name is read first, so a definition without one throws here, whatever its key. A
    // "visible" entry that is missing or no bool throws too, rather than counting as hidden.
    const std::string name = definition.at("name").get<std::string>();
    if (curaBlockList().count(name) != 0) {
        log::info("Printer not imported (on block list) {}", name);
        // The last argument is false for what is left out on purpose, as here, and true for a
        // missing folder or a refused inheritance.
        skip(mFile, key, "on the block list", false);
        return false;
    }
    if (key == "fdmprinter")
        return false;
    return definition.at("metadata").at("visible").get<bool>();
}

void CuraDataImporter::fillExtruderProperties(std::string key, slicer::Extruder<float>& extruder,
                                              const json& definition)
{
    extruder.setId(key);
    setValueWithDefault(extruder.nozzleDiameter, definition, "machine_nozzle_size", "machine_settings");
    float diameter = 0.0f;
    setValueWithDefault(diameter, definition, "material_diameter", "material");
    // The definition gives one diameter, which becomes both ends of the range: 2.85 gives 2.85 to
    // 2.85.
    extruder.compatibleFilamentDiameterRange = {diameter, diameter};
    if (extruder.nozzleDiameter <= 0.0f)
        throw ImportRefusal("the nozzle size must be above 0");
}

void CuraDataImporter::fillPrinterProperties(std::string /*key*/, PrinterTemplate& printer, const json& definition)
{
    const std::string machine = "machine_settings";
    printer.setManufacturer(definition.at("metadata").at("manufacturer").get<std::string>());
    std::string name = definition.at("name").get<std::string>();
    // The product name is stored without slashes: "A/B" becomes "A-B". The extruder name built
    // from it below has the same form.
    std::replace(name.begin(), name.end(), '/', '-');
    printer.setProductName(name);
    float width = 0, depth = 0;
    setValueWithDefault(width, definition, "machine_width", machine);
    setValueWithDefault(depth, definition, "machine_depth", machine);
    setValueWithDefault(printer.buildVolume.size.z, definition, "machine_height", machine);
    // Width and depth stay in locals until checked, as they are used again for the movement area,
    // the bed and the centre offset.
    if (!(width > 0.0f && depth > 0.0f && printer.buildVolume.size.z > 0.0f))
        throw ImportRefusal("the build volume must be above 0 in every direction");
    printer.buildVolume.size.x = width;
    printer.buildVolume.size.y = depth;
    setValueWithDefault(printer.eAcceleration, definition, "machine_max_acceleration_e", machine);
    setValueWithDefault(printer.xyAcceleration, definition, "machine_acceleration", machine);
    setValueWithDefault(printer.zAcceleration, definition, "machine_max_acceleration_z", machine);
    setValueWithDefault(printer.eMaxSpeed, definition, "machine_max_feedrate_e", machine);
    float x = 0, y = 0;
    setValueWithDefault(x, definition, "machine_max_feedrate_x", machine);
    setValueWithDefault(y, definition, "machine_max_feedrate_y", machine);
    // The template has one speed for both axes, so the slower one counts: 500 and 300 give 300.
    printer.xyMaxSpeed = std::min(x, y);
    setValueWithDefault(printer.zMaxSpeed, definition, "machine_max_feedrate_z", machine);
    // Runs after the minimum was taken, so one unlimited axis does not hide the limit of the
    // other: 400000 and 200 give 200, while 400000 on both gives noLimit. Exactly 343000 stays as
    // it is.
    for (float* speed : {&printer.xyMaxSpeed, &printer.zMaxSpeed, &printer.eMaxSpeed}) {
        if (*speed > feedRateLimit)
            *speed = importers::noLimit;
    }
    int heads = 1;
    setValueWithDefault(heads, definition, "machine_extruder_count", machine);
    // Checked before the resize, since a negative count would turn into a huge size in the cast.
    if (heads < 1 || heads > importers::maxHeads)
        throw ImportRefusal("the extruder count " + std::to_string(heads) + " is no head count (1 to " +
                            std::to_string(importers::maxHeads) + ")");
    printer.heads.resize(static_cast<std::size_t>(heads));

    const json& metadata = definition.at("metadata");
    if (metadata.is_object() && metadata.contains("machine_extruder_trains")) {
        const json& trains = metadata["machine_extruder_trains"];
        // The trains are keyed by the head number as text, "0", "1" and so on. Each head needs its
        // entry, or at() throws and the printer is refused; entries beyond the head count are not
        // looked at.
        for (int i = 0; i < heads; ++i) {
            auto& head = printer.heads[static_cast<std::size_t>(i)];
            head.movementSize = {width, depth};
            head.movementOffset = {0.0f, 0.0f};
            const std::string extruderKey = trains.at(std::to_string(i)).get<std::string>();
            const auto found = mExtruderTemplates.find(extruderKey);
            if (found == mExtruderTemplates.end())
                throw ImportRefusal("the extruder \"" + extruderKey + "\" of head " + std::to_string(i) +
                                    " has no template");
            // The cast limits the assignment to the slicer::Extruder part of the head's extruder;
            // whatever the head's own type adds is left alone.
            static_cast<slicer::Extruder<float>&>(head.extruder) = found->second;
        }
    } else {
        // Without extruder trains the printer describes the nozzle in its own settings, so the
        // extruder is built here from the generic one.
        auto& head = printer.heads[0];
        head.movementSize = {width, depth};
        head.movementOffset = {0.0f, 0.0f};
        ExtruderTemplate extruder = ProfileGenerator::genericExtruder().container().begin()->second.setting;
        setValueWithDefault(extruder.nozzleDiameter, definition, "machine_nozzle_size", machine);
        setValueWithDefault(extruder.nozzleOuterDiameter, definition, "machine_nozzle_tip_outer_diameter", machine);
        float angle = 0.0f;
        setValueWithDefault(angle, definition, "machine_nozzle_expansion_angle", machine);
        // An angle of 0 keeps the generic nozzle angle. Others are converted from degrees to
        // radians: 45 gives about 0.785.
        if (angle != 0.0f)
            extruder.nozzleAngle = angle * 0.01745329f;
        setValueWithDefault(extruder.heatedElement.roomTemperatureHeatingSpeed, definition,
                            "machine_nozzle_heat_up_speed", machine);
        float diameter = 0.0f;
        setValueWithDefault(diameter, definition, "material_diameter", "material");
        extruder.compatibleFilamentDiameterRange = {diameter, diameter};
        if (extruder.nozzleDiameter <= 0.0f)
            throw ImportRefusal("the nozzle size must be above 0");
        mExtruderTemplates[printer.productName() + " Extruder"] = extruder;
        head.extruder = extruder;
    }
    setValueWithDefault(printer.jerk, definition, "machine_max_jerk_xy", machine);
    printer.bed.size = {width, depth};
    printer.bedOffset = {0.0f, 0.0f};
    printer.buildVolume.offset = {0.0f, 0.0f, 0.0f};
    // The flag comes straight from the metadata, not through settingValue, and counts as false
    // when missing or no bool. With it set, a 220 by 200 bed gets the offset 110, 100, 0.
    if (metadata.is_object() && metadata.contains("machine_center_is_zero") &&
        metadata["machine_center_is_zero"].is_boolean() && metadata["machine_center_is_zero"].get<bool>())
        printer.buildVolume.offset = {width * 0.5f, depth * 0.5f, 0.0f};
}

} // namespace tarn::app
