#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// When a travel rule applies: always, never, or below or above a threshold.
enum class TravelConditionType : int {
    Always = 0,
    ShorterThanThreshold = 1,
    LongerThanThreshold = 2,
    Never = 3,
};

TARN_ENUM_NAMES(TravelConditionType,
    {TravelConditionType::Always, "Always"},
    {TravelConditionType::ShorterThanThreshold, "ShorterThanThreshold"},
    {TravelConditionType::LongerThanThreshold, "LongerThanThreshold"},
    {TravelConditionType::Never, "Never"})

} // namespace tarn::slicer
