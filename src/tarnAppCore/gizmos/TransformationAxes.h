#pragma once

#include <cstdint>

#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

// The axes a transform gizmo offers for each kind of change. Packed into one 32-bit value it is
// translation in bits 0-7, rotation in bits 8-15 and scaling in bits 16-23.
struct TransformationAxes {
    Axes translationAxes = Axes::X | Axes::Y | Axes::Z;
    Axes rotationAxes = Axes::X | Axes::Y | Axes::Z;
    Axes scalingAxes = Axes::X | Axes::Y | Axes::Z;

    std::uint32_t packed() const
    {
        return std::uint32_t(translationAxes) | (std::uint32_t(rotationAxes) << 8)
               | (std::uint32_t(scalingAxes) << 16);
    }
    static TransformationAxes unpack(std::uint32_t value)
    {
        return {Axes(value & 0xFFu), Axes((value >> 8) & 0xFFu), Axes((value >> 16) & 0xFFu)};
    }
};

// What the centre handle of the general transform gizmo does.
enum class GizmoCenterBehavior : std::int32_t {
    Translate = 0,
    Rotate = 1,
    Scale = 2,
    Hidden = 3,
};

} // namespace tarn::app
