#pragma once

namespace tarn::app {

// Registers the application's printer interface kinds with the printers' tables, after those of
// the G-code export (installGCodeTypes): "CommandLinePrinterInterface", "ArdentPrinterInterface"
// and "RillPrinterInterface". Call it at start-up, before printers are read, written or copied;
// calling it again does nothing.
void installPrinterInterfaceTypes();

} // namespace tarn::app
