/*
 * Turns the printer commands into a file in the program's temporary folder and runs the user's
 * command on it. upload() builds, writes and runs in that order; a refusal or a failed write
 * raises the done report itself, and the command does not run. The build and write steps are
 * protected methods that the Ardent interface calls as well. The path goes into the command
 * without quotes of its own, so filePath() lets through only paths that need none.
 */
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"

#include <filesystem>
#include <memory>

#include "core/Assert.h"
#include "core/log.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "tarnAppCore/printerInterfaces/GCodeTemporaryFolder.h"
#include "tarnAppCore/printerInterfaces/ShellCommand.h"

namespace tarn::app {

using slicer::PrinterInterfaceFunction;

CommandLinePrinterInterface::CommandLinePrinterInterface() : FilePrinterInterface(DestinationType::CommandLine)
{
    setName("Export to application");
}

// An upload in progress uses mCommandLine and this class's filePath(), both gone once this
// destructor has ended.
CommandLinePrinterInterface::~CommandLinePrinterInterface()
{
    waitForLastOperation();
}

slicer::PrinterInterface* CommandLinePrinterInterface::clone() const
{
    return new CommandLinePrinterInterface(*this);
}

std::string CommandLinePrinterInterface::filePath() const
{
    const std::string folder = gcodeTemporaryFolder();
    const std::string safeName = shellSafeFileName(fileName());
    if (folder.empty() || safeName.empty())
        return {};
    const std::string path = folder + "/" + safeName;
    // The file stays in the private folder whatever the name said, and the command reads its path
    // literally in any quotes.
    const std::filesystem::path resolved = std::filesystem::path(path).lexically_normal();
    // With the folder "/tmp/x", a name "a/b" would give the parent "/tmp/x/a" and be refused. The
    // folder is normalised too, so that a doubled slash in it makes no difference.
    if (!needsNoShellQuoting(path) || resolved.parent_path() != std::filesystem::path(folder).lexically_normal() ||
        resolved.filename() != safeName) {
        log::error("The G-code file of the printer interface \"{}\" has no safe path in the temporary folder", name());
        return {};
    }
    return path;
}

void CommandLinePrinterInterface::buildText(const slicer::PrinterCommands& commands, slicer::GCodeBuilder& builder)
{
    builder.build(commands);
    raiseReportProgress(PrinterInterfaceFunction::Upload, 0.33f, 1.0f, "GCode Data Built");
}

bool CommandLinePrinterInterface::writeText(slicer::GCodeBuilder& builder, const std::string& path)
{
    // The builder keeps this error for its caller to ask about, so buildText() has already
    // reported its progress when the error is noticed here.
    if (!builder.buildError().empty()) {
        // A value that is not a finite number: nothing is written, nothing runs.
        raiseDone(PrinterInterfaceFunction::Upload, false, "GCode export - " + builder.buildError());
        return false;
    }
    // An empty path stops before saveResultAs(), and the log then names the path as the cause
    // instead of saveError().
    if (path.empty() || !builder.saveResultAs(path)) {
        log::error("The G-code file of the printer interface \"{}\" could not be written: {}", name(),
                   path.empty() ? std::string("no temporary folder, or a file name with nothing usable in it")
                                : builder.saveError());
        raiseDone(PrinterInterfaceFunction::Upload, false, "Temporary Gcode File write Failed");
        return false;
    }
    raiseReportProgress(PrinterInterfaceFunction::Upload, 0.66f, 1.0f, "GCode Data Written");
    return true;
}

void CommandLinePrinterInterface::upload(const slicer::PrinterCommands& commands)
{
    // This refusal and the next come before the build, so they leave no file.
    if (!mCommandConfirmed) {
        log::error("The command of the printer interface \"{}\" came with imported settings and was not confirmed",
                   name());
        raiseDone(PrinterInterfaceFunction::Upload, false,
                  "The command of \"" + name() + "\" came with imported settings: confirm it before it runs");
        return;
    }
    if (isBlank(mCommandLine)) {
        log::error("The printer interface \"{}\" has no command to run", name());
        raiseDone(PrinterInterfaceFunction::Upload, false, failedText);
        return;
    }
    auto builder = std::make_unique<slicer::GCodeBuilder>();
    buildText(commands, *builder);
    try {
        // One path serves both the write and the command: a second filePath() call could name
        // another folder if the first had disappeared and been made anew.
        const std::string path = filePath();
        if (!writeText(*builder, path))
            return;
        // Frees the builder before the command, which may run for long.
        builder.reset();
        const ShellCommandResult result = runShellCommand(insertFilePath(mCommandLine, path));
        if (!result.succeeded) {
            // The command itself is not logged: it may hold credentials of the program it calls.
            log::error("The command of the printer interface \"{}\" failed: {}", name(), result.error);
            raiseDone(PrinterInterfaceFunction::Upload, false, failedText);
            return;
        }
        raiseReportProgress(PrinterInterfaceFunction::Upload, 1.0f, 1.0f, "Application Opened");
        raiseDone(PrinterInterfaceFunction::Upload, true, "Export Gcode to application Succeeed");
    } catch (...) {
        reportAssertion("false", failedText);
        raiseDone(PrinterInterfaceFunction::Upload, false, failedText);
    }
}

} // namespace tarn::app
