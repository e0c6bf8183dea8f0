#pragma once

#include <string>

#include "slicer/machine/PrinterInterface.h"

// Printer interface kinds of the tests, standing for those of the G-code export and the trays.
namespace tarn::test {

class FileInterface : public slicer::PrinterInterface {
public:
    PrinterInterface* clone() const override { return new FileInterface(*this); }
    TARN_PROPERTIES_WITH_BASE(FileInterface, PrinterInterface)
};

class CommandInterface : public slicer::PrinterInterface {
public:
    PrinterInterface* clone() const override { return new CommandInterface(*this); }
    std::string commandLine;
    TARN_PROPERTIES_WITH_BASE(CommandInterface, PrinterInterface, TARN_PROP_NAMED("CommandLine", commandLine))
};

// A kind that is never registered.
class UnknownInterface : public slicer::PrinterInterface {
public:
    PrinterInterface* clone() const override { return new UnknownInterface(*this); }
    TARN_PROPERTIES_WITH_BASE(UnknownInterface, PrinterInterface)
};

// Registers FileInterface as "FilePrinterInterface" and CommandInterface as
// "CommandLinePrinterInterface" (once per process).
void registerTestInterfaces();

} // namespace tarn::test
