#pragma once

#include "reflection/InheritanceBuilder.h"
#include "slicer/machine/PrinterInterface.h"

namespace tarn::slicer {

// Registers an interface kind under its tag, one of printerInterfaceTags: printers then write an
// interface of that kind under the tag and read a stored element with the tag as a new Interface
// (default-made, then its properties read). Call it once per kind at start-up, before printers are
// read, written or copied, from the one source file that knows the kind:
//
//     registerPrinterInterface<FilePrinterInterface>("FilePrinterInterface");
//
// Interface must derive from PrinterInterface, implement clone() and reflect its own properties
// after the base's (TARN_PROPERTIES_WITH_BASE(Kind, PrinterInterface, ...)).
template <typename Interface>
void registerPrinterInterface(const char* tag)
{
    registerPrinterInterfaceEntry(makeInheritanceEntry<PrinterInterface, Interface>(tag));
}

} // namespace tarn::slicer
