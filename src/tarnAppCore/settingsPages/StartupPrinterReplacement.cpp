/*
 * The work is ordered so that it can be undone until the deletion starts. replaceUserPrinters
 * checks the name and the template, records the entry names of the four types, creates the new
 * printer beside the old entries and looks up its components. If creation or look-up fails,
 * removeAdded compares the sets with the record and drops what is new. After that there is no way
 * back: the old entries go, the printer takes the requested name if it can, and its components and
 * then the printer itself become active.
 */
#include "tarnAppCore/settingsPages/StartupPrinterReplacement.h"

#include <algorithm>
#include <map>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/propertyItems/NameValidatorBase.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

// The record, the rollback and the deletion all walk this list. A type added here also needs a
// case in the switch of removeAdded and names in heldEntries.
constexpr AppSettingType ReplacedTypes[] = {AppSettingType::Printer, AppSettingType::Bed, AppSettingType::Extruder,
                                            AppSettingType::Filament};

using NamesByType = std::map<AppSettingType, DynamicArray<std::string>>;

bool contains(const DynamicArray<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The entry name of a held component, as the store gives its components entries.
std::string entryName(const slicer::MachineComponent& component)
{
    // The instance id has to win: with the product name of a component that has its own entry, the
    // keep check would miss that entry and delete a part the new printer uses.
    return component.instanceId().empty() ? component.productName() : component.instanceId();
}

// The entries the printer holds copies of, by type (the printer itself included).
NamesByType heldEntries(const AppSettings::Printer& printer, const std::string& printerName)
{
    // Two heads with the same extruder put its name in twice, which does no harm because the lists
    // are only searched.
    NamesByType held;
    held[AppSettingType::Printer].push_back(printerName);
    held[AppSettingType::Bed].push_back(entryName(printer.bed));
    for (const auto& head : printer.heads) {
        held[AppSettingType::Extruder].push_back(entryName(head.extruder));
        held[AppSettingType::Filament].push_back(entryName(head.filament));
    }
    return held;
}

// The held component that names no user entry, or null.
const char* missingComponent(const AppSettings& settings, const NamesByType& held)
{
    // The printer's own name is in the map too, but the caller has already found that entry, so
    // the last word of the chain stands for a filament.
    for (const auto& [type, names] : held)
        for (const std::string& name : names)
            if (!settings.hasSetting(type, name))
                return type == AppSettingType::Bed ? "bed" : type == AppSettingType::Extruder ? "extruder" : "filament";
    return nullptr;
}

// Takes back, from memory only, what the failed creation added: the archive never held it.
void removeAdded(AppSettings& settings, const NamesByType& before)
{
    // What is new is the difference from the record: with {A} before and {A, B} now, A is skipped
    // and B is deleted.
    for (const AppSettingType type : ReplacedTypes) {
        const DynamicArray<std::string>& kept = before.at(type);
        for (const std::string& name : settings.settingNames(type, false)) {
            if (contains(kept, name))
                continue;
            std::string newActive;
            bool removed = false;
            switch (type) {
            case AppSettingType::Printer: removed = settings.printers.deleteSetting(name, newActive); break;
            case AppSettingType::Bed: removed = settings.beds.deleteSetting(name, newActive); break;
            case AppSettingType::Extruder: removed = settings.extruders.deleteSetting(name, newActive); break;
            case AppSettingType::Filament: removed = settings.filaments.deleteSetting(name, newActive); break;
            default: break;
            }
            // Listeners hear of a removal only when the entry was really deleted.
            if (removed)
                settings.settingRemoved(type, name);
        }
    }
}

} // namespace

