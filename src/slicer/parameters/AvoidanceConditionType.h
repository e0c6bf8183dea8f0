#pragma once

#include "reflection/EnumNames.h"
#include "slicer/parameters/FlagOperators.h"

namespace tarn::slicer {

// The conditions under which a far-travel definition applies, as a set of bits: whether the travel
// is routed around obstacles and whether it crosses the perimeters.
enum class AvoidanceConditionType : int {
    Avoiding = 1,
    NotAvoiding = 2,
    PerimeterCrossing = 4,
    NotPerimeterCrossing = 8,
    DontCare = 15,
};

TARN_ENUM_NAMES(AvoidanceConditionType,
    {AvoidanceConditionType::Avoiding, "Avoiding"},
    {AvoidanceConditionType::NotAvoiding, "NotAvoiding"},
    {AvoidanceConditionType::PerimeterCrossing, "PerimeterCrossing"},
    {AvoidanceConditionType::NotPerimeterCrossing, "NotPerimeterCrossing"},
    {AvoidanceConditionType::DontCare, "DontCare"})

} // namespace tarn::slicer

template <>
inline constexpr bool tarn::enumFlags::isFlagEnum<tarn::slicer::AvoidanceConditionType> = true;
