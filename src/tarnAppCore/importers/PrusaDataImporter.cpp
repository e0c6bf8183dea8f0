/*
 * Turns INI bundles into printer and filament templates in three stages. Each section is first
 * copied as text into a JSON map keyed by its name without the prefix; then the inheritance within
 * that map is flattened; finally each surviving section is checked, written into a copy of an
 * existing template and filed. The maps are the shared state between the stages: flattening
 * replaces their content, and the product name lookup needs the printer models of the same file to
 * be loaded still. Printers are handled file by file, filaments from one fixed file.
 */
#include "tarnAppCore/importers/PrusaDataImporter.h"

#include <set>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include "core/log.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

PrusaDataImporter::PrusaDataImporter(QString folder, AppSettings& settings)
    : DataImporter(settings), mFolder(std::move(folder))
{
}

// The name without its prefix becomes the map key, because "inherits" texts name their parents
// that way: section "printer:A" is stored as "A". All values are kept as text; numbers are parsed
// only when a template is filled.
void PrusaDataImporter::loadComponent(const QString& prefix, QSettings& settings, QString name,
                                      std::map<std::string, json>& target)
{
    const std::string key = name.toStdString();
    // A name loaded before starts afresh, so no key of the earlier section survives. A section
    // without keys stays null when new, which the flattening accepts and isImportablePrinter later
    // reports as holding no keys.
    auto found = target.find(key);
    if (found != target.end())
        found->second = found->second.is_object() ? json::object() : json();
    else
        found = target.emplace(key, json()).first;
    // Inside the group the child keys come without the section name. The matching endGroup is
    // needed, as the next beginGroup would otherwise nest below this section and find nothing.
    settings.beginGroup(prefix + name);
    for (const QString& child : settings.childKeys())
        found->second[child.toStdString()] = settings.value(child).toString().toStdString();
    settings.endGroup();
}

void PrusaDataImporter::loadFilament(QSettings& settings, QString name)
{
    loadComponent(QStringLiteral("filament:"), settings, std::move(name), filaments);
}

void PrusaDataImporter::loadPrinter(QSettings& settings, QString name)
{
    loadComponent(QStringLiteral("printer:"), settings, std::move(name), printers);
}

void PrusaDataImporter::loadPrinterModel(QSettings& settings, QString name)
{
    loadComponent(QStringLiteral("printer_model:"), settings, std::move(name), printerModels);
}

void PrusaDataImporter::importPrinters()
{
    const QDir folder(mFolder);
    if (!folder.exists()) {
        skip(mFolder.toStdString(), "bundle folder", "the folder does not exist", true);
        return;
    }
    // Sorting by name makes the order in which printers are filed repeatable. The list holds bare
    // file names, so filePath has to put the folder back in front.
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        log::info("Import printers from file: {}", file.toStdString());
        importPrintersFromFile(folder.filePath(file));
    }
}

void PrusaDataImporter::importPrintersFromFile(const QString& path)
{
    // Both maps hold one file at a time. Without the clearing, the printers of the previous file
    // would be imported again under this file's vendor, and its models would answer lookups here.
    printers.clear();
    printerModels.clear();
    const std::string file = QFileInfo(path).fileName().toStdString();
    QSettings settings(path, static_cast<QSettings::Format>(registerPrusaIniformat()));
    // The reader stores keys as "section/key", so this is the "name" key of [vendor]. When it is
    // missing the text is empty, and fillPrinterProperties falls back to "printer_vendor".
    const QString vendorName = settings.value(QStringLiteral("vendor/name")).toString();
    getVendorId(vendorName.toStdString());
    for (const QString& group : settings.childGroups()) {
        // The colon keeps the two prefixes apart: "printer_model:" does not start with "printer:".
        // The prefix lengths, 8 and 14, are what mid() cuts off.
        if (group.startsWith(QStringLiteral("printer:"))) {
            qDebug() << "Loading printer" << group.mid(8);
            loadPrinter(settings, group.mid(8));
        } else if (group.startsWith(QStringLiteral("printer_model:"))) {
            qDebug() << "Loading printer model" << group.mid(14);
            loadPrinterModel(settings, group.mid(14));
        }
    }
    Refusals refusals;
    // Must come after all sections are loaded, since a parent may stand below its child, and
    // before the rules run, since a key such as "printer_model" may come from a parent. Refused
    // profiles leave the map here and survive only in refusals.
    resolveInheritance(printers, &refusals);
    for (const auto& [name, reason] : refusals)
        skip(file, name, reason, true);

    const std::string vendor = vendorName.toStdString();
    for (const auto& [name, section] : printers) {
        log::info("Printer: {}", name);
        // The init captures are needed because C++17 does not let a lambda capture structured
        // bindings directly. An exception leaves the body before the last call, so a half-filled
        // template is not filed.
        guarded(file, name, [&, &name = name, &section = section] {
            if (!isImportablePrinter(name, section))
                return;
            // A fresh copy for each printer: optional keys that a section leaves out keep the
            // generic values, and no printer inherits values from the one before. The container
            // must not be empty, as begin() is dereferenced unchecked.
            PrinterTemplate printer = ProfileGenerator::genericPrinter().container().begin()->second.setting;
            fillPrinterProperties(name, printer, section, vendor);
            addPrinterOverrides(section, printer);
            addPrinterNewOrExtend(printer, getVendorId(vendor));
        });
    }
}

