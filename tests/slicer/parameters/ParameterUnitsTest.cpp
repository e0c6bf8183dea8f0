/*
 * Checks the conversions between the slicer's internal values and the values shown for a unit, and
 * the postfix text that goes with a unit. toUnit takes an internal value to the shown one and
 * fromUnit goes back; both are run with float, double and int arguments, because rounding, range
 * ends and truncation differ by type. Numbers outside the enumeration, made by casts such as
 * static_cast<U>(41), pass through the conversions unchanged, while the postfix lookup throws for
 * them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "slicer/parameters/ParameterUnits.h"

namespace tarn::slicer::test {

namespace {

using U = SlicerParameterUnit;

} // namespace

TEST(ParameterUnits, FloatConversionsBothWays)
{
    struct Case {
        U unit;
        float internal;
        float shown;
    };
    // A row is checked in both directions, so its two numbers must convert into each other within
    // the few float steps that EXPECT_FLOAT_EQ allows. Fahrenheit has a factor and an offset (100
    // becomes 180 + 32 = 212), FahrenheitPerSec only the factor (10 becomes 18), since a rate has
    // no zero point to shift.
    const Case cases[] = {
        {U::micron, 0.4f, 400.0f},  {U::percent, 0.5f, 50.0f},    {U::min, 90.0f, 1.5f},     {U::mmPerMin, 50.0f, 3000.0f},
        {U::inch, 25.4f, 1.0f},     {U::foot, 304.8f, 1.0f},      {U::mPerSec2, 2500.0f, 2.5f}, {U::cm3, 1500.0f, 1.5f},
        {U::meter2, 2.0e6f, 2.0f},  {U::hour, 5400.0f, 1.5f},     {U::pound, 453.59237f, 1.0f}, {U::dollar, 12.5f, 12.5f},
        {U::Fahrenheit, 100.0f, 212.0f}, {U::FahrenheitPerSec, 10.0f, 18.0f}, {U::None, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(toUnit(c.unit, c.internal), c.shown) << static_cast<int>(c.unit);
        EXPECT_FLOAT_EQ(fromUnit(c.unit, c.shown), c.internal) << static_cast<int>(c.unit);
    }
    // The degree constants are rounded to float and multiplied in float.
    EXPECT_EQ(toUnit(U::degree, 1.0f), 57.29578f);
    EXPECT_EQ(fromUnit(U::degree, 1.0f), 0.017453292f);
    EXPECT_DOUBLE_EQ(toUnit(U::ounce, 28.3495231648), 1.0);
    // Double arguments must be converted in double precision: a constant rounded to float would
    // miss pi after about seven digits.
    EXPECT_DOUBLE_EQ(fromUnit(U::degree, 180.0), 3.141592653589793);
}

TEST(ParameterUnits, OpenEndsAndUnknownUnitsPassUnchanged)
{
    constexpr float largest = std::numeric_limits<float>::max();
    // The ends of a type's range come back unscaled, even for a unit with a factor such as micron,
    // where the multiplication would overflow.
    for (U unit : {U::micron, U::percent, U::meter3, U::Fahrenheit, U::degree, static_cast<U>(41), static_cast<U>(-1)}) {
        EXPECT_EQ(toUnit(unit, largest), largest);
        EXPECT_EQ(toUnit(unit, -largest), -largest);
        EXPECT_EQ(fromUnit(unit, largest), largest);
        EXPECT_EQ(toUnit(unit, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
        EXPECT_EQ(toUnit(unit, std::numeric_limits<double>::lowest()), std::numeric_limits<double>::lowest());
    }
    EXPECT_EQ(toUnit(static_cast<U>(41), 2.5f), 2.5f);
    EXPECT_EQ(fromUnit(static_cast<U>(41), 2.5f), 2.5f);
    // A finite value does not turn infinite.
    EXPECT_EQ(toUnit(U::micron, 1.0e36f), largest);
    // 1.0e36 times 1000 lies beyond the float maximum of about 3.4e38, so the result stops at the
    // largest finite value and keeps its sign.
    EXPECT_EQ(toUnit(U::micron, -1.0e36f), -largest);
}

TEST(ParameterUnits, IntegerConversionsCutTowardZero)
{
    EXPECT_EQ(toUnit(U::cm, 15), 1);
    // -1.5 becomes -1; rounding down would give -2.
    EXPECT_EQ(toUnit(U::cm, -15), -1);
    EXPECT_EQ(fromUnit(U::micron, 1999), 1);
    // 50 percent is 0.5 internally, which an int cannot hold, so the whole value is lost.
    EXPECT_EQ(fromUnit(U::percent, 50), 0);
    EXPECT_EQ(toUnit(U::degree, 1), 57);
    EXPECT_EQ(fromUnit(U::cm, 3), 30);
    // 100 / 25.4 is about 3.94 and is cut to 3, not rounded to 4.
    EXPECT_EQ(toUnit(U::inch, 100), 3);
    EXPECT_EQ(toUnit(U::Fahrenheit, 100), 212);
    // Results beyond int saturate.
    EXPECT_EQ(toUnit(U::micron, 3000000), std::numeric_limits<int>::max());
    EXPECT_EQ(toUnit(U::micron, -3000000), std::numeric_limits<int>::min());
}

// Each unit reads as its symbol, in plain text as in rich text: no character entity, no markup.
TEST(ParameterUnits, PostfixesAreSymbolsInPlainCharacters)
{
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::None), "");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::micron), "\u00b5m");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::mm2), "mm\u00b2");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::cm3), "cm\u00b3");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::mmPerSec2), "mm/s\u00b2");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::degree), "\u00b0");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::radian), "rad");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::Celsius), "\u00b0C");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::CelsiusPerSec), "\u00b0C/s");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::Fahrenheit), "\u00b0F");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::euro), "EUR");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::inch), "\"");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::ounce), "oz");
    EXPECT_EQ(SlicerParameterUnitToPostfix(U::FahrenheitPerSec), "\u00b0F/s");
    for (int value = 0; value <= 40; ++value) {
        const std::string postfix = SlicerParameterUnitToPostfix(static_cast<U>(value));
        EXPECT_EQ(postfix.find_first_of("&<>;"), std::string::npos) << "unit " << value << ": " << postfix;
    }
    for (U unit : {static_cast<U>(41), static_cast<U>(-1)}) {
        // The lookup throws a C string and not a std::exception, so the handler has to name const
        // char*. FAIL covers the case that it returns normally.
        try {
            SlicerParameterUnitToPostfix(unit);
            FAIL() << "no postfix for " << static_cast<int>(unit);
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown Slicer parameter Type");
        }
    }
}

} // namespace tarn::slicer::test
