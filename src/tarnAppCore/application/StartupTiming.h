#pragma once

#include <cstdint>

// How long the parts of a start take, for the log line of the first drawn frame.
namespace tarn::app::StartupTiming {

// Marks the process start (the program entry calls it first).
void markProcessStart();
std::int64_t sinceProcessStart();
void setSettingsMilliseconds(std::int64_t milliseconds);
std::int64_t settingsMilliseconds();
void setQmlMilliseconds(std::int64_t milliseconds);
std::int64_t qmlMilliseconds();

} // namespace tarn::app::StartupTiming
