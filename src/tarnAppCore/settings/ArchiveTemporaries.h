#pragma once

#include <chrono>
#include <string>

namespace tarn::app {

// Writing the settings archive leaves a temporary file beside it ("<archive>." and six letters or
// digits, or "<archive>.tmp") that is renamed into place; a save that was killed leaves it behind.
// Removes such files whose last change lies at least minimumAge back (a younger one may belong to a
// save of another running copy of the program); the number removed.
int removeStaleArchiveTemporaries(const std::string& archivePath,
                                  std::chrono::seconds minimumAge = std::chrono::minutes(10));

} // namespace tarn::app
