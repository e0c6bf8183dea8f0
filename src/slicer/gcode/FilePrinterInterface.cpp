/*
 * Exports a slice's G-code as an upload to a file: the commands run through a fresh GCodeBuilder
 * into the path joined from destination and file name, and the outcome is told through progress
 * and done reports. The interface kind becomes known by its name through installGCodeTypes, which
 * does its registrations once per process.
 */
#include "slicer/gcode/FilePrinterInterface.h"

#include <exception>
#include <memory>
#include <mutex>

#include "core/Assert.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/machine/PrinterInterfaceRegistration.h"
#include "slicer/printer/PrinterModelTypes.h"

namespace tarn::slicer {

FilePrinterInterface::FilePrinterInterface(DestinationType destinationType)
    : PrinterInterface(PrinterInterfaceFunction::Upload, false, false, destinationType)
{
    setName("Export GCode");
}

FilePrinterInterface::~FilePrinterInterface()
{
    waitForLastOperation();
}

PrinterInterface* FilePrinterInterface::clone() const
{
    return new FilePrinterInterface(*this);
}

std::string FilePrinterInterface::id() const
{
    return fileName();
}

std::string FilePrinterInterface::filePath() const
{
    return destination() + "/" + fileName();
}

void FilePrinterInterface::upload(const PrinterCommands& commands)
{
    // The text goes to the file as it is built: a slice's G-code is never held whole.
    auto builder = std::make_unique<GCodeBuilder>();
    const std::string path = filePath();
    const bool written = builder->buildInto(commands, path);
    // Raised whether or not the build succeeded; the done report below tells the outcome.
    raiseReportProgress(PrinterInterfaceFunction::Upload, 0.5f, 1.0f, "GCode Data Built");
    try {
        // The build error is looked at before written, so that a bad value is reported with its
        // own reason and not as a failed file write.
        if (!builder->buildError().empty()) {
            // A value that is not a finite number: nothing is written.
            raiseDone(PrinterInterfaceFunction::Upload, false, "GCode export - " + builder->buildError());
            return;
        }
        if (written) {
            raiseReportProgress(PrinterInterfaceFunction::Upload, 1.0f, 1.0f, "GCode Data Written");
            raiseDone(PrinterInterfaceFunction::Upload, true, "GCode Export Succeeed");
        } else {
            raiseDone(PrinterInterfaceFunction::Upload, false, "GCode export - File write failed");
        }
    } catch (...) {
        reportAssertion("false", "Exporting GCode failed.");
        raiseDone(PrinterInterfaceFunction::Upload, false, "Exporting GCode failed.");
    }
}

void installGCodeTypes()
{
    static std::once_flag installed;
    // Callers arriving together wait until the first has finished; if a registration throws, the
    // next call runs the block again.
    std::call_once(installed, [] {
        installPrinterModelTypes();
        registerPrinterInterface<FilePrinterInterface>("FilePrinterInterface");
    });
}

} // namespace tarn::slicer
