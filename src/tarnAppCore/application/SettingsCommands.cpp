// The settings commands of the application: importing settings packs with the list of what came
// in, the warnings of a project's strategy, the confirmation of a command a pack printer brings,
// the reset of all settings, following a changed active setting, and whether a project may be saved
// without asking.

#include <map>
#include <string>

#include <QFileInfo>
#include <QStringList>

#include "tarnAppCore/application/TarnApplication.h"

#include "core/log.h"
#include "tarnAppCore/qmlModels/ViewSettings.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/overridesEditor/OverridesListModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

namespace {

// The type (and template-ness) of an imported entry from its path inside the archive, such as
// "/slicer/Fine" or "/templates/printers/Box".
struct EntryKind {
    AppSettingType type = AppSettingType::None;
    bool isTemplate = false;
};

EntryKind entryKindOf(const std::string& entryPath)
{
    std::string rest = entryPath;
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    EntryKind kind;
    const std::string templates = "templates/";
    if (rest.compare(0, templates.size(), templates) == 0) {
        kind.isTemplate = true;
        rest.erase(0, templates.size());
    }
    const std::string folder = rest.substr(0, rest.find('/'));
    if (folder == "slicer")
        kind.type = AppSettingType::Slicer;
    else if (folder == "printers")
        kind.type = AppSettingType::Printer;
    else if (folder == "extruders")
        kind.type = AppSettingType::Extruder;
    else if (folder == "beds")
        kind.type = AppSettingType::Bed;
    else if (folder == "filaments")
        kind.type = AppSettingType::Filament;
    return kind;
}

QString settingTypeText(AppSettingType type)
{
    static const char* const names[] = {"None", "Slicer", "Printer", "Extruder", "Bed", "Filament", "Keyboard", "General"};
    const int value = static_cast<int>(type);
    if (value >= 0 && value < 8)
        return QString::fromLatin1(names[value]);
    log::info("There is no string provided for this enum value, using fallback integer conversion: {} - {}",
              "AppSettingType", value);
    return QString::number(value);
}

// The entry's file name without its ".json" suffix: a name with several dots keeps them.
QString entryDisplayName(const std::string& entryPath)
{
    QString name = QFileInfo(QString::fromStdString(entryPath)).fileName();
    if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        name.chop(5);
    return name.toHtmlEscaped();
}

void addResultRow(GridItemList& grid, int row, const std::string& entryPath, const std::string& message,
                  bool withMessage)
{
    const EntryKind kind = entryKindOf(entryPath);
    grid.addItem(QString::number(row) + QLatin1Char('.'), UIHAlign_Left);
    grid.addItem(settingTypeText(kind.type) + (kind.isTemplate ? QStringLiteral(" (template)") : QString()),
                 UIHAlign_Right);
    QString name = entryDisplayName(entryPath);
    if (withMessage)
        name += QStringLiteral("<br>(") + QString::fromStdString(message).toHtmlEscaped() + QLatin1Char(')');
    grid.addItem(name, UIHAlign_Left);
}

} // namespace

