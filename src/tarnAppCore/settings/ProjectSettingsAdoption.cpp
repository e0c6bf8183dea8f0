#include "tarnAppCore/settings/ProjectSettingsAdoption.h"

#include <algorithm>

#include "core/log.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {

namespace {

// The name of the visible printer template that matches the record: by its Id, else by its
// manufacturer and product name; empty when none does.
std::string matchingPrinterTemplate(const AppSettings& settings, const ProjectPrinterRecord& printer)
{
    // What the wizards make has no template.
    if ((printer.id.empty() && printer.productName.empty()) || AppSettings::isWizardCreatedId(printer.id))
        return {};
    std::string byName;
    for (const auto& [name, entry] : settings.printerTemplates.container()) {
        if (!entry.visible)
            continue;
        if (!printer.id.empty() && entry.setting.id() == printer.id)
            return name;
        if (byName.empty() && !printer.productName.empty() && entry.setting.productName() == printer.productName &&
            entry.setting.manufacturer() == printer.manufacturer)
            byName = name;
    }
    return byName;
}

// Whether a name read from a project file can name a printer entry: its file lies in the printers'
// folder, its file name is not too long for a file system, and it holds no folder separator and no
// control character.
bool usablePrinterName(const std::string& name)
{
    const std::string file = name + ".json";
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    return plain && name != "." && name != ".." && file.size() <= AppFileUtils::MaxFileNameBytes &&
           AppFileUtils::isSafeRelativePath(file);
}

} // namespace

ProjectPrinterRecord activePrinterRecord(const AppSettings& settings)
{
    ProjectPrinterRecord record;
    if (!settings.printers.hasActSetting())
        return record;
    const AppSettings::Printer& printer = settings.printers.getActSetting();
    record.name = settings.printers.getActSettingName();
    record.id = printer.id();
    record.manufacturer = printer.manufacturer();
    record.productName = printer.productName();
    return record;
}

bool activateProjectStrategy(AppSettings& settings)
{
    SettingSet<SlicerSettingParams>& strategies = settings.slicerSettings;
    const std::string embedded = AppSettings::ProjectEmbeddedSettingName;
    if (!strategies.hasSetting(embedded) || strategies.getActSettingName() == embedded)
        return false;
    if (strategies.hasActSetting() &&
        strategies.settingsEqual(strategies.getActSetting(), strategies.getSettingByName(embedded)))
        return false;
    log::info("The project's strategy is active in place of \"{}\"", strategies.getActSettingName());
    // Announced at once: the working strategy follows, so that nothing that writes the working
    // strategy back into the active one (a settings save) puts the person's values into it.
    settings.setActSetting(AppSettingType::Slicer, embedded, true);
    return true;
}

ProjectPrinterStanding projectPrinterStanding(const AppSettings& settings, const ProjectPrinterRecord& printer)
{
    if (printer.empty() || settings.printers.getActSettingName() == printer.name)
        return ProjectPrinterStanding::Active;
    if (settings.printers.hasSetting(printer.name))
        return ProjectPrinterStanding::Installed;
    return matchingPrinterTemplate(settings, printer).empty() ? ProjectPrinterStanding::Unknown
                                                              : ProjectPrinterStanding::Addable;
}

std::string addProjectPrinter(AppSettings& settings, const ProjectPrinterRecord& printer)
{
    const std::string templateName = matchingPrinterTemplate(settings, printer);
    if (templateName.empty())
        return {};
    // A name the file gives that cannot name an entry gives way to the template's own.
    const std::string name = !printer.name.empty() && usablePrinterName(printer.name) ? printer.name : templateName;
    const std::string created = settings.createInstanceFromTemplate(AppSettingType::Printer, templateName, name, true);
    if (created.empty() || !settings.printers.hasSetting(created))
        return {};
    log::info("The printer \"{}\" of the opened project was added from the template \"{}\"", created, templateName);
    return created;
}

} // namespace tarn::app
