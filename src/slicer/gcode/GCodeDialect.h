#pragma once

#include <cstdint>

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// The program whose comments a G-code file carries, recognised by the banner in its leading
// comment lines. MarlowPro is this program's own comment dialect, the one its writer produces.
enum class GCodeDialect : std::uint32_t {
    Basic = 0,
    MarlowPro = 1,
    MarlowClassic = 2,
    Cura = 3,
    Simplify3D = 4,
    Slic3r = 5,
    PrusaSlicer = 6,
    IdeaMaker = 7,
};

TARN_ENUM_NAMES(GCodeDialect,
    {GCodeDialect::Basic, "Basic"},
    {GCodeDialect::MarlowPro, "MarlowPro"},
    {GCodeDialect::MarlowClassic, "MarlowClassic"},
    {GCodeDialect::Cura, "Cura"},
    {GCodeDialect::Simplify3D, "Simplify3D"},
    {GCodeDialect::Slic3r, "Slic3r"},
    {GCodeDialect::PrusaSlicer, "PrusaSlicer"},
    {GCodeDialect::IdeaMaker, "IdeaMaker"})

inline constexpr std::size_t gcodeDialectCount = 8;

} // namespace tarn::slicer
