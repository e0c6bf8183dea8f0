/*
 * Files finished filaments and printers in the template sets of mSettings and notes the outcome in
 * mReport. Work on one profile runs inside guarded, which first stores the file and profile names
 * that later messages read, then turns an exception into a skipped entry. Printers pull in their
 * parts: the vendor entries, copied from the generic templates, serve as the frame for the bed and
 * extruder entries stored beside them. The keys that the sets return are written back as ids,
 * which ties a printer to its parts.
 */
#include "tarnAppCore/importers/DataImporter.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/importers/ImportNumbers.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

using importers::safePathPart;

namespace {

// Base material to the material names that start from its generic template.
const std::map<std::string, std::vector<std::string>>& materialMap()
{
    // The names are compared exactly, letter case and blanks included, so a new spelling needs its
    // own item. The key becomes part of a template name: "TPU 95A" leads to "Generic TPU".
    static const std::map<std::string, std::vector<std::string>> map{
        {"ASA", {"ASA", "ASA-X"}},
        {"ABS", {"ABS"}},
        {"TPU", {"FLEX", "Silicone", "TPC", "TPE", "TPU", "TPU 95A"}},
        {"PLA", {"EPLA", "PLA", "PLA Bois", "PLA-Glitter", "PLA-Mat", "PLA-Satin", "PLA-Wood", "PLA+", "Tough PLA"}},
        {"HIPS", {"HIPS"}},
        {"PET-G", {"PET", "PETG"}},
        {"PVA", {"PVA", "Soluble PVA"}},
    };
    return map;
}

// Both parts are cleaned before they are joined, so the slash put in here is the only separator:
// the name "PLA/CF" gives a file "PLA_CF.json" instead of another folder level.
std::string actPathOf(const std::string& folder, const std::string& name)
{
    return safePathPart(folder) + "/" + safePathPart(name) + ".json";
}

// The vendor base entry of a kind made from the kind's generic base entry.
template <typename T>
SetEntry<T> vendorEntry(SetEntry<T> entry, const std::string& vendor, const std::string& kind)
{
    // The entry came in by value, so the changes are made to this function's own object. The name
    // is set first because the id, the product name and the path are all taken from it.
    entry.name = vendor + kind;
    entry.setting.setId(entry.name);
    entry.setting.setProductName(entry.name);
    entry.setting.setManufacturer(vendor);
    entry.actPath = actPathOf(vendor, entry.name);
    // Hidden, as this is only a base; addPrinterNewOrExtend switches the beds and extruders it
    // makes from it to visible.
    entry.visible = false;
    entry.mlSettingsVersion = ProfileGenerator::backupVersion;
    return entry;
}

} // namespace

DataImporter::DataImporter(AppSettings& settings) : mSettings(settings) {}

// The first spelling seen decides the id for as long as the importer lives. "Foo-Bar 3D" is
// stripped to "FooBar3D" and stored under "foobar3d"; a later "FOOBAR 3d" reaches the same key and
// also gets "FooBar3D".
std::string DataImporter::getVendorId(const std::string& name)
{
    std::string stripped;
    for (const char c : name) {
        // The cast keeps bytes above 0x7f from reaching isalnum as negative values, which is
        // undefined. Such bytes, the parts of non-ASCII UTF-8 letters, are left out of the id.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u))
            stripped.push_back(c);
    }
    std::string key = stripped;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // emplace leaves an existing key alone and returns its element, so one call covers both the
    // new and the known vendor.
    return mVendorIds.emplace(key, stripped).first->second;
}

// Starts from the first entry of the generic set, which must therefore not be empty; the bed and
// printer versions need the same.
SetEntry<DataImporter::ExtruderTemplate> DataImporter::getVendorExtruder(const std::string& vendor) const
{
    return vendorEntry(ProfileGenerator::genericExtruder().container().begin()->second, vendor, "Extruder");
}

SetEntry<DataImporter::BedTemplate> DataImporter::getVendorBed(const std::string& vendor) const
{
    return vendorEntry(ProfileGenerator::genericBed().container().begin()->second, vendor, "Bed");
}

SetEntry<DataImporter::PrinterTemplate> DataImporter::getVendorPrinter(const std::string& vendor) const
{
    SetEntry<PrinterTemplate> entry =
        vendorEntry(ProfileGenerator::genericPrinter().container().begin()->second, vendor, "Printer");
    // These ids must match the names that getVendorBed and getVendorExtruder build from the same
    // vendor. Only the first head is given an extruder id, and a printer without heads is left
    // without one.
    entry.setting.bed.setId(vendor + "Bed");
    if (!entry.setting.heads.empty())
        entry.setting.heads[0].extruder.setId(vendor + "Extruder");
    return entry;
}

