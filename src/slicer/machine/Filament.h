#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "reflection/ScalarRange.h"
#include "slicer/machine/MachineComponent.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// One spool of filament: diameter, colour, masses and density, the temperature windows of nozzle,
// bed and heated chamber, the nozzle diameters it suits, its price, a flow multiplier and two
// extrusion factors. Lengths are in millimetres, masses in grams, density in grams per cubic
// centimetre.
//
// The calculations are single-precision in the order written below. Where a value would make one
// divide by zero or take the root of a negative number (a zero diameter or density, an empty spool,
// an inverted or undefined temperature range, a zero nozzle or extrusion factor) they throw
// std::domain_error naming the value instead of answering infinity or NaN.
template <typename T>
class Filament : public MachineComponent {
public:
    // pi / 4 as a float, used in every cross-section.
    static constexpr T quarterPi = T(0.7853982);

    // Default and product constructors (manufacturer, material, product name) of the base, with the
    // defaults below.
    using MachineComponent::MachineComponent;

    // Cross-section in square millimetres: diameter * diameter * quarterPi.
    T area() const;
    // Filament length of a full spool and of what is left on it.
    T originalLength() const;
    T actualLength() const;
    // Price of one millimetre of filament.
    T priceFactor() const;
    // Mass of one millimetre of filament in grams.
    T densityFactor() const;
    // Filament length that a volume (or the product of three lengths) consumes; the adjusted forms
    // are multiplied by flowRate.
    T extrusionLength(const T& volume) const;
    T extrusionLength(const T& a, const T& b, const T& c) const;
    T adjustedExtrusionLength(const T& volume) const;
    T adjustedExtrusionLength(const T& a, const T& b, const T& c) const;
    // The extrusion factor at a temperature: extrusionFactorAtMinTemp at and below the range's
    // minimum, extrusionFactorAtMaxTemp at and above its maximum, linear in between; the minimum's
    // factor when the range is narrower than 2^-23.
    T extrusionFactorAtTemp(T temperature) const;
    // The motor torque that an extrusion speed needs with a nozzle at a temperature, and its inverse.
    T torqueNeedForExtrsuionSpeed(T speed, T nozzleDiameter, T temperature) const;
    T extrsuionSpeedAtTorque(T torque, T nozzleDiameter, T temperature) const;

    T diameter = T(1.75);
    std::string colorCode = "White";
    glm::vec<3, T> color{T(1), T(1), T(1)};
    T originalMass = T(1000);
    T actualMass = T(1000);
    T density = T(1);
    ScalarRange<T> temperatureRange{T(180), T(220)};
    T standByTemperature = T(175);
    bool useStandByTemperature = false;
    ScalarRange<T> bedTemperatureRange{T(40), T(80)};
    ScalarRange<T> heatedChamberTemperatureRange{T(40), T(80)};
    ScalarRange<T> compatibleNozzleDiameterRange{T(0.25), T(1.2)};
    T price = T(10);
    T flowRate = T(1);
    T extrusionFactorAtMinTemp = T(100);
    T extrusionFactorAtMaxTemp = T(200);

    TARN_PROPERTIES_WITH_BASE(Filament, MachineComponent,
        TARN_PROP(diameter),
        TARN_PROP(colorCode),
        TARN_PROP(color),
        TARN_PROP(originalMass),
        TARN_PROP(actualMass),
        TARN_PROP(density),
        TARN_PROP(temperatureRange),
        TARN_PROP(standByTemperature),
        TARN_PROP(useStandByTemperature),
        TARN_PROP(bedTemperatureRange),
        TARN_PROP(heatedChamberTemperatureRange),
        TARN_PROP(compatibleNozzleDiameterRange),
        TARN_PROP(price),
        TARN_PROP(flowRate),
        TARN_PROP(extrusionFactorAtMinTemp),
        TARN_PROP(extrusionFactorAtMaxTemp))

private:
    // The cross-section, which must not be zero for the lengths.
    T divisorArea() const;
    // The spool length of a mass.
    T lengthOfMass(T mass) const;
};

// Maximum minus minimum, NaN when the minimum exceeds the maximum.
template <typename T>
T rangeSpan(const ScalarRange<T>& range);
// The mean of both ends, NaN when the minimum exceeds the maximum.
template <typename T>
T rangeCentre(const ScalarRange<T>& range);

extern template class Filament<float>;
extern template float rangeSpan<float>(const ScalarRange<float>&);
extern template float rangeCentre<float>(const ScalarRange<float>&);

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::Filament<float>)
