// The G-code export and upload command of the file operations: the target of the chosen printer
// interface is confirmed (a save dialog for a folder, the address popup for a network printer, the
// program's temporary folder for a local application) and the upload task started.

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/FileDialog.h"
#include "tarnAppCore/application/PrinterInterfaceURLPopupModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

using DestinationType = slicer::PrinterInterface::DestinationType;

PrinterData* shownGCodePrinter(TarnApplication& application)
{
    return application.services().gcodeProject().printerHandler().activePrinter();
}

// Whether the record still belongs to the G-code page: the questions run nested event loops, in
// which a tray may go and new G-code may replace a record's printer.
bool stillOnThePage(TarnApplication& application, const PrinterData* printerData)
{
    const GCodePrinterHandler& handler = application.services().gcodeProject().printerHandler();
    for (std::size_t index = 0; index < handler.size(); ++index)
        if (&handler.at(index) == printerData)
            return printerData->printer != nullptr;
    return false;
}

std::string trayNameOf(const PrinterData& printerData)
{
    return printerData.preparePrinter != nullptr ? printerData.preparePrinter->name() : std::string();
}

// The file name of one tray when several are exported at once: "part[Tray].gcode".
std::string trayFileName(const QString& fileName, const std::string& trayName)
{
    const QFileInfo info(fileName);
    return (info.completeBaseName() + QLatin1Char('[') + plainGCodeFileName(QString::fromStdString(trayName)) +
            QStringLiteral("].") + info.suffix())
        .toStdString();
}

} // namespace

QString plainGCodeFileName(const QString& name)
{
    QString plain = name;
    for (QChar& character : plain) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\') || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    for (QChar& character : plain) {
        if (character != QLatin1Char('.'))
            break;
        character = QLatin1Char('_');
    }
    return plain;
}

QString AppFileOperations::proposedGCodeFileName() const
{
    const QString project = mApplication.projectName();
    const QString base = project.isEmpty() ? QStringLiteral("Exported gcode") : plainGCodeFileName(project);
    return base + QStringLiteral(".gcode");
}

void AppFileOperations::tellMissingInterface(const QString& interfaceName, const QString& printerName)
{
    // The message opens once the menu entry's command has returned, so the command never waits on
    // it; without a window on screen there is no one to tell and the log line stays the only trace.
    if (mApplication.view() == nullptr || !mApplication.view()->isVisible())
        return;
    TarnApplication* application = &mApplication;
    QTimer::singleShot(0, application, [application, interfaceName, printerName] {
        MessagePopupParams params;
        application->services().showGeneralMessagePopup(
            QStringLiteral("G-code Export"),
            QStringLiteral("The printer of the G-code page, %1, has no printer interface named \"%2\".<br><br>"
                           "Choose one of its own interfaces, or slice again for the printer that has it.")
                .arg(printerName.toHtmlEscaped(), interfaceName.toHtmlEscaped()),
            &params);
    });
}

void AppFileOperations::onUploadGCode(const QString& interfaceName)
{
    const std::string name = interfaceName.toStdString();
    PrinterData* current = shownGCodePrinter(mApplication);
    if (current == nullptr || !current->hasGCode()) {
        log::info("Empty Gcode at export");
        return;
    }
    slicer::PrinterInterface* chosen = current->printer->printerInterface(name);
    if (chosen == nullptr) {
        spdlog::warn("No such PrinterInterface found: {} in {}", name, current->printer->productName());
        tellMissingInterface(interfaceName, QString::fromStdString(current->printer->productName()));
        return;
    }
    DynamicArray<PrinterData*> printers;
    printers.push_back(current);
    if (!fillPrinterInterfaces(printers, name))
        return;
    // The questions let other events run: the record and its printer are looked up again.
    chosen = stillOnThePage(mApplication, current) ? current->printer->printerInterface(name) : nullptr;
    if (chosen == nullptr || !current->hasGCode()) {
        log::info("The G-code to export changed while the export asked; nothing was exported");
        return;
    }
    if (chosen->destinationType() == DestinationType::File)
        mApplication.setLastExportModelDir(chosen->destination());
    mApplication.uploadGCodeAsync(printers, name);

    // The next export starts from what the user confirmed: address, user and file name go into the
    // active printer setting (not saved here); a pass phrase lives in the keyring only.
    AppSettings& settings = mApplication.settings();
    if (!settings.printers.hasActSetting())
        return;
    if (slicer::PrinterInterface* kept = settings.printers.getActSetting().printerInterface(name)) {
        kept->setDestination(chosen->destination());
        kept->setUser(chosen->user());
        kept->setFileName(chosen->fileName());
    }
}

