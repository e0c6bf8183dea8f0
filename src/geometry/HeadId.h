#pragma once

#include <cstdint>

namespace tarn::slicer {

// The print head a path belongs to: 0, 1, ... a head index of the printer, or one of the special
// values below.
struct HeadId {
    using Type = std::int32_t;
    // No head chosen yet: the path takes the head of what was printed before it.
    static constexpr Type None = -1;
    // Printed by several heads together.
    static constexpr Type MultiHead = -2;
};

} // namespace tarn::slicer
