/*
 * Converts parameter values between internal and display units through a table with one row per
 * unit, holding the operation, its constant and the symbol. Both public directions go through
 * convertUnit, which returns open-end markers and unknown units untouched, picks integer, float or
 * double arithmetic by value type and row, and saturates overflow. The direction is a flag, so one
 * row serves a conversion and its inverse. The postfix lookup reads the same table but throws for
 * an unknown unit.
 */
#include "slicer/parameters/ParameterUnits.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarn::slicer {

namespace {

// Named for the direction from internal to display unit; convertUnitValue derives the inverse.
// FahrenheitRate leaves out the offset of 32, because a rate is a temperature difference.
enum class UnitOperation { Same, Multiply, Divide, Degree, Fahrenheit, FahrenheitRate };

struct UnitConversion {
    // The helpers and the table fill these members by position, so reordering them changes the
    // meaning of every row.
    UnitOperation operation = UnitOperation::Same;
    // The constant of Multiply and Divide.
    double factor = 1.0;
    // A whole constant: int values are converted in integers.
    bool whole = false;
    // float values are converted in double and rounded.
    bool doubleForFloat = false;
    const char* postfix = "";
};

constexpr UnitConversion unitSame(const char* postfix)
{
    return {UnitOperation::Same, 1.0, true, false, postfix};
}
constexpr UnitConversion unitTimes(double factor, const char* postfix)
{
    return {UnitOperation::Multiply, factor, true, false, postfix};
}
// A factor that is not whole, such as 25.4, must pass false: this keeps int values out of the
// integer path, where the factor would be cut to 25, and makes float values convert in double.
constexpr UnitConversion unitOver(double factor, const char* postfix, bool whole = true)
{
    return {UnitOperation::Divide, factor, whole, !whole, postfix};
}

// Indexed by the unit's value.
constexpr std::array<UnitConversion, 41> unitConversions{{
    unitSame(""),                                                    // None
    unitTimes(1000.0, "\u00b5m"),                                    // micron
    unitSame("mm"),                                                  // mm
    unitOver(10.0, "cm"),                                            // cm
    unitOver(100.0, "dm"),                                           // dm
    unitOver(1000.0, "m"),                                           // meter
    unitSame("mm\u00b2"),                                            // mm2
    unitOver(100.0, "cm\u00b2"),                                     // cm2
    unitOver(10000.0, "dm\u00b2"),                                   // dm2
    unitOver(1000000.0, "m\u00b2"),                                  // meter2
    unitSame("mm\u00b3"),                                            // mm3
    unitOver(1000.0, "cm\u00b3"),                                    // cm3
    unitOver(1000000.0, "dm\u00b3"),                                 // dm3
    unitOver(1000000000.0, "m\u00b3"),                               // meter3
    unitTimes(1000.0, "ms"),                                         // milisec
    unitSame("s"),                                                   // sec
    unitOver(60.0, "min"),                                           // min
    unitOver(3600.0, "h"),                                           // hour
    {UnitOperation::Degree, 1.0, false, false, "\u00b0"},            // degree
    unitSame("rad"),                                                 // radian
    unitTimes(100.0, "%"),                                           // percent
    unitSame("mm/s"),                                                // mmPerSec
    unitTimes(60.0, "mm/min"),                                       // mmPerMin
    unitOver(1000.0, "m/s"),                                         // mPerSec
    unitSame("1/s"),                                                 // NPerSec
    unitTimes(60.0, "1/min"),                                        // NPerMin
    unitSame("mm/s\u00b2"),                                          // mmPerSec2
    unitOver(1000.0, "m/s\u00b2"),                                   // mPerSec2
    unitSame("g"),                                                   // gramm
    unitSame("g/cm\u00b3"),                                          // grammPer_cm3
    unitOver(1000.0, "g/mm\u00b3"),                                  // grammPer_mm3
    unitSame("\u00b0C"),                                             // Celsius
    unitSame("\u00b0C/s"),                                           // CelsiusPerSec
    unitSame("$"),                                                   // dollar
    unitSame("EUR"),                                                 // euro
    unitOver(25.4, "\"", false),                                     // inch
    unitOver(304.8, "'", false),                                     // foot
    unitOver(28.3495231648, "oz", false),                            // ounce
    unitOver(453.59237, "lb", false),                                // pound
    {UnitOperation::Fahrenheit, 1.8, false, false, "\u00b0F"},       // Fahrenheit
    {UnitOperation::FahrenheitRate, 1.8, false, false, "\u00b0F/s"}, // FahrenheitPerSec
}};

constexpr double unitDegreesPerRadian = 57.29577951308232;
constexpr double unitRadiansPerDegree = 0.017453292519943295;

// The conversion of the unit, or null for a unit outside the table.
const UnitConversion* unitConversionOf(SlicerParameterUnit unit)
{
    const auto index = static_cast<int>(unit);
    // The signed check comes before the cast to size_t, which would turn a negative value into a
    // huge index.
    if (index < 0 || index >= static_cast<int>(unitConversions.size()))
        return nullptr;
    return &unitConversions[static_cast<std::size_t>(index)];
}

// The operation (toDisplay) or its inverse in the arithmetic of F.
template <typename F>
F convertUnitValue(const UnitConversion& conversion, F value, bool toDisplay)
{
    const auto factor = static_cast<F>(conversion.factor);
    switch (conversion.operation) {
    case UnitOperation::Same: return value;
    case UnitOperation::Multiply: return toDisplay ? value * factor : value / factor;
    case UnitOperation::Divide: return toDisplay ? value / factor : value * factor;
    case UnitOperation::Degree:
        return value * static_cast<F>(toDisplay ? unitDegreesPerRadian : unitRadiansPerDegree);
    // The offset is added after scaling and removed before unscaling: 200 °C gives 200 * 1.8 + 32
    // = 392, and (392 - 32) / 1.8 gives 200 again.
    case UnitOperation::Fahrenheit:
        return toDisplay ? value * factor + F(32) : (value - F(32)) / factor;
    case UnitOperation::FahrenheitRate: return toDisplay ? value * factor : value / factor;
    }
    return value;
}

// A finite value must not turn infinite: it saturates at the largest finite value.
template <typename F>
F saturateUnitOverflow(F value, F result)
{
    // Only an overflow caused by the conversion is capped; an infinite input stays infinite and
    // NaN passes through. As float, 1e38 mm in micron would be 1e41, so the largest float is
    // returned.
    if (std::isfinite(value) && std::isinf(result))
        return result > F(0) ? std::numeric_limits<F>::max() : std::numeric_limits<F>::lowest();
    return result;
}

int saturateUnitToInt(double value)
{
    // These tests must precede the cast, since converting NaN or an out-of-range double to int is
    // undefined behaviour. Both int limits are exact in double, so the comparisons lose nothing.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value); // cuts toward zero
}

template <typename T>
T convertUnit(SlicerParameterUnit unit, T value, bool toDisplay)
{
    // Tested before any arithmetic, so that a marker keeps its exact value in both directions and
    // is still recognised after a round trip; scaling could turn it into an ordinary number.
    if (value == std::numeric_limits<T>::max() || value == std::numeric_limits<T>::lowest())
        return value;
    const UnitConversion* conversion = unitConversionOf(unit);
    if (conversion == nullptr || unit == SlicerParameterUnit::None)
        return value;
    if constexpr (std::is_same_v<T, int>) {
        // True when this direction multiplies: Multiply towards display, Divide back from it. With
        // cm, 25 becomes 25 / 10 = 2 towards display, and 2 * 10 = 20 on the way back, so an int
        // round trip can lose the remainder.
        const bool multiplies = (conversion->operation == UnitOperation::Multiply) == toDisplay;
        if (conversion->whole && conversion->operation != UnitOperation::Same) {
            const auto factor = static_cast<std::int64_t>(conversion->factor);
            // 64 bits hold every product: the largest factor in the table is 1000000000, and times
            // an int it stays near 2.1e18, below the limit of about 9.2e18. Results within the
            // range of int are exact in the double used for saturating.
            const std::int64_t result = multiplies ? std::int64_t{value} * factor : std::int64_t{value} / factor;
            return saturateUnitToInt(static_cast<double>(result));
        }
        // Same, Degree, both Fahrenheit operations and fractional factors come here. Every int is
        // exact in double, so Same gives the value back unchanged.
        return saturateUnitToInt(convertUnitValue<double>(*conversion, value, toDisplay));
    } else if constexpr (std::is_same_v<T, float>) {
        const float result = conversion->doubleForFloat
                                 ? static_cast<float>(convertUnitValue<double>(*conversion, value, toDisplay))
                                 : convertUnitValue<float>(*conversion, value, toDisplay);
        return saturateUnitOverflow(value, result);
    } else {
        return saturateUnitOverflow(value, convertUnitValue<double>(*conversion, value, toDisplay));
    }
}

} // namespace

template <typename T>
T toUnit(const SlicerParameterUnit& unit, const T& value)
{
    return convertUnit<T>(unit, value, true);
}

template <typename T>
T fromUnit(const SlicerParameterUnit& unit, const T& value)
{
    return convertUnit<T>(unit, value, false);
}

// The template bodies are defined here and not in the header, so callers link against these
// instantiations; a further value type needs its own lines here and in the header.
template float toUnit<float>(const SlicerParameterUnit&, const float&);
template double toUnit<double>(const SlicerParameterUnit&, const double&);
template int toUnit<int>(const SlicerParameterUnit&, const int&);
template float fromUnit<float>(const SlicerParameterUnit&, const float&);
template double fromUnit<double>(const SlicerParameterUnit&, const double&);
template int fromUnit<int>(const SlicerParameterUnit&, const int&);

std::string SlicerParameterUnitToPostfix(const SlicerParameterUnit& unit)
{
    const UnitConversion* conversion = unitConversionOf(unit);
    if (conversion == nullptr)
        throw "Unknown Slicer parameter Type"; // a bare C string, as callers catch it
    return conversion->postfix;
}

} // namespace tarn::slicer
