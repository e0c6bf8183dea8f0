#pragma once

#include <string>

#include "reflection/Property.h"
#include "slicer/gcode/FilePrinterInterface.h"

namespace tarn::slicer {
class GCodeBuilder;
}

namespace tarn::app {

// The interface that hands the G-code to a program the user configured ("Export to application"):
// the upload writes the G-code into a temporary file in the program's own temporary folder
// (gcodeTemporaryFolder(); the destination is kept and stored but not used) and runs the command
// through "/bin/sh -c" with its first "%{File}" replaced by the file's path. The file is written
// under the safe form of its name (shellSafeFileName: the last part only, characters that the shell
// could read differently replaced), so that the path means the same bare, in double or single
// quotes or in a command substitution, and never leaves the folder; the reports keep the name as
// it was given. Stored texts: the base's five and "CommandLine".
//
// A command that came with imported settings (a settings pack, a project) is marked unconfirmed by
// whoever imported it and runs only once the user has confirmed it; the mark is held in memory and
// copied with the interface, and is not part of the stored form.
class CommandLinePrinterInterface : public slicer::FilePrinterInterface {
public:
    CommandLinePrinterInterface();
    CommandLinePrinterInterface(const CommandLinePrinterInterface& other) = default;
    // An upload still running finishes first.
    ~CommandLinePrinterInterface() override;

    PrinterInterface* clone() const override;
    // Builds the G-code, writes the temporary file and runs the command: reports "GCode Data
    // Built" (0.33), "GCode Data Written" (0.66) and "Application Opened" (1.0), then one done
    // report: "Export Gcode to application Succeeed" when the command ended with status 0, else
    // "Exporting GCode to Application failed."; "Temporary Gcode File write Failed" when the file
    // could not be written (the command does not run then). An empty command, or one not
    // confirmed, is refused before anything is written.
    void upload(const slicer::PrinterCommands& commands) override;
    // The temporary file: the program's temporary folder, "/" and the safe form of the file name;
    // empty when the folder could not be made or nothing usable is left of the name (for example
    // "", ".." or "../").
    std::string filePath() const override;

    const std::string& commandLine() const { return mCommandLine; }
    void setCommandLine(const std::string& commandLine) { mCommandLine = commandLine; }
    bool commandConfirmed() const { return mCommandConfirmed; }
    void setCommandConfirmed(bool confirmed) { mCommandConfirmed = confirmed; }

protected:
    // The done report of a failed hand-over.
    static constexpr const char* failedText = "Exporting GCode to Application failed.";

    // Builds the text of the commands and reports "GCode Data Built"; exceptions of the writer
    // reach the caller.
    void buildText(const slicer::PrinterCommands& commands, slicer::GCodeBuilder& builder);
    // Writes the built text to the path (filePath(), empty when there is no temporary folder) and
    // reports "GCode Data Written"; false after the failed done report (a value the writer could
    // not write, or the file could not be written).
    bool writeText(slicer::GCodeBuilder& builder, const std::string& path);

private:
    std::string mCommandLine;
    bool mCommandConfirmed = true;

public:
    TARN_PROPERTIES_WITH_BASE(CommandLinePrinterInterface, FilePrinterInterface,
        TARN_PROP_NAMED("CommandLine", mCommandLine))
};

} // namespace tarn::app
