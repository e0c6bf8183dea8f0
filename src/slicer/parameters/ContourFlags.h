#pragma once

#include "reflection/EnumNames.h"
#include "slicer/parameters/FlagOperators.h"

namespace tarn::slicer {

// Positions within a layer, as a set of bits: where the meshes are cut, and at which cut open
// slice paths are kept.
enum class ContourFlags : int {
    None = 0,
    Top = 1,
    Middle = 2,
    Bottom = 4,
    All = 7,
};

TARN_ENUM_NAMES(ContourFlags,
    {ContourFlags::All, "All"},
    {ContourFlags::Bottom, "Bottom"},
    {ContourFlags::Top, "Top"},
    {ContourFlags::Middle, "Middle"},
    {ContourFlags::None, "None"})

} // namespace tarn::slicer

template <>
inline constexpr bool tarn::enumFlags::isFlagEnum<tarn::slicer::ContourFlags> = true;
