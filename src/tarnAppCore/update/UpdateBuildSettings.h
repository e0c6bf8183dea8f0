#pragma once

// Values fixed when the program is built (cmake/TarnUpdate.cmake), defined in a generated source.
namespace tarn::app::build {

// The PEM public key that verifies downloaded installers; empty when the build has none.
const char* updatePublicKey();

} // namespace tarn::app::build
