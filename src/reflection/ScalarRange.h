#pragma once

#include "reflection/Property.h"

namespace tarn {

// A minimum and maximum pair; nothing checks that min does not exceed max.
template <typename T>
struct ScalarRange {
    T min{};
    T max{};

    friend bool operator==(const ScalarRange& a, const ScalarRange& b) { return a.min == b.min && a.max == b.max; }

    TARN_PROPERTIES(ScalarRange,
        TARN_PROP(min),
        TARN_PROP(max))
};

} // namespace tarn
