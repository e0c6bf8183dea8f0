/*
 * Works out frame pacing from plain numbers and keeps no state between calls.
 */
#include "render/view/FrameTiming.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarn::_3d {

int frameTimerIntervalMs(double refreshRateHz)
{
    if (!std::isfinite(refreshRateHz) || refreshRateHz <= 0.0)
        refreshRateHz = 60.0;
    const double ms = 1000.0 / refreshRateHz;
    // The clamp comes before the cast, because converting a double beyond the range of int is
    // undefined.
    return static_cast<int>(std::min(ms, double(INT_MAX)));
}

double frameIntervalMs(bool renderingPaused, std::span<const double> requestedFps)
{
    if (renderingPaused)
        return kUnpacedFrameIntervalMs;
    double fastest = 0.0;
    for (const double fps : requestedFps) {
        if (std::isfinite(fps) && fps > fastest)
            fastest = fps;
    }
    if (fastest <= 0.0)
        return kUnpacedFrameIntervalMs;
    return 1000.0 / fastest;
}

double reduceElapsedMs(double elapsedMs, double intervalMs)
{
    if (!std::isfinite(intervalMs) || intervalMs <= 0.0 || intervalMs == kUnpacedFrameIntervalMs)
        return elapsedMs;
    if (!(elapsedMs >= intervalMs))
        return elapsedMs;
    // Missed intervals are dropped, not made up for: 50 ms at an interval of 20 ms leaves 10 ms.
    return std::fmod(elapsedMs, intervalMs);
}

} // namespace tarn::_3d
