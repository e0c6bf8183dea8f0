#pragma once

#include "reflection/Property.h"
#include "slicer/machine/PrinterInterface.h"

namespace tarn::slicer {

// The interface of a printer on a serial port: the base's five properties, destination "COM1".
// Uploads need a connection, which it cannot make: the base refuses them while it is not
// connected.
class SerialPrinterInterface : public PrinterInterface {
public:
    SerialPrinterInterface()
        : PrinterInterface(PrinterInterfaceFunction::Upload, false, true, DestinationType::SerialPort)
    {
        setDestination("COM1");
    }
    SerialPrinterInterface(const SerialPrinterInterface&) = default;
    ~SerialPrinterInterface() override = default;

    PrinterInterface* clone() const override { return new SerialPrinterInterface(*this); }

    TARN_PROPERTIES_WITH_BASE(SerialPrinterInterface, PrinterInterface)
};

// The registry entry "Inheritance" of the interface kinds: the behaviour of the base and no
// properties of its own. The application's network and vendor interfaces are registered under
// their own tags, which the dispatch visits before this one.
class PrinterInterfaceInheritance : public PrinterInterface {
public:
    PrinterInterfaceInheritance() = default;
    PrinterInterfaceInheritance(const PrinterInterfaceInheritance&) = default;
    ~PrinterInterfaceInheritance() override = default;

    PrinterInterface* clone() const override { return new PrinterInterfaceInheritance(*this); }

    TARN_PROPERTIES_WITH_BASE(PrinterInterfaceInheritance, PrinterInterface)
};

} // namespace tarn::slicer
