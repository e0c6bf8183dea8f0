/*
 * Registers two printer interface classes and the command processor types behind a single once
 * flag.
 */
#include "slicer/printer/PrinterModelTypes.h"

#include <mutex>

#include "slicer/machine/PrinterInterfaceRegistration.h"
#include "slicer/printer/CommandProcessors.h"
#include "slicer/printer/SerialPrinterInterface.h"

namespace tarn::slicer {

void installPrinterModelTypes()
{
    // A concurrent caller waits here until the first has finished; if a registration throws, the
    // next call runs them again.
    static std::once_flag installed;
    std::call_once(installed, [] {
        registerPrinterInterface<PrinterInterfaceInheritance>("Inheritance");
        registerPrinterInterface<SerialPrinterInterface>("SerialPrinterInterface");
        installPrinterCommandProcessorTypes(&printerCommandProcessorTable());
    });
}

} // namespace tarn::slicer