QString DataImporter::findBaseMaterialByName(const QString& material)
{
    const std::string name = material.toStdString();
    for (const auto& [base, names] : materialMap()) {
        if (std::find(names.begin(), names.end(), name) != names.end())
            return QString::fromStdString("Generic " + base);
    }
    return QStringLiteral("FilamentBase");
}

// The diameters are compared as exact floats, with no tolerance. The colour is not compared, as it
// is what tells variants of one product apart.
bool DataImporter::isCompatible(const FilamentTemplate& a, const FilamentTemplate& b)
{
    return a.material() == b.material() && a.fullName() == b.fullName() && a.diameter == b.diameter;
}

void DataImporter::addFilamentNewOrVariant(const FilamentTemplate& filament)
{
    const std::string& manufacturer = filament.manufacturer();
    const std::string maker = makerName;
    // True when the manufacturer begins with the maker's name and does not contain it a second
    // time. Such filaments are filed under the bare product name, others under the full name.
    const bool makers = manufacturer.rfind(maker, 0) == 0 && manufacturer.find(maker, 1) == std::string::npos;
    const std::string templateName = makers ? filament.productName() : filament.fullName();

    slicer::ColorVariant variant;
    variant.colorCode = filament.colorCode;
    variant.color = filament.color;
    variant.EAN = filament.ean();
    // Without an id of its own the variant gets the template name and the colour code, joined by a
    // blank.
    variant.productId = !filament.id().empty() ? filament.id() : templateName + " " + filament.colorCode;

    auto& set = mSettings.filamentTemplates;
    // The search ends at the first compatible template, whether the colour is added there or
    // already known; a duplicate therefore never falls through to become a new template.
    for (auto& [name, entry] : set.container()) {
        if (!isCompatible(entry.setting, filament))
            continue;
        auto& variants = entry.setting.variants;
        const bool known = std::any_of(variants.begin(), variants.end(), [&](const slicer::ColorVariant& v) {
            return v.variantId() == filament.colorCode;
        });
        if (known) {
            log::error("Filament variant already added to this template: {} - {}", filament.fullName(),
                       filament.colorCode);
            mReport.skipped.push_back(mFile + ": " + filament.fullName() + " " + filament.colorCode +
                                      ": this colour is already a variant of " + name);
            return;
        }
        variants.push_back(variant);
        mReport.variants.push_back(name + ": " + filament.colorCode);
        return;
    }

    // The set may store the filament under another name than the one asked for, so the returned
    // key, not templateName, finds the entry and names its file. An empty key means nothing was
    // stored.
    const std::string key = set.addSetting(templateName, filament, SettingImportOptions::Rename);
    if (key.empty())
        throw importers::ImportRefusal("the filament \"" + templateName + "\" could not be stored");
    auto& entry = set.getSettingSetEntryByName(key);
    // The template's own colour is listed as a variant too, so that importing the same colour
    // again is recognised as a duplicate above.
    entry.setting.variants.push_back(variant);
    entry.actPath = actPathOf(manufacturer, key);
    entry.visible = true;
    entry.editable = false;
    entry.mlSettingsVersion = ProfileGenerator::backupVersion;
    entry.setting.setId(templateName);
    mReport.imported.push_back("Filament: " + key);
}

