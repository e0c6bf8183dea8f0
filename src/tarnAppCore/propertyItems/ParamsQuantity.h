#pragma once

#include "reflection/EnumNames.h"

namespace tarn::app {

// How many parameters of a feature group a strategy editor shows.
enum class ParamsQuantity : int {
    None = 0,
    Basic = 1,
    Advanced = 2,
    Expert = 3,
};

TARN_ENUM_NAMES(ParamsQuantity,
    {ParamsQuantity::None, "None"},
    {ParamsQuantity::Basic, "Basic"},
    {ParamsQuantity::Advanced, "Advanced"},
    {ParamsQuantity::Expert, "Expert"})

} // namespace tarn::app
