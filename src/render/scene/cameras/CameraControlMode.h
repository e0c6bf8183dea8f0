#pragma once

#include <cstdint>

#include "reflection/EnumNames.h"

namespace tarn::_3d {

// How the camera control consumes the user's pending orbit and pan: all of it at the next step,
// or through velocities that ease out. The general settings store the user's choice.
enum class CameraControlMode : std::int32_t {
    Direct = 0,
    Smooth = 1,
};

TARN_ENUM_NAMES(CameraControlMode,
    {CameraControlMode::Direct, "Direct"},
    {CameraControlMode::Smooth, "Smooth"})

} // namespace tarn::_3d
