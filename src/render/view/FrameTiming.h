#pragma once

#include <initializer_list>
#include <limits>
#include <span>

namespace tarn::_3d {

// The frame interval when nothing asks for frames: frames are then drawn on demand only.
inline constexpr double kUnpacedFrameIntervalMs = std::numeric_limits<double>::max();

// The frame timer's period for a screen refresh rate in hertz, in whole milliseconds (truncated:
// 144 Hz gives 6). A rate that is 0, negative or not finite counts as 60 Hz.
int frameTimerIntervalMs(double refreshRateHz);

// The interval between animation frames: 1000 / the largest requested rate, or unpaced when
// rendering is paused or no rate is requested. Requested rates that are not finite and positive
// are ignored.
double frameIntervalMs(bool renderingPaused, std::span<const double> requestedFps);

// The milliseconds accumulated towards the next frame once a due frame was scheduled: what is left
// over a whole number of intervals. An unpaced or invalid interval leaves the value as it is.
double reduceElapsedMs(double elapsedMs, double intervalMs);

} // namespace tarn::_3d