bool AppFileOperations::fillPrinterInterfaces(const DynamicArray<PrinterData*>& printers, const std::string& name)
{
    PrinterData* main = shownGCodePrinter(mApplication);
    if (main == nullptr && !printers.empty())
        main = printers.front();
    if (main == nullptr || main->printer == nullptr)
        return false;
    slicer::PrinterInterface* chosen = main->printer->printerInterface(name);
    if (chosen == nullptr) {
        log::error("{} Printer does not support \"{}\" PrinterInterface", main->printer->productName(), name);
        return false;
    }
    QString fileName = proposedGCodeFileName();
    switch (chosen->destinationType()) {
    case DestinationType::Url: {
        PrinterInterfaceURLPopupModel& popup = mApplication.printerAddressPopup();
        popup.setTitle(QStringLiteral("Export to URL: ") + QString::fromStdString(chosen->name()));
        popup.setFileName(fileName.toStdString());
        popup.setUrl(chosen->destination());
        popup.setUsername(chosen->user());
        // The keyring is read once, here; the box masks the text.
        const std::string knownPass = chosen->pass();
        popup.setPassword(knownPass);
        popup.setNeedsAuthentication(chosen->needsAuthentication());
        const int answer = popup.show();
        if (answer == PrinterInterfaceURLPopupModel::Cancelled) {
            popup.setPassword({});
            return false;
        }
        chosen = stillOnThePage(mApplication, main) ? main->printer->printerInterface(name) : nullptr;
        if (chosen == nullptr) {
            popup.setPassword({});
            log::info("The G-code to export changed while the export asked; nothing was exported");
            return false;
        }
        if (answer == PrinterInterfaceURLPopupModel::Accepted) {
            fileName = QString::fromStdString(popup.fileName());
            chosen->setDestination(popup.url());
            chosen->setUser(popup.username());
            const std::string typedPass = popup.password();
            if (typedPass != knownPass)
                chosen->setPass(typedPass);
        }
        // The box keeps no pass phrase once the question is answered.
        popup.setPassword({});
        break;
    }
    case DestinationType::CommandLine:
        // The interface writes into the program's own private temporary folder; the destination
        // only records where such files go.
        chosen->setDestination(QDir::tempPath().toStdString());
        break;
    case DestinationType::File: {
        const QString start = chosen->destination().empty() ? exportPath()
                                                            : QString::fromStdString(chosen->destination());
        const QStringList paths = execFileDialog(QString::fromStdString(name), GCodeFileFilters,
                                                 DefaultGCodeFileFilter, start, false, false, false, fileName);
        if (paths.isEmpty())
            return false;
        const QFileInfo chosenFile(paths.front());
        fileName = chosenFile.fileName();
        const std::string folder = chosenFile.absolutePath().toStdString();
        for (PrinterData* printerData : printers) {
            if (!stillOnThePage(mApplication, printerData))
                continue;
            if (slicer::PrinterInterface* target = printerData->printer->printerInterface(name))
                target->setDestination(folder);
        }
        break;
    }
    default:
        break;
    }
    for (PrinterData* printerData : printers) {
        if (!stillOnThePage(mApplication, printerData))
            continue;
        slicer::PrinterInterface* target = printerData->printer->printerInterface(name);
        if (target == nullptr) {
            log::error("{} Printer does not support \"{}\" PrinterInterface", printerData->printer->productName(),
                       name);
            continue;
        }
        target->setFileName(printers.size() == 1 ? fileName.toStdString()
                                                 : trayFileName(fileName, trayNameOf(*printerData)));
    }
    return true;
}

void AppFileOperations::exportAllGCode(const QString& path)
{
    GCodePrinterHandler& handler = mApplication.services().gcodeProject().printerHandler();
    const QFileInfo chosenFile(path);
    const std::string folder = chosenFile.absolutePath().toStdString();
    const std::string name = "Export GCode";
    DynamicArray<PrinterData*> uploads;
    for (std::size_t index = 0; index < handler.size(); ++index) {
        PrinterData& printerData = handler.at(index);
        if (!printerData.hasGCode() || printerData.printer == nullptr)
            continue;
        slicer::PrinterInterface* target = printerData.printer->printerInterface(name);
        if (target == nullptr)
            continue;
        target->setFileName(handler.size() < 2 ? chosenFile.fileName().toStdString()
                                               : trayFileName(chosenFile.fileName(), trayNameOf(printerData)));
        target->setDestination(folder);
        uploads.push_back(&printerData);
    }
    if (!uploads.empty())
        mApplication.uploadGCodeAsync(uploads, name);
}

} // namespace tarn::app
