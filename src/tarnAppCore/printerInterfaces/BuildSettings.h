#pragma once

// Values fixed when the program is built (cmake/TarnPrinterInterfaces.cmake), defined in a
// generated source file.
namespace tarn::app::build {

// The 11-character text the networked printers put before the pass phrase in the inner digest of
// their credentials.
const char* rillDigestPrefix();
// The maker's cloud service address, the destination of a new network upload interface; may be
// empty.
const char* rillCloudAddress();
// The application's title text ("Marlow Pro v<version> <channel label>").
const char* applicationTitle();

} // namespace tarn::app::build
