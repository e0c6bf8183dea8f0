#pragma once

#include "reflection/EnumNames.h"

namespace tarn::app {

// What the colours of the objects in the 3D view show. The third name ends with a blank.
enum class ObjectColorDisplayMode : int {
    DesignColors = 0,
    StrategyColors = 1,
    HeadColors = 2,
};

TARN_ENUM_NAMES(ObjectColorDisplayMode,
    {ObjectColorDisplayMode::DesignColors, "Design coloring"},
    {ObjectColorDisplayMode::StrategyColors, "Strategy coloring"},
    {ObjectColorDisplayMode::HeadColors, "Head coloring "})

} // namespace tarn::app
