/*
 * Converts through the slicer's unit functions and applies the inverter to their result. The
 * QVariant overloads unpack a T and call the typed ones. The templates are defined here, so other
 * files can use just the types instantiated at the end.
 */
#include "tarnAppCore/propertyItems/UnitConverter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "slicer/parameters/ParameterUnits.h"

namespace tarn::app {

namespace {

// An integer product or quotient that would leave the range of int (the lowest int times -1)
// saturates.
int saturated(std::int64_t value)
{
    // The lowest int times -1 is 2147483648, one above the largest int, and becomes 2147483647.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max()));
}

} // namespace

template <typename T> T UnitConverter<T>::nativeValue(const T& display) const
{
    // Widened before multiplying, since an overflow in int would be undefined.
    if constexpr (std::is_same_v<T, int>)
        return saturated(std::int64_t(slicer::fromUnit(mParameterUnit, display)) * mInverter);
    else
        return slicer::fromUnit(mParameterUnit, display) * mInverter;
}

template <typename T> T UnitConverter<T>::displayValue(const T& native) const
{
    // The lowest int divided by -1 would overflow in int too, hence the 64-bit division.
    if constexpr (std::is_same_v<T, int>)
        return saturated(std::int64_t(slicer::toUnit(mParameterUnit, native)) / mInverter);
    else
        return slicer::toUnit(mParameterUnit, native) / mInverter;
}

template <typename T> T UnitConverter<T>::nativeValue(const QVariant& display) const
{
    return nativeValue(display.value<T>());
}

template <typename T> T UnitConverter<T>::displayValue(const QVariant& native) const
{
    return displayValue(native.value<T>());
}

template class UnitConverter<double>;
template class UnitConverter<float>;
template class UnitConverter<int>;

} // namespace tarn::app
