#pragma once

#include <string>

namespace tarn::app::ZipEncryption {

// The password of project files: the SHA-512 digest (64 raw bytes) of a fixed text, a build setting
// (cmake/TarnZipPasswords.cmake). Obfuscation only: it keeps casual readers out of the entries and
// is never logged. The build refuses a text whose digest holds a zero byte, since the zip layer
// takes passwords as C strings.
extern const std::string ZipPassword;

// The password of the settings archive and of settings packs, made the same way from a text of its
// own.
extern const std::string SettingsZipPassword;

// The SHA-512 digest of the text as raw bytes.
std::string passwordFromText(const std::string& text);

} // namespace tarn::app::ZipEncryption
