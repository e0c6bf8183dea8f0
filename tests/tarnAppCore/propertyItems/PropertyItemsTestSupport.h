#pragma once

#include <limits>
#include <string>

#include "reflection/Reflection.h"
#include "tarnAppCore/qmlModels/LogLines.h"

namespace tarn::test {

inline constexpr float Largest = std::numeric_limits<float>::max();

// A reflected object that bound items write through to.
struct Bound {
    float width = 0.4F;
    int count = 3;
    std::string label = "first";
    TARN_PROPERTIES(Bound, TARN_PROP(width), TARN_PROP(count), TARN_PROP(label))
};

// How many error lines hold the text.
inline int errorsHolding(const LogLines& log, const std::string& text)
{
    int count = 0;
    for (const std::string& line : log.lines())
        if (line.rfind("error: ", 0) == 0 && line.find(text) != std::string::npos)
            ++count;
    return count;
}

} // namespace tarn::test
