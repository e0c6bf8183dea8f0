/*
 * Turns a parameter value into display text, with the class of the format entry choosing the way.
 * A numeric format sends the value through formatNumbers, which tries the number types one after
 * another and writes all but integers through one NumberWriter, so that both ends of a range and
 * the parts of a vector share sign and decimals. Other formats handle bool and text.
 */
#include "tarnAppCore/dictionary/ValueFormatting.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Assert.h"
#include "reflection/ScalarRange.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/dictionary/NumericBindingPresentationData.h"

namespace tarn::app {

namespace {

// More digits than a float holds say nothing; a file may ask for anything.
constexpr int MaxDecimals = 9;

struct NumberWriter {
    float sign;
    int decimals;

    // With sign -1 and two decimals, 1.5 becomes "-1.50".
    std::string operator()(float number) const { return fmt::format("{:.{}f}", sign * number, decimals); }
};

std::string formatNumbers(const heterogenous_value& value, const NumericBindingPresentationData& format)
{
    const float sign = format.inverted ? -1.0f : 1.0f;
    const NumberWriter write{sign, std::clamp(format.decimalPlaces, 0, MaxDecimals)};
    if (const int* number = value.get<int>()) {
        // Through single precision as the editors hold it, kept inside the integers.
        const float shown = std::clamp(sign * static_cast<float>(*number), -2147483520.0f, 2147483520.0f);
        // The largest int, 2147483647, becomes 2147483648 in single precision, which no int can
        // hold; the clamp brings it to 2147483520, the next float below, and the cast stays
        // defined.
        return std::to_string(static_cast<int>(shown));
    }
    if (const float* number = value.get<float>())
        return write(*number);
    if (const auto* vector = value.get<glm::vec2>())
        return write(vector->x) + " x " + write(vector->y);
    if (const auto* vector = value.get<glm::vec3>())
        return write(vector->x) + " x " + write(vector->y) + " x " + write(vector->z);
    if (const auto* range = value.get<ScalarRange<float>>())
        return write(range->min) + " .. " + write(range->max);
    reportAssertion("false", "Unhandled numeric type in property text formatting");
    return {};
}

} // namespace

std::string formatPresentationValue(const heterogenous_value& value, const BindingPresentationData& format)
{
    // The format's class is asked before the value's type: a bool under a numeric format does not
    // read "Yes" but ends in the assertion of formatNumbers.
    if (const auto* numeric = dynamic_cast<const NumericBindingPresentationData*>(&format))
        return formatNumbers(value, *numeric) + " " + slicer::SlicerParameterUnitToPostfix(numeric->parameterUnit);
    if (const bool* flag = value.get<bool>())
        return *flag ? "Yes" : "No";
    if (const auto* text = value.get<std::string>())
        return *text;
    reportAssertion("false", "Unhandled type in property text formatting");
    return {};
}

} // namespace tarn::app
