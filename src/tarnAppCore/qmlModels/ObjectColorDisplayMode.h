#pragma once

#include "reflection/EnumNames.h"

namespace tarn::app {

// What the colours of the objects in the 3D view show. The third name ends with a blank.
enum class ObjectColorDisplayMode : int {
    DesignColoring = 0,
    StrategyColoring = 1,
    HeadColoring = 2,
};

TARN_ENUM_NAMES(ObjectColorDisplayMode,
    {ObjectColorDisplayMode::DesignColoring, "Design coloring"},
    {ObjectColorDisplayMode::StrategyColoring, "Strategy coloring"},
    {ObjectColorDisplayMode::HeadColoring, "Head coloring "})

} // namespace tarn::app