void PrusaDataImporter::importFilaments()
{
    const QString path = mFolder + QStringLiteral("/PrusaResearch.ini");
    const std::string file = "PrusaResearch.ini";
    if (!QFileInfo::exists(path)) {
        skip(file, "filaments", "the bundle does not exist in " + mFolder.toStdString(), true);
        return;
    }
    QSettings settings(path, QSettings::IniFormat);
    for (const QString& group : settings.childGroups()) {
        if (group.startsWith(QStringLiteral("filament:"))) {
            qDebug() << "Loading" << group.mid(9);
            loadFilament(settings, group.mid(9));
        }
    }
    Refusals refusals;
    resolveInheritance(filaments, &refusals);
    for (const auto& [name, reason] : refusals)
        skip(file, name, reason, true);

    for (const auto& [name, section] : filaments) {
        // Runs outside guarded and before the import check, so it must cope with sections that are
        // null or lack keys.
        printBasicFilamentInfo(name, section);
        guarded(file, name, [&, &name = name, &section = section] {
            if (!isImportableFilament(name, section))
                return;
            const std::string base =
                findBaseMaterialByName(QString::fromStdString(section.at("filament_type").get<std::string>()))
                    .toStdString();
            log::info("Base template name found: {}", base);
            // Works on a copy, so the base template stays as it is. The id is replaced because the
            // copy would otherwise share that of its base.
            FilamentTemplate filament = mSettings.filamentTemplates.getSettingByName(base);
            filament.setId("");
            fillFilamentProperties(name, filament, section);
            addFilamentNewOrVariant(filament);
        });
    }
}

std::string PrusaDataImporter::filamentAttrib(const json& section, const std::string& key)
{
    // The order of the checks matters: on a const JSON object, operator[] with a missing key is
    // undefined behaviour, so contains() has to come first.
    if (!section.is_object() || !section.contains(key) || !section[key].is_string())
        return "**MISSING**";
    return section[key].get<std::string>();
}

void PrusaDataImporter::printBasicFilamentInfo(const std::string& name, const json& section) const
{
    log::info("Filament: {}", name);
    log::info("Brand: {}", filamentAttrib(section, "filament_vendor"));
    log::info("Material: {}", filamentAttrib(section, "filament_type"));
    log::info("Color: {}", filamentAttrib(section, "filament_colour"));
    log::info("ColorCode: {}", filamentColor(section));
}

void PrusaDataImporter::printBasicPrinterInfo(const std::string& name, const json& /*section*/) const
{
    log::info("Printer: {}", name);
}

void PrusaDataImporter::printAllPrinterAttribs() const
{
    // The set sorts the keys and drops repeats across printers. It covers only what the printers
    // map holds at the time, which after importPrinters is the last file read.
    std::set<std::string> names;
    for (const auto& [name, section] : printers) {
        if (!section.is_object())
            continue;
        for (auto item = section.begin(); item != section.end(); ++item)
            names.insert(item.key());
    }
    log::info("All printer attributes loaded");
    for (const std::string& name : names)
        log::info(name);
}

} // namespace tarn::app
