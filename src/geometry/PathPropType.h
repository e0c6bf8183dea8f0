#pragma once

#include <cstdint>

#include "geometry/EnumFlags.h"

namespace tarn::slicer {

// The per-point properties a path can carry, one bit each. Position is held by every path. The
// bits 4096 to 16384 name no built-in property; containers may still hold vectors under them.
enum class PathPropType : std::uint32_t {
    None = 0,
    Position = 1,          // glm::vec2
    Color = 2,             // glm::vec4
    Height = 4,            // float
    OffsetCache = 8,       // OffsetCache<float>
    LaneChangerCache = 16, // LaneChangerCache<float>
    Parent = 32,           // SegmentHandle<float>: the point of another path this one derives from
    Radius = 64,           // float
    Status = 128,          // std::uint64_t
    Thickness = 256,       // float
    Width = 512,           // float
    SegmentLength = 1024,  // float, of the segment that ends at the point
    SegmentWidth = 2048,   // float, of the segment that ends at the point
};

// Number of built-in properties (bit numbers 0 to 11) and of bit numbers a path ever looks at.
inline constexpr int pathPropBuiltInCount = 12;
inline constexpr int pathPropBitCount = 15;

constexpr PathPropType pathPropFromBit(int bitNumber)
{
    return static_cast<PathPropType>(std::uint32_t{1} << bitNumber);
}

using enumFlags::hasAll;
using enumFlags::hasAny;
using enumFlags::operator&;
using enumFlags::operator|;
using enumFlags::operator^;
using enumFlags::operator~;
using enumFlags::operator&=;
using enumFlags::operator|=;

} // namespace tarn::slicer

template <>
inline constexpr bool tarn::enumFlags::isFlagEnum<tarn::slicer::PathPropType> = true;
