/*
 * Checks a bottom-to-top height interval: its empty default, whether it contains a height or
 * another range under the containment flags, its ordering, and its reflection and JSON form. In
 * the flags, bit 1 includes the bottom edge, bit 2 the top edge, and 12 (Partial) accepts ranges
 * that merely overlap. The tests combine these bits, so a change to one flag value shows up in
 * several of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "reflection/Reflection.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::slicer::test {

namespace {

using Range = HeightRange<float>;
using C = Range::ContainmentType;
// The default range is inverted: its bottom is this value and its top the negative of it.
constexpr float largest = std::numeric_limits<float>::max();

} // namespace

TEST(HeightRange, DefaultRangeIsEmpty)
{
    const Range empty;
    EXPECT_FALSE(empty.isValid());
    // NaN is a deliberate result, as subtracting the two limits would give minus infinity and
    // averaging them 0.
    EXPECT_TRUE(std::isnan(empty.thickness()));
    EXPECT_TRUE(std::isnan(empty.middle()));
    for (float height : {-1.0f, 0.0f, 1.0f, -largest, largest}) {
        for (C containment : {C::Full, C::Partial, C::Regular, C::Inverted, C::BottomExcluded}) {
            // No height lies strictly inside, but an included edge still matches by equality:
            // largest equals the bottom and -largest equals the top.
            const bool expected = (height == largest && (containment & C::BottomIncluded) != 0)
                                  || (height == -largest && (containment & C::TopIncluded) != 0);
            EXPECT_EQ(empty.contains(height, containment), expected) << height << " " << containment;
        }
    }
    EXPECT_EQ(empty.to_string(), "340282346638528859811704183484516925440.0000--340282346638528859811704183484516925440.0000");
}

TEST(HeightRange, HeightContainment)
{
    const Range layer(0.2f, 0.4f);
    EXPECT_FLOAT_EQ(layer.thickness(), 0.2f);
    EXPECT_FLOAT_EQ(layer.middle(), 0.3f);
    EXPECT_EQ(layer.to_string(), "0.2000-0.4000");
    // The first of the two adjacent dashes is the separator, the second the sign of the top.
    EXPECT_EQ(Range(-0.5f, -0.25f).to_string(), "-0.5000--0.2500");

    struct Case {
        float height;
        C containment;
        bool inside;
    };
    // Regular includes just the top, so 0.4 is inside and 0.2 is not; Inverted is the reverse.
    // Partial leaves both edges out but holds the inner 0.3. NaN fails every comparison and is
    // outside.
    const Case cases[] = {
        {0.4f, C::Regular, true},  {0.4f, C::Full, true},     {0.4f, C::Inverted, false}, {0.4f, C::BottomExcluded, false},
        {0.2f, C::Inverted, true}, {0.2f, C::Full, true},     {0.2f, C::Regular, false},  {0.3f, C::BottomExcluded, true},
        {0.3f, C::Partial, true},  {0.5f, C::Full, false},    {std::nanf(""), C::Full, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer.contains(c.height, c.containment), c.inside) << c.height << " " << c.containment;
}

TEST(HeightRange, RangeContainment)
{
    const Range band(1.0f, 2.0f);
    struct Case {
        Range layer;
        // Kept as int so that 0 and 15 can be listed and cast later.
        int containment;
        bool inside;
    };
    // 0.8 to 1.2 crosses the bottom of the band, so Full refuses it and Partial accepts it. 2.0 to
    // 2.2 touches the band only at 2.0: Partial alone refuses it, while 15, which adds both edges
    // to Partial, accepts it.
    const Case cases[] = {
        {Range(0.8f, 1.2f), C::Full, false},   {Range(0.8f, 1.2f), C::Partial, true},
        {Range(1.0f, 2.0f), C::Full, true},    {Range(1.0f, 2.0f), C::Partial, true},
        {Range(1.0f, 2.0f), 0, false},         {Range(2.0f, 2.2f), C::Partial, false},
        {Range(2.0f, 2.2f), 15, true},         {Range(1.2f, 1.8f), 0, true},
        {Range(std::nanf(""), 1.5f), C::Full, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(band.contains(c.layer, static_cast<C>(c.containment)), c.inside)
            << c.layer.to_string() << " " << c.containment;
}

TEST(HeightRange, EqualityAndOrderByTopThenBottom)
{
    EXPECT_EQ(Range(0.2f, 0.4f), Range(0.2f, 0.4f));
    EXPECT_FALSE(Range(std::nanf(""), 0.4f) == Range(std::nanf(""), 0.4f));
    // The top decides first: 0.35 is below 0.4 although the bottom 0.3 is above 0.0. The next line
    // has equal tops, so the bottoms decide.
    EXPECT_LT(Range(0.3f, 0.35f), Range(0.0f, 0.4f));
    EXPECT_LT(Range(0.0f, 0.4f), Range(0.2f, 0.4f));
    EXPECT_FALSE(Range(0.2f, 0.4f) < Range(0.2f, 0.4f));
}

TEST(HeightRange, ReflectionAndStoredForm)
{
    Range range(0.2f, 0.4f);
    EXPECT_EQ(createPropertiesJson(range).dump(), R"({"bottom":0.20000000298023224,"top":0.4000000059604645})");
    // A missing key leaves its member alone, so the top stays 0.4.
    fillPropertiesFromJson(range, nlohmann::json::parse(R"({"bottom": 0.1})"));
    EXPECT_EQ(range, Range(0.1f, 0.4f));

    EXPECT_EQ(getProperty(range, "top").as<float>(), 0.4f);
    // Writing the equal range returns true; the bottom then changes from 0.1 to 0, which returns
    // false.
    EXPECT_TRUE(setProperty(range, "", heterogenous_value(Range(0.1f, 0.4f))));
    EXPECT_FALSE(setProperty(range, "bottom", heterogenous_value(0.0f)));
    EXPECT_TRUE(propertyEqual(range, "", heterogenous_value(Range(0.0f, 0.4f))));
    // 1.0 is a double and is not narrowed to the float member.
    EXPECT_THROW(setProperty(range, "top", heterogenous_value(1.0)), std::bad_any_cast);
    EXPECT_EQ(flattenProperties(range, "range", false), (std::list<std::string>{"range.bottom", "range.top"}));

    C containment{};
    fromJson(nlohmann::json("Regular"), containment);
    EXPECT_EQ(toJson(containment), "TopIncluded");
    fromJson(nlohmann::json(5), containment);
    EXPECT_EQ(toJson(containment), 5);
}

} // namespace tarn::slicer::test
