/*
 * Checks how enumeration values turn into stored names and back, and how vectors and ranges turn
 * into bracketed text and back. The tables at the top repeat values and names on purpose, so the
 * tests settle which entry wins in each direction. The two directions fail differently: a value
 * without a name becomes its number with a log line, while an unknown name throws.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "reflection/EnumNames.h"

namespace tarn::test {
namespace {

// Tables with the awkward shapes stored names have: values with several names, repeated names,
// names out of value order and a trailing blank.
enum class Containment : int { Excluded = 0, Bottom = 1, Top = 2, Full = 3, Partial = 12 };
// The first entry of a value is the name written for it, so the order of entries matters: Excluded
// is listed as BottomExcluded and later as TopExcluded, and is written as BottomExcluded. The
// later entries still serve for reading, as Inverted does for Bottom.
TARN_ENUM_NAMES(Containment, {Containment::Bottom, "BottomIncluded"}, {Containment::Excluded, "BottomExcluded"},
                {Containment::Top, "TopIncluded"}, {Containment::Excluded, "TopExcluded"},
                {Containment::Top, "Regular"}, {Containment::Bottom, "Inverted"}, {Containment::Partial, "Partial"},
                {Containment::Full, "Full"})

enum class Quantity : int { None = 0, Price = 28, Flag = 23 };
TARN_ENUM_NAMES(Quantity, {Quantity::None, "None"}, {Quantity::Price, "Price"}, {Quantity::Flag, "Flag"},
                {Quantity::Price, "Price"})

struct Coloring {
    enum Mode : int { Design = 0, Head = 2 };
    // The blank at the end of the second name belongs to it. Names are compared whole, so the same
    // text without the blank is an unknown name and throws.
    TARN_ENUM_NAMES_IN_CLASS(Mode, {Design, "Design coloring"}, {Head, "Head coloring "})
};

TEST(EnumNames, NamesAndValues)
{
    EXPECT_EQ(std::to_string(Containment::Excluded), "BottomExcluded");
    EXPECT_EQ(std::to_string(Containment::Full), "Full");
    EXPECT_EQ(to_enum<Containment>("Inverted"), Containment::Bottom);
    EXPECT_EQ(to_enum<Containment>("Regular"), Containment::Top);
    EXPECT_EQ(std::to_string(Quantity::Price), "Price");
    EXPECT_EQ(to_enum<Quantity>("Price"), Quantity::Price);
    EXPECT_EQ(std::to_string(Coloring::Head), "Head coloring ");
    EXPECT_THROW(to_enum<Coloring::Mode>("Head coloring"), std::invalid_argument);
}

TEST(EnumNames, ValueWithoutANameFallsBackToItsNumber)
{
    LogCapture log;
    EXPECT_EQ(std::to_string(static_cast<Containment>(5)), "5");
    EXPECT_EQ(std::to_string(static_cast<Containment>(-1)), "-1");
    // The message ends with the number, so the line logged for 5 is told apart from the conversion
    // of -1.
    EXPECT_EQ(log.count("There is no string provided for this enum value, using fallback integer conversion: "
                        + std::string(typeid(Containment).name()) + " - 5"),
              1);
}

TEST(EnumNames, UnknownNameThrowsWithTheTypeAndTheName)
{
    try {
        // Differs from the table's name only in the case of its first letter, which is enough to
        // be unknown.
        to_enum<Quantity>("price");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "There is no value provided for this enum key: " + std::string(typeid(Quantity).name()) + " - price");
    }
}

TEST(EnumNames, KeysInTableOrderWithRepeats)
{
    const auto keys = enumKeys<Quantity>();
    // One key per table entry, not per value: Price is listed twice and appears twice, and the
    // eight entries of Containment give eight keys for five values.
    EXPECT_EQ(keys, (DynamicArray<std::string>{"None", "Price", "Flag", "Price"}));
    EXPECT_EQ(enumKeys<Containment>().size(), 8u);
}

TEST(ValueText, VectorsAndRanges)
{
    EXPECT_EQ(std::to_string(glm::vec2(1.0f, 2.5f)), "[1.000000, 2.500000]");
    EXPECT_EQ(std::to_string(glm::vec3(1.0f, -0.25f, 3.0f)), "[1.000000, -0.250000, 3.000000]");
    EXPECT_EQ(std::to_string(glm::vec4(1, 2, 3, 4)), "[1.000000, 2.000000, 3.000000, 4.000000]");
    EXPECT_EQ(std::to_string(ScalarRange<float>{1.0f, 2.0f}), "[1.000000, 2.000000]");
}

TEST(ValueText, ReadingTheTextFormsBack)
{
    EXPECT_EQ(std::from_string<glm::vec3>("[1.000000, 2.000000, 3.000000]"), glm::vec3(1, 2, 3));
    EXPECT_EQ(std::from_string<glm::vec3>("[1,2.5,3]"), glm::vec3(1, 2.5f, 3));
    // The first character is dropped without a look at what it is. Here that is the 1, so ".5"
    // remains and is read as 0.5.
    EXPECT_EQ(std::from_string<glm::vec2>("1.5, 2]"), glm::vec2(0.5f, 2.0f));
    const auto range = std::from_string<ScalarRange<float>>("[3.000000, 1.000000]");
    // The bounds are taken as written; a range whose min exceeds its max is neither swapped nor
    // refused.
    EXPECT_EQ(range.min, 3.0f);
    EXPECT_EQ(range.max, 1.0f);
    // A blank after the comma is accepted, one before it is not.
    EXPECT_THROW(std::from_string<glm::vec2>("[1.5 , 2]"), std::invalid_argument);
    // Incomplete text fails with either of two exception types: empty text and a missing second
    // component give out_of_range, a lone bracket gives invalid_argument. Code that reads such
    // text has to expect both.
    EXPECT_THROW(std::from_string<glm::vec2>(""), std::out_of_range);
    EXPECT_THROW(std::from_string<glm::vec2>("[1.5"), std::out_of_range);
    EXPECT_THROW(std::from_string<glm::vec2>("["), std::invalid_argument);
}

} // namespace
} // namespace tarn::test
