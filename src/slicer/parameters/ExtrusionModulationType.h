#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// How a segment narrower or wider than the nominal extrusion width is printed: ExtrusionRate keeps
// the speed (the extrusion rate follows the width), Speed scales the speed by nominal width over
// segment width.
enum class ExtrusionModulationType : int {
    ExtrusionRate = 0,
    Speed = 1,
};

TARN_ENUM_NAMES(ExtrusionModulationType,
    {ExtrusionModulationType::ExtrusionRate, "ExtrusionRate"},
    {ExtrusionModulationType::Speed, "Speed"})

} // namespace tarn::slicer