void TarnApplication::importSettingFiles(const DynamicArray<std::string>& paths)
{
    if (paths.empty())
        return;
    auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive());
    if (loader == nullptr)
        return;
    std::map<std::string, std::string> combined;
    std::map<std::string, std::string> rejected;
    QStringList refusals;
    for (const std::string& path : paths) {
        const SettingsLoader::Messages messages = loader->importSettingsPack(
            path, SettingsPackVersion, SettingImportOptions::RenameIfDifferent, SettingsLoader::ZipPassword);
        for (const auto& [entry, message] : messages)
            combined.emplace(entry, message);
        for (const auto& [entry, reason] : loader->packRejections())
            rejected.emplace(entry, reason);
        if (!loader->packRefusal().empty()) {
            log::error("Settings pack {} not imported: {}", path, loader->packRefusal());
            refusals.push_back(QString::fromStdString(loader->packRefusal()).toHtmlEscaped());
        }
    }
    // A pack refused as a whole says so, with its reason.
    if (!refusals.isEmpty()) {
        MessagePopupParams params;
        mServices->showGeneralMessagePopup(QStringLiteral("Import Error"), refusals.join(QStringLiteral("<br><br>")),
                                           &params);
        if (combined.empty() && rejected.empty())
            return;
    }
    GridItemList grid(3, 0);
    int row = 0;
    for (const auto& [entry, message] : combined)
        addResultRow(grid, ++row, entry, message, !message.empty());
    // The documents a pack held but that were not taken, each with its reason.
    for (const auto& [entry, reason] : rejected)
        addResultRow(grid, ++row, entry, "not imported: " + reason, true);
    MessagePopupParams params;
    params.setItems(&grid);
    QString message = QString::number(combined.size()) + QStringLiteral(" profile(s) imported successfully:");
    if (!rejected.empty())
        message = QString::number(combined.size()) + QStringLiteral(" profile(s) imported successfully, ") +
                  QString::number(rejected.size()) + QStringLiteral(" not imported:");
    mServices->showGeneralMessagePopup(QStringLiteral("Import results"), message, &params);
}

void TarnApplication::showImportSettingWarnings(const std::map<std::string, std::string>& messages)
{
    GridItemList grid(3, 0);
    int row = 0;
    for (const auto& [entry, message] : messages)
        if (!message.empty())
            addResultRow(grid, ++row, entry, message, true);
    if (row == 0)
        return;
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("Keep my settings"), QStringLiteral("Re-create selected only")});
    params.setItems(&grid);
    mServices->showGeneralMessagePopup(QStringLiteral("Import results"),
                                       QString::number(messages.size()) +
                                           QStringLiteral(" profile(s) imported with warnings:"),
                                       &params);
}

bool TarnApplication::confirmImportedCommand(const std::string& printerName, const std::string& command)
{
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("Keep command"), QStringLiteral("Clear command")});
    params.setImportantButtonIndex(1);
    params.setIcon(QStringLiteral("qrc:/svg/help-circle-outline.svg"));
    const int answer = mServices->showGeneralMessagePopup(
        QStringLiteral("PRINTER COMMAND"),
        QStringLiteral("The imported printer \"%1\" runs this command on your computer when it exports G-code:"
                       "<br><br><tt>%2</tt><br><br>Keep the command only if you trust its source.")
            .arg(QString::fromStdString(printerName).toHtmlEscaped(), QString::fromStdString(command).toHtmlEscaped()),
        &params);
    return answer == 0;
}

