#pragma once

namespace tarn::app::build {

// The fixed texts the zip passwords are made from (build settings, see cmake/TarnZipPasswords.cmake).
const char* projectZipPasswordText();
const char* settingsZipPasswordText();

} // namespace tarn::app::build
