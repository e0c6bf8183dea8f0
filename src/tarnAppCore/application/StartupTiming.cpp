/*
 * Keeps the process start and two measured durations in atomics, so that code in different places
 * can store a time and the start-up log can read it later; elapsed time comes from a monotonic
 * clock, which changes of the system time do not disturb.
 */
#include "tarnAppCore/application/StartupTiming.h"

#include <atomic>
#include <chrono>

namespace tarn::app::StartupTiming {

namespace {

using Clock = std::chrono::steady_clock;
// Starts with the time of its own initialization, so an elapsed time makes sense even if no start
// was marked.
std::atomic<Clock::rep> gStart{Clock::now().time_since_epoch().count()};
std::atomic<std::int64_t> gSettings{0};
std::atomic<std::int64_t> gQml{0};

} // namespace

void markProcessStart()
{
    gStart = Clock::now().time_since_epoch().count();
}

std::int64_t sinceProcessStart()
{
    const Clock::duration elapsed = Clock::now().time_since_epoch() - Clock::duration(gStart.load());
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void setSettingsMilliseconds(std::int64_t milliseconds)
{
    gSettings = milliseconds;
}

std::int64_t settingsMilliseconds()
{
    return gSettings;
}

void setQmlMilliseconds(std::int64_t milliseconds)
{
    gQml = milliseconds;
}

std::int64_t qmlMilliseconds()
{
    return gQml;
}

} // namespace tarn::app::StartupTiming
