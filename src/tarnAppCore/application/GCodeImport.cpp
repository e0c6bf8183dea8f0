// The G-code import of the application: a task reads and parses the file, the G-code page shows it.

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <QFileInfo>

#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// How long each step's progress stays on screen.
constexpr std::chrono::milliseconds GCodeStepPause{100};
// The largest jump between layer heights that still counts as the same layer.
constexpr float LayerChangeThreshold = 0.05f;

// A text counts as G-code when it holds G or M commands and fewer unreadable lines than commands:
// random bytes or prose named ".gcode" are no print.
bool readsAsGCode(const slicer::PrinterCommands& commands)
{
    // A command that is neither G nor M nor Invalid counts on neither side.
    std::size_t machineCommands = 0;
    std::size_t unreadable = 0;
    for (const slicer::PrinterCommand* command : commands.container()) {
        const slicer::PrinterCommandCategory category = command->getCategory();
        if (category == slicer::PrinterCommandCategory::G || category == slicer::PrinterCommandCategory::M)
            ++machineCommands;
        else if (command->getId() == slicer::PrinterCommandId::Invalid)
            ++unreadable;
    }
    // Three commands with two unreadable lines pass, three with three do not. The first test turns
    // away a text with no commands, whatever else it holds.
    return machineCommands > 0 && unreadable < machineCommands;
}

std::string readWholeFile(const std::string& path)
{
    // Binary mode hands the bytes to the parser without translating line ends.
    std::ifstream file(path, std::ios::binary);
    // A file that does not open gives the same empty string as an empty file; the import treats
    // both as not read.
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// Starts a task that reads, checks and prepares the file, then hands the record on with
// gcodeImported. The result tells only whether the task was created and started; an unreadable
// file shows up later, in the record's flags.
bool TarnApplication::importGCodeAsync(const std::string& path, bool)
{
    // Only the last suffix is dropped: "part.v2.gcode" is shown as "part.v2".
    const QString baseName = QFileInfo(QString::fromStdString(path)).completeBaseName();
    AsyncTask<void>* task = mTaskManager->createTask(uniqueTaskName("Import G-code " + baseName.toStdString()));
    if (task == nullptr)
        return false;
    task->setProgressWhole(1.0);
    AsyncTaskProgressBar& popup = mTaskManager->progressBar();
    popup.show(true, true, false, false, QStringLiteral("IMPORTING..."),
               QStringLiteral("Importing G-code (") + baseName.toHtmlEscaped() + QLatin1Char(')'));
    popup.connectToTask(task);
    // The worker gets its own copy of the active printer setting, taken here before the task
    // starts, so it never reads the settings while they may change. Without an active setting it
    // works with a default printer.
    slicer::FdmPrinter<float> printer;
    if (mSettings->printers.hasActSetting())
        printer = mSettings->printers.getActSetting();
    task->start([this, path, printer = std::move(printer)](AsyncTask<void>& running) {
        GCodeImportData record;
        record.parser = std::make_shared<slicer::GCodeParser>();
        record.filePath = path;
        const std::string text = readWholeFile(path);
        running.onReportProgress(0.25);
        std::this_thread::sleep_for(GCodeStepPause);
        record.read = !text.empty();
        if (record.read && !running.isCancelled() && !running.isStopped()) {
            record.parser->parse(text);
            slicer::PrinterCommands& commands = record.parser->commands;
            record.isGCode = readsAsGCode(commands);
        }
        // Layers are detected and counted here on the worker, so the GUI thread receives commands
        // that are already prepared. Text that failed readsAsGCode() skips this work.
        if (record.isGCode && !running.isCancelled() && !running.isStopped()) {
            slicer::PrinterCommands& commands = record.parser->commands;
            commands.detectLayerChanges(printer, LayerChangeThreshold);
            commands.build();
            commands.updateCommandCount();
            commands.updateLayerTransitions();
            running.onReportProgress(0.5);
            std::this_thread::sleep_for(GCodeStepPause);
        }
        // Emitted for failed reads too: the flags start out false, and the receiver decides from
        // them whether to show the commands or a message.
        Q_EMIT gcodeImported(record);
        running.finish();
        std::this_thread::sleep_for(GCodeStepPause);
    });
    return true;
}

// Takes over the worker's record: either the message box ends the import, or the commands move
// into the G-code project and its page is shown.
void TarnApplication::onGCodeImported(const GCodeImportData& record)
{
    // The order matters: the parser pointer is tested before its commands are reached.
    const bool hasCommands = record.read && record.isGCode && record.parser != nullptr &&
                             !record.parser->commands.container().empty();
    if (!hasCommands) {
        // Nothing to preview: the page and the recent files stay as they were.
        MessagePopupParams params;
        mServices->showGeneralMessagePopup(
            QStringLiteral("Import Error"),
            QStringLiteral("The G-code file cannot be read or holds no commands:<br><br>") +
                QString::fromStdString(record.filePath).toHtmlEscaped(),
            &params);
        return;
    }
    mRecentFiles->addFilePath(record.filePath);
    GCodeProject& gcode = mServices->gcodeProject();
    gcode.syncPrinters();
    GCodePrinterHandler& handler = gcode.printerHandler();
    slicer::FdmPrinter<float> printer;
    PrinterObject* tray = handler.activePreparePrinter();
    // The printer is chosen anew here. The worker detected layers with the active setting, while
    // the page gets the setting of its active tray if that still exists.
    if (tray != nullptr && mSettings->printers.hasSetting(tray->printerSettingName())) {
        log::info("Importing G-code into printer: '{}'", tray->name());
        printer = mSettings->printers.getSettingByName(tray->printerSettingName());
    } else {
        if (tray == nullptr)
            log::error("Assertion failed [false] : No active prepare printer found");
        else
            log::error("The printer setting '{}' of the tray '{}' no longer exists; the active printer is used",
                       tray->printerSettingName(), tray->name());
        // Without an active setting either, the default printer declared above goes to the page.
        if (mSettings->printers.hasActSetting())
            printer = mSettings->printers.getActSetting();
    }
    // The matching signal with false ends this function. A return added between the two would
    // leave the pause request open.
    Q_EMIT treeViewRequestPause(true, true);
    // The parsed tree is not needed afterwards: the preview takes it over.
    gcode.onGCodeImported(printer, std::move(record.parser->commands));
    // The record is const, but its shared pointer is not to a const parser: the move and this
    // clearing reach every copy of the record.
    record.parser->clear();
    if (mBlocked)
        setAppBlocked(false);
    // Only a default project name gives way to the file's name; one that was set before stays.
    if (mServices->projectHandler().isProjectNameDefault())
        setProjectName(AppFileUtils::fileBaseNameFromFilePath(QString::fromStdString(record.filePath)));
    if (mServices->activeProjectType() != PageType::GCode)
        setActivePage(PageType::GCode);
    Q_EMIT treeViewRequestPause(false, true);
}

} // namespace tarn::app
