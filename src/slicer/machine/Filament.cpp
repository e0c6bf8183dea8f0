#include "slicer/machine/Filament.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tarn::slicer {

namespace {

template <typename T>
[[noreturn]] void filamentDomainError(const std::string& what, T value)
{
    throw std::domain_error("Filament: " + what + " (" + std::to_string(value) + ")");
}

// A unit conversion leaves the largest finite value (either sign) as it is.
template <typename T>
bool filamentIsLargest(T value)
{
    return value == std::numeric_limits<T>::max() || value == -std::numeric_limits<T>::max();
}

} // namespace

template <typename T>
T rangeSpan(const ScalarRange<T>& range)
{
    return range.min <= range.max ? range.max - range.min : std::numeric_limits<T>::quiet_NaN();
}

template <typename T>
T rangeCentre(const ScalarRange<T>& range)
{
    return range.min <= range.max ? (range.max + range.min) * T(0.5) : std::numeric_limits<T>::quiet_NaN();
}

template <typename T>
T Filament<T>::area() const
{
    return diameter * diameter * quarterPi;
}

template <typename T>
T Filament<T>::divisorArea() const
{
    const T a = area();
    if (a == T(0))
        filamentDomainError("the diameter gives no cross-section", diameter);
    return a;
}

template <typename T>
T Filament<T>::lengthOfMass(T mass) const
{
    if (density == T(0))
        filamentDomainError("the density must not be zero to turn a mass into a length", density);
    const T volume = mass / density;
    const T a = divisorArea();
    const T areaCm2 = a == std::numeric_limits<T>::max() ? a : a / T(100);
    const T lengthCm = volume / areaCm2;
    return filamentIsLargest(lengthCm) ? lengthCm : T(10) * lengthCm;
}

template <typename T>
T Filament<T>::originalLength() const
{
    return lengthOfMass(originalMass);
}

template <typename T>
T Filament<T>::actualLength() const
{
    return lengthOfMass(actualMass);
}

template <typename T>
T Filament<T>::priceFactor() const
{
    const T length = originalLength();
    if (length == T(0))
        filamentDomainError("a spool without mass has no price per length", originalMass);
    return price / length;
}

template <typename T>
T Filament<T>::densityFactor() const
{
    const T gramsPerMm3 = filamentIsLargest(density) ? density : density / T(1000);
    return area() * gramsPerMm3;
}

template <typename T>
T Filament<T>::extrusionLength(const T& volume) const
{
    return volume / divisorArea();
}

template <typename T>
T Filament<T>::extrusionLength(const T& a, const T& b, const T& c) const
{
    return (a * b * c) / divisorArea();
}

template <typename T>
T Filament<T>::adjustedExtrusionLength(const T& volume) const
{
    return extrusionLength(volume) * flowRate;
}

template <typename T>
T Filament<T>::adjustedExtrusionLength(const T& a, const T& b, const T& c) const
{
    return extrusionLength(a, b, c) * flowRate;
}

template <typename T>
T Filament<T>::extrusionFactorAtTemp(T temperature) const
{
    const T span = rangeSpan(temperatureRange);
    if (std::isnan(span))
        filamentDomainError("the temperature range is inverted or undefined, minimum", temperatureRange.min);
    if (span < std::numeric_limits<T>::epsilon())
        return extrusionFactorAtMinTemp;
    if (std::isnan(temperature))
        filamentDomainError("no extrusion factor at an undefined temperature", temperature);
    T t = (temperature - temperatureRange.min) / span;
    if (T(0) > t)
        t = T(0);
    if (T(1) < t)
        t = T(1);
    return t * extrusionFactorAtMaxTemp + (T(1) - t) * extrusionFactorAtMinTemp;
}

template <typename T>
T Filament<T>::torqueNeedForExtrsuionSpeed(T speed, T nozzleDiameter, T temperature) const
{
    const T factor = extrusionFactorAtTemp(temperature);
    const T nozzleArea = nozzleDiameter * nozzleDiameter * quarterPi;
    const T divisor = factor * nozzleArea;
    if (divisor == T(0))
        filamentDomainError("the nozzle diameter and the extrusion factor must not be zero, nozzle", nozzleDiameter);
    const T root = (speed * area()) / divisor;
    return root * root;
}

template <typename T>
T Filament<T>::extrsuionSpeedAtTorque(T torque, T nozzleDiameter, T temperature) const
{
    if (torque < T(0))
        filamentDomainError("a negative torque gives no extrusion speed", torque);
    const T factor = extrusionFactorAtTemp(temperature);
    const T nozzleArea = nozzleDiameter * nozzleDiameter * quarterPi;
    return (nozzleArea * factor * std::sqrt(torque)) / divisorArea();
}

template class Filament<float>;
template float rangeSpan<float>(const ScalarRange<float>&);
template float rangeCentre<float>(const ScalarRange<float>&);

} // namespace tarn::slicer
