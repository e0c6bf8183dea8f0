#pragma once

#include <string>

#include "reflection/Property.h"
#include "slicer/machine/PrinterInterface.h"

namespace tarn::slicer {

// The interface that writes the G-code of a slice result into a file ("Export GCode"): the
// destination is the folder, the file name the file's name. It supports the upload alone; the
// command-line interfaces derive from it and keep its identification and output path.
class FilePrinterInterface : public PrinterInterface {
public:
    explicit FilePrinterInterface(DestinationType destinationType = DestinationType::File);
    FilePrinterInterface(const FilePrinterInterface& other) = default;
    // An upload still running finishes first.
    ~FilePrinterInterface() override;

    PrinterInterface* clone() const override;
    // The file name.
    std::string id() const override;
    // Builds the G-code text and writes it to filePath(): reports "GCode Data Built", then
    // "GCode Data Written" and the successful done report, or a failed done report ("GCode export
    // - File write failed", or the reason a value could not be written). A failed export leaves an
    // existing file as it was.
    void upload(const PrinterCommands& commands) override;

    // The destination, "/" and the file name, joined without any check. Kinds that write a
    // temporary file for another program put it in a folder of their own.
    virtual std::string filePath() const;

    TARN_PROPERTIES_WITH_BASE(FilePrinterInterface, PrinterInterface)
};

// Registers the interface kinds of the G-code export with the printers' tables (the file interface
// under "FilePrinterInterface"), after those of the printer model. Call it at start-up, before
// printers are read, written or copied; calling it again does nothing.
void installGCodeTypes();

} // namespace tarn::slicer
