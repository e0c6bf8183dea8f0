/*
 * Compares the text appendFloatToString appends with exact expected strings. The tables feed one
 * parameterized test, which picks the overload from the mask, and a separate test covers the
 * values the function refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogCapture.h"
#include "reflection/NumberText.h"

namespace tarn::test {
namespace {

// Up to 0x3f the mask is passed as a plain number of decimals, above that as a PrecisionMask. For
// 3.0f the rows give "3.000" with 3, "3" with 0x83 and "3.0" with 0xC3: the masked forms drop
// trailing zeros, and the last keeps one decimal.
struct FloatTextCase {
    float value;
    unsigned mask; // decimals, or a PrecisionMask when above 0x3f
    const char* text;
};

class NumberText : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(NumberText, FormatsAsTheWriterNeeds)
{
    const FloatTextCase& c = GetParam();
    // Starts with text already in place, so overwriting instead of appending would show.
    std::string text = "G1 X";
    const bool written = c.mask > 0x3f
                             ? appendFloatToString(text, c.value, PrecisionMask{static_cast<std::uint8_t>(c.mask)})
                             : appendFloatToString(text, c.value, static_cast<std::uint8_t>(c.mask));
    EXPECT_TRUE(written);
    EXPECT_EQ(text, std::string("G1 X") + c.text);
}

// With decimals, the value is rounded at three, six or nine places and then cut. 12.3456 becomes
// 12.346 and is cut to "12.34", while 12.3499 becomes 12.350 and gives "12.35". A result of zero
// loses its minus sign, as -0.05 with one decimal does, and twelve decimals are limited to nine.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(FloatTextCase{1.5f, 0, "2"}, FloatTextCase{-1.5f, 0, "-2"}, FloatTextCase{0.25f, 1, "0.2"},
                      FloatTextCase{3.0f, 3, "3.000"}, FloatTextCase{0.0f, 0, "0"}, FloatTextCase{0.0004f, 3, "0.000"},
                      FloatTextCase{-0.0004f, 3, "0.000"}, FloatTextCase{-0.05f, 1, "0.0"}, FloatTextCase{-0.25f, 1, "-0.2"},
                      FloatTextCase{1234567.0f, 0, "1234567"}, FloatTextCase{12.5f, 2, "12.50"},
                      FloatTextCase{12.3456f, 2, "12.34"}, FloatTextCase{12.3499f, 2, "12.35"},
                      FloatTextCase{1.0f, 12, "1.000000000"}, FloatTextCase{-1000.125f, 3, "-1000.125"},
                      FloatTextCase{3.0f, 0x83, "3"}, FloatTextCase{3.0f, 0xC3, "3.0"}, FloatTextCase{2.5f, 0x83, "2.5"},
                      FloatTextCase{0.001f, 0x83, "0.001"}, FloatTextCase{1.0f, 0x85, "1"}, FloatTextCase{1.0f, 0xC5, "1.0"},
                      FloatTextCase{5.0f, 0x80, "5"}, FloatTextCase{120.0f, 0x82, "120"}));

// Values whose scaled form passes 2^24 (the extruder's running length past about 16.8 mm with five
// decimals) are written as exactly as small ones: the float's own value, rounded at 3, 6 or 9
// decimals and cut. (The float nearest 20000.2 is 20000.19921875.)
INSTANTIATE_TEST_SUITE_P(
    LongValues, NumberText,
    ::testing::Values(FloatTextCase{20000.25f, 5, "20000.25000"}, FloatTextCase{12345.125f, 5, "12345.12500"},
                      FloatTextCase{98765.4375f, 5, "98765.43750"}, FloatTextCase{-3456.78125f, 5, "-3456.78125"},
                      FloatTextCase{2000000.5f, 5, "2000000.50000"}, FloatTextCase{8388607.5f, 6, "8388607.500000"},
                      FloatTextCase{4096.0009765625f, 9, "4096.000976563"}, FloatTextCase{20000.2f, 5, "20000.19921"},
                      FloatTextCase{20000.2f, 3, "20000.199"}, FloatTextCase{1e11f, 3, "99999997952.000"},
                      FloatTextCase{-1000.0009765625f, 0x86, "-1000.000977"}, FloatTextCase{20000.25f, 0x85, "20000.25"}));

TEST(NumberTextLimits, NonFiniteAndTooWideValuesAppendNothingAndAreReported)
{
    LogCapture log;
    // With three decimals 2e12 would need 13 digits, the point and 3 more, 17 characters in all,
    // one over the limit checked below.
    for (float value : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 2e12f, -1e15f}) {
        // A new text for each value, so that a partly written number would be seen.
        std::string text = "G1 X";
        EXPECT_FALSE(appendFloatToString(text, value, std::uint8_t{3})) << value;
        EXPECT_EQ(text, "G1 X");
    }
    // One log line for each of the four values.
    EXPECT_EQ(log.size(), 4u);
    std::string text;
    // The widest text that fits: sixteen characters.
    EXPECT_TRUE(appendFloatToString(text, 123456789012.0f, std::uint8_t{3}));
    // Twelve digits, the point and three decimals.
    EXPECT_EQ(text.size(), 16u);
}

} // namespace
} // namespace tarn::test
