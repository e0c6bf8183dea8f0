#pragma once

#include <cstdint>

#include "reflection/EnumNames.h"

namespace tarn::app {

// How the camera follows the user's input: at once, or eased.
enum class CameraControlMode : std::int32_t {
    Direct = 0,
    Smooth = 1,
};

TARN_ENUM_NAMES(CameraControlMode,
    {CameraControlMode::Direct, "Direct"},
    {CameraControlMode::Smooth, "Smooth"})

} // namespace tarn::app