void DataImporter::addPrinterNewOrExtend(const PrinterTemplate& printer, std::string vendor)
{
    const std::string productName = printer.productName();
    auto& printers = mSettings.printerTemplates;
    // A known product name ends the import here, before the printer, bed or extruder sets are
    // changed.
    if (printers.hasSetting(productName)) {
        spdlog::warn("Printer already imported: {} with different extruder/bed", printer.fullName());
        mReport.skipped.push_back(mFile + ": " + printer.fullName() + ": a printer of this name is already imported");
        return;
    }
    // Checked before addSetting, so that a refused printer leaves no entry behind.
    if (printer.heads.empty())
        throw importers::ImportRefusal("the printer \"" + productName + "\" has no head");
    const std::string key = printers.addSetting(productName, printer, SettingImportOptions::Rename);
    if (key.empty())
        throw importers::ImportRefusal("the printer \"" + printer.fullName() + "\" could not be stored");
    log::info("Printer added: {}", printer.fullName());
    auto& entry = printers.getSettingSetEntryByName(key);
    // A reference into the set: the bed and extruder ids assigned below go straight into the
    // stored printer.
    PrinterTemplate& stored = entry.setting;
    stored.setId(productName);
    entry.actPath = actPathOf(vendor, key);
    entry.visible = true;
    entry.editable = false;
    entry.mlSettingsVersion = ProfileGenerator::backupVersion;

    SetEntry<BedTemplate> bed = getVendorBed(vendor);
    bed.name = productName + " Bed";
    // Replaces the whole vendor setting by the printer's own bed, so manufacturer, product name
    // and id have to be set again after it.
    bed.setting = BedTemplate(stored.bed);
    bed.setting.setManufacturer(vendor);
    bed.setting.setProductName(bed.name);
    bed.setting.setId(bed.name);
    bed.actPath = actPathOf(vendor, bed.name);
    bed.visible = true;
    if (mSettings.bedTemplates.hasSetting(bed.name))
        spdlog::warn("The bed template {} is replaced by the bed of the imported printer {}", bed.name,
                     printer.fullName());
    // A bed of the same name gives way to this one. The printer keeps the returned key as its link
    // to the bed.
    stored.bed.setId(mSettings.bedTemplates.addSetting(bed.name, bed, SettingImportOptions::Replace));

    // All heads ask for the same extruder name. Each head takes the key returned for its own
    // extruder, so the link holds even when the set chooses another name.
    for (auto& head : stored.heads) {
        SetEntry<ExtruderTemplate> extruder = getVendorExtruder(vendor);
        extruder.name = productName + " Extruder";
        extruder.setting = ExtruderTemplate(head.extruder);
        // The four variants replace whatever the head's extruder brought with it and do not depend
        // on its nozzle.
        extruder.setting.variants = {slicer::ExtruderVariant<float>(0.25f), slicer::ExtruderVariant<float>(0.4f),
                                     slicer::ExtruderVariant<float>(0.6f), slicer::ExtruderVariant<float>(0.8f)};
        extruder.setting.setManufacturer(vendor);
        extruder.setting.setProductName(extruder.name);
        extruder.setting.setId(extruder.name);
        extruder.actPath = actPathOf(vendor, extruder.name);
        extruder.visible = true;
        head.extruder.setId(
            mSettings.extruderTemplates.addSetting(extruder.name, extruder, SettingImportOptions::RenameIfDifferent));
    }
    mReport.imported.push_back("Printer: " + key);
}

void DataImporter::addExtruderNew(const slicer::Extruder<float>& /*extruder*/) {}

// The context is set before the work so that messages from inside it name the right profile.
// Changes made before an exception are not undone, so work should check its input before it stores
// anything.
bool DataImporter::guarded(const std::string& file, const std::string& profile, const std::function<void()>& work)
{
    setContext(file, profile);
    std::string reason;
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (const char* error) {
        reason = error;
    } catch (const std::string& error) {
        reason = error;
    } catch (...) {
        reason = "unknown failure";
    }
    skip(file, profile, reason, true);
    return false;
}

// The error flag only selects the log level; the report gets the same line in both cases.
void DataImporter::skip(const std::string& file, const std::string& profile, const std::string& reason, bool error)
{
    if (error)
        log::error("Not imported: {} in {}: {}", profile, file, reason);
    else
        log::info("Not imported: {} in {}: {}", profile, file, reason);
    mReport.skipped.push_back(file + ": " + profile + ": " + reason);
}

// Returns a reference into the filament, so the caller can change the bound value in place. Later
// overrides are not searched, even if the first lacks the path.
TarnBinding& DataImporter::firstOverrideBinding(FilamentTemplate& filament, const std::string& path)
{
    auto& overrides = filament.overrides();
    if (overrides.begin() == overrides.end())
        throw importers::ImportRefusal("the base template \"" + filament.id() + "\" has no override for " + path);
    auto& bindings = overrides.begin()->bindings();
    const auto found = bindings.find(path);
    if (found == bindings.items.end())
        throw importers::ImportRefusal("the base template \"" + filament.id() + "\" binds nothing to " + path);
    return *found;
}

// Both names stay in force until the next call; nothing resets them when the work ends.
void DataImporter::setContext(const std::string& file, const std::string& profile)
{
    mFile = file;
    mProfile = profile;
}

} // namespace tarn::app
