#pragma once

namespace tarn::slicer {

// Registers the classes of the printer model with the tables that read, write and copy them by
// type tag: the serial interface ("SerialPrinterInterface") and the interface registry entry
// ("Inheritance") among the printer interfaces, and the seven printer command processors of the
// slicing profiles. Call it at start-up, before printers or profiles are read, written or copied;
// calling it again does nothing.
void installPrinterModelTypes();

} // namespace tarn::slicer
