/*
 * Registers two test printer interface kinds by name; the function-local static initializer runs
 * once, so repeated or concurrent calls register them just once.
 */
#include "TestInterfaces.h"

#include "slicer/machine/PrinterInterfaceRegistration.h"

namespace tarn::test {

void registerTestInterfaces()
{
    static const bool registered = [] {
        slicer::registerPrinterInterface<CommandInterface>("CommandLinePrinterInterface");
        slicer::registerPrinterInterface<FileInterface>("FilePrinterInterface");
        return true;
    }();
    (void)registered;
}

} // namespace tarn::test
