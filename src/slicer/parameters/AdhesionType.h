#pragma once

#include "reflection/EnumNames.h"

namespace tarn::slicer {

// The first-layer adhesion aid an easy strategy asks for.
enum class AdhesionType : int {
    None = 0,
    Brim = 1,
    Skirt = 2,
    Raft = 3,
};

TARN_ENUM_NAMES(AdhesionType,
    {AdhesionType::None, "None"},
    {AdhesionType::Skirt, "Skirt"},
    {AdhesionType::Brim, "Brim"},
    {AdhesionType::Raft, "Raft"})

} // namespace tarn::slicer