void TarnApplication::resetSettings()
{
    const int answer = showGeneralMessagePopup(
        QStringLiteral("WARNING!"),
        QStringLiteral("Before resetting you should save your project.<br>By pressing 'Yes' you will lose all settings."
                       "<br><br>Do you want to reset your settings?"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    if (answer == 1 || answer == -1)
        return;
    log::info("Reset settings started");
    // The settings folder is moved aside first: when it cannot be, nothing is reset, and the
    // project stays.
    auto* loader = dynamic_cast<SettingsLoader*>(mSettings->archive());
    if (loader != nullptr && !loader->deleteSettings(AppFileUtils::appDataPath() + "/settings")) {
        log::error("Reset settings failed: the settings folder cannot be moved aside");
        showGeneralMessagePopup(QStringLiteral("RESET SETTINGS"),
                                QStringLiteral("The settings cannot be reset: their folder cannot be moved aside."
                                               "<br>Your settings and your project are as they were."),
                                {QStringLiteral("OK")});
        return;
    }
    newProject("New Project");
    loadSettings({});
    mSettings->actSettingChanged(AppSettingType::Slicer, mSettings->actSetting(AppSettingType::Slicer));
    mSettings->actSettingChanged(AppSettingType::Printer, mSettings->actSetting(AppSettingType::Printer));
    log::info("Reset settings finished");
}

void TarnApplication::onSettings_actSettingChanged(AppSettingType type, const std::string& name)
{
    // The working strategy follows the active strategy setting, and with it the easy and smart
    // panels and the registry's strategies. The overrides editor's items point into the working
    // strategy's overrides: it lets go of them first and is built anew after.
    if (type == AppSettingType::Slicer && mSettings->slicerSettings.hasActSetting()) {
        if (mOverridesListModel != nullptr)
            mOverridesListModel->clear();
        *mWorkingStrategy = mSettings->slicerSettings.getActSetting();
        discoverStrategies();
        if (mOverridesListModel != nullptr)
            mOverridesListModel->init(mWorkingStrategy->paramsHandler.overrides(), nullptr, nullptr);
    }
    if (type == AppSettingType::Printer && mSettings->printers.hasActSetting())
        onSettingsPrinterChanged(mSettings->printers.getActSetting());
    if (mOverridesListModel != nullptr)
        mOverridesListModel->onSettings_actSettingChanged(type, name);
    if (ViewSettings* view = viewSettings(); view != nullptr && mStartupFinished)
        view->onSettingsActiveSettingChanged(type, name);
}

void TarnApplication::onSettingsPrinterChanged(const slicer::FdmPrinter<float>& printer)
{
    if (mServices == nullptr)
        return;
    mServices->gcodeProject().handler().onSettingsActivePrinterChanged(printer);
    // Every tray of the design and prepare pages shows the printer and names it, the trays inside
    // groups first; the G-code page's printers show the printer their G-code was made for (above).
    const std::string name = mSettings->printers.getActSettingName();
    for (ProjectBase* project : mServices->projectHandler().projects())
        if (project != nullptr && project != &mServices->gcodeProject())
            project->for_self_and_each([&printer, &name](ProjectObject* object) {
                if (object->objectType() != ProjectObjectType::Printer)
                    return;
                auto* tray = static_cast<PrinterObject*>(object);
                tray->updateDisplay(printer);
                tray->setPrinterSettingsName(name);
            });
    if (mServices->project() == &mServices->prepareProject())
        mServices->prepareProject().onSettingsActivePrinterChanged(printer);
}

void TarnApplication::onSettingsPrinterChanged2(const slicer::FdmPrinter<float>& printer, const std::string&)
{
    onSettingsPrinterChanged(printer);
}

void TarnApplication::onSettingsPrinterChanged3(const slicer::FdmPrinter<float>& printer, const std::string&, int)
{
    onSettingsPrinterChanged(printer);
}

void TarnApplication::keepSavedProjectStrategy()
{
    // The file now carries the working strategy as the project's (the active strategy as it was
    // written): the project's strategy in the settings holds it from now on, so that no later
    // question says that saving would overwrite the file's with another one.
    SettingSet<SlicerSettingParams>& strategies = mSettings->slicerSettings;
    if (mWorkingStrategy == nullptr || !strategies.hasActSetting())
        return;
    for (const char* name :
         {AppSettings::ProjectEmbeddedSettingName, AppSettings::UnlockedProjectEmbeddedSettingName}) {
        if (strategies.hasSetting(name) && strategies.getActSettingName() != name)
            strategies.getSettingByName(name) = *mWorkingStrategy;
    }
}

bool TarnApplication::isSafeToSaveEmbeddedProfile()
{
    const SettingSet<SlicerSettingParams>& strategies = mSettings->slicerSettings;
    std::string embedded;
    if (strategies.hasSetting(AppSettings::ProjectEmbeddedSettingName))
        embedded = AppSettings::ProjectEmbeddedSettingName;
    else if (strategies.hasSetting(AppSettings::UnlockedProjectEmbeddedSettingName))
        embedded = AppSettings::UnlockedProjectEmbeddedSettingName;
    if (embedded.empty())
        return true;
    // Without an active strategy nothing would replace the embedded one.
    if (!strategies.hasActSetting() || strategies.getActSettingName() == embedded)
        return true;
    actualizeSettings(false);
    return strategies.settingsEqual(strategies.getActSetting(), strategies.getSettingByName(embedded));
}

} // namespace tarn::app