StartupPrinterReplacement replaceUserPrinters(AppSettings& settings, const std::string& templateName,
                                              const std::string& name)
{
    StartupPrinterReplacement result;
    const QString shownName = QString::fromStdString(name);
    // The refusals up to the record below return before the settings are touched, so they need no
    // rollback.
    const QString refusal = NameValidatorBase::syntaxRefusal(shownName);
    if (!refusal.isEmpty()) {
        // Both texts go into one arg call, so a "%2" typed as part of the name is not taken for
        // the second placeholder.
        result.failure = QStringLiteral("The printer cannot be named \"%1\". %2").arg(shownName.toHtmlEscaped(), refusal);
        return result;
    }
    if (!AppFileUtils::isSafeRelativePath(name + ".json")) {
        result.failure = QStringLiteral("The printer cannot be named \"%1\": the name cannot be stored as a file name.")
                             .arg(shownName.toHtmlEscaped());
        return result;
    }
    if (templateName.empty() || !settings.printerTemplates.hasSetting(templateName)) {
        result.failure = QStringLiteral("The printer template \"%1\" cannot be found, so no printer was made.")
                             .arg(QString::fromStdString(templateName).toHtmlEscaped());
        return result;
    }

    // This must be taken before the creation; taken later, it would count the new entries as old
    // ones and the rollback would leave them.
    NamesByType before;
    for (const AppSettingType type : ReplacedTypes)
        before[type] = settings.settingNames(type, false);

    // The new printer first, with entries of its own components.
    const std::string created = settings.createInstanceFromTemplate(AppSettingType::Printer, templateName, name, false);
    // The entry can bear another name than the requested one while an earlier printer still holds
    // that, so the code goes on with the returned name.
    if (created.empty() || !settings.printers.hasSetting(created)) {
        removeAdded(settings, before);
        result.failure = QStringLiteral("No printer could be made from the template \"%1\".")
                             .arg(QString::fromStdString(templateName).toHtmlEscaped());
        return result;
    }
    const NamesByType held = heldEntries(settings.printers.getSettingByName(created), created);
    if (const char* missing = missingComponent(settings, held)) {
        removeAdded(settings, before);
        result.failure = QStringLiteral("The printer template \"%1\" names a %2 that cannot be found, so no printer was "
                                        "made.")
                             .arg(QString::fromStdString(templateName).toHtmlEscaped(), QString::fromLatin1(missing));
        return result;
    }
    // The printer is announced here only after its components were found.
    settings.settingsAdded(AppSettingType::Printer, DynamicArray<std::string>{created});

    // Only now the earlier entries go, apart from those the new printer holds.
    for (const AppSettingType type : ReplacedTypes) {
        // An earlier entry that the new printer refers to stays, and one that is already gone by
        // its turn is passed over.
        const DynamicArray<std::string>& keep = held.at(type);
        for (const std::string& old : before.at(type))
            if (!contains(keep, old) && settings.hasSetting(type, old))
                settings.deleteSetting(type, old);
    }
    // Set before the rename, so that a refused rename still reports the printer under the name it
    // was created with.
    result.printer = created;
    // A name that an earlier printer held is free now.
    if (created != name && !settings.hasSetting(AppSettingType::Printer, name) &&
        settings.renameSetting(AppSettingType::Printer, created, name, currentSettingsVersion))
        result.printer = name;
    // Listeners of the active printer may touch the sets: the names are taken first.
    const AppSettings::Printer& printer = settings.printers.getSettingByName(result.printer);
    // Only the first head decides the active extruder and filament; without heads both names are
    // empty and the active ones are left alone.
    const std::string bed = entryName(printer.bed);
    const std::string extruder = printer.heads.empty() ? std::string() : entryName(printer.heads[0].extruder);
    const std::string filament = printer.heads.empty() ? std::string() : entryName(printer.heads[0].filament);
    settings.setActSetting(AppSettingType::Bed, bed, true);
    if (!extruder.empty())
        settings.setActSetting(AppSettingType::Extruder, extruder, true);
    if (!filament.empty())
        settings.setActSetting(AppSettingType::Filament, filament, true);
    // The printer comes last, when its bed, extruder and filament are already the active ones.
    settings.setActSetting(AppSettingType::Printer, result.printer, true);
    log::info("The start-up wizard made the printer \"{}\" from the template \"{}\"", result.printer, templateName);
    return result;
}

} // namespace tarn::app
