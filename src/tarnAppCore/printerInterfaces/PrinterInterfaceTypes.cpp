/*
 * Adds the application's three printer interface classes to the registration tables once per
 * process, whichever thread calls first.
 */
#include "tarnAppCore/printerInterfaces/PrinterInterfaceTypes.h"

#include <mutex>

#include "slicer/gcode/FilePrinterInterface.h"
#include "slicer/machine/PrinterInterfaceRegistration.h"
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"

namespace tarn::app {

void installPrinterInterfaceTypes()
{
    static std::once_flag installed;
    // Concurrent callers wait until the first has finished; if it throws, the flag stays unset and
    // the next call runs everything again.
    std::call_once(installed, [] {
        slicer::installGCodeTypes();
        slicer::registerPrinterInterface<CommandLinePrinterInterface>("CommandLinePrinterInterface");
        slicer::registerPrinterInterface<ArdentPrinterInterface>("ArdentPrinterInterface");
        slicer::registerPrinterInterface<RillPrinterInterface>("RillPrinterInterface");
    });
}

} // namespace tarn::app
