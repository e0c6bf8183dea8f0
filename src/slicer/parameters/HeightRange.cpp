#include "slicer/parameters/HeightRange.h"

#include <cstdio>

namespace tarn::slicer {

template <typename T>
std::string HeightRange<T>::to_string() const
{
    // The largest float has 39 digits before the point.
    char text[128];
    std::snprintf(text, sizeof text, "%.4f-%.4f", static_cast<double>(bottom), static_cast<double>(top));
    return text;
}

template struct HeightRange<float>;

} // namespace tarn::slicer
