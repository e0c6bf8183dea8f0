#pragma once

#include <limits>

namespace tarn::slicer {

// A real value that is not given.
inline constexpr float notGivenReal = std::numeric_limits<float>::quiet_NaN();
// The largest finite float and its negative stand for an unlimited speed: they pass the
// conversions between millimetres per second and per minute unchanged.
inline constexpr float unlimitedSpeed = std::numeric_limits<float>::max();

inline bool isUnlimitedSpeed(float value)
{
    return value == unlimitedSpeed || value == -unlimitedSpeed;
}

// Millimetres per second to the F of a command (millimetres per minute).
inline float speedToFeed(float speed)
{
    return isUnlimitedSpeed(speed) ? speed : speed * 60.0f;
}

// The F of a command (millimetres per minute) to millimetres per second.
inline float feedToSpeed(float feed)
{
    return isUnlimitedSpeed(feed) ? feed : feed / 60.0f;
}

} // namespace tarn::slicer
