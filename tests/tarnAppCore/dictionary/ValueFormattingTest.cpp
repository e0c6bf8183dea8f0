// The display texts of parameter values.
#include "../../reflection/LogCapture.h"
#include "DictionaryTestSupport.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "geometry/Direction2.h"
#include "reflection/ScalarRange.h"
#include "slicer/parameters/ParameterUnits.h"
#include "tarnAppCore/dictionary/ValueFormatting.h"

namespace tarn::test {
namespace {

using app::formatPresentationValue;
using app::NumericBindingPresentationData;
using slicer::SlicerParameterUnit;

// Builds a numeric format from the three settings that the cases vary; the rest keep their
// defaults.
NumericBindingPresentationData numeric(int decimals, SlicerParameterUnit unit, bool inverted = false)
{
    NumericBindingPresentationData format;
    format.decimalPlaces = decimals;
    format.parameterUnit = unit;
    format.inverted = inverted;
    return format;
}

TEST(ValueFormatting, NumbersInFixedNotationThenABlankAndThePostfix)
{
    // Taken from the unit table itself, so the cases check where the postfix stands and not how it
    // is spelled.
    const std::string mm = slicer::SlicerParameterUnitToPostfix(SlicerParameterUnit::mm);
    struct Case {
        heterogenous_value value;
        NumericBindingPresentationData format;
        std::string text;
    };
    // The blank after the number stays even without a unit, as in "1.50 ". Inverting negates every
    // component of a vector. The lowest int has no positive counterpart in int, and its expected
    // text 2147483520 is 2^31 - 128, the largest float below 2^31. Rounding comes with the
    // decimals: 2.26 with one decimal, inverted, gives -2.3.
    const Case cases[] = {
        {1.5f, numeric(2, SlicerParameterUnit::None), "1.50 "},
        {glm::vec2(1.0f, 2.0f), numeric(0, SlicerParameterUnit::mm, true), "-1 x -2 " + mm},
        {glm::vec3(1.0f, 2.0f, 3.0f), numeric(1, SlicerParameterUnit::mm), "1.0 x 2.0 x 3.0 " + mm},
        {ScalarRange<float>{0.2f, 0.4f}, numeric(1, SlicerParameterUnit::mm), "0.2 .. 0.4 " + mm},
        {7, numeric(3, SlicerParameterUnit::None, true), "-7 "},
        {-2147483647 - 1, numeric(0, SlicerParameterUnit::None, true), "2147483520 "},
        {2.26f, numeric(1, SlicerParameterUnit::mm, true), "-2.3 " + mm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPresentationValue(c.value, c.format), c.text) << c.text;
}

TEST(ValueFormatting, OtherFormatsGiveYesNoAndTexts)
{
    const BindingPresentationData plain;
    EXPECT_EQ(formatPresentationValue(true, plain), "Yes");
    EXPECT_EQ(formatPresentationValue(false, plain), "No");
    EXPECT_EQ(formatPresentationValue(std::string("PLA"), plain), "PLA");
}

TEST(ValueFormatting, UnhandledTypesAreAssertedAndGiveNoNumber)
{
    // Must exist before the calls, since it has to catch what they log.
    const LogCapture log;
    EXPECT_EQ(formatPresentationValue(Direction2T<float>{}, numeric(2, SlicerParameterUnit::None)), " ");
    EXPECT_TRUE(log.contains("[error] Assertion failed [false] : Unhandled numeric type in property text formatting"));
    // A double is not among the handled numeric types, although float and int are. Under a numeric
    // format the result is then the blank with an empty postfix.
    EXPECT_EQ(formatPresentationValue(2.0, numeric(2, SlicerParameterUnit::None)), " ");
    // Under a plain format even an int is unhandled, and the result is wholly empty, without the
    // blank.
    EXPECT_EQ(formatPresentationValue(3, BindingPresentationData()), "");
    EXPECT_TRUE(log.contains("[error] Assertion failed [false] : Unhandled type in property text formatting"));
}

} // namespace
} // namespace tarn::test
