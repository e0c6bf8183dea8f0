#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <string>

#include <nlohmann/json.hpp>

#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

// Classes whose reflected members do not sit where a plain cast of the object would put them, and
// enumerations whose values do not fit the usual int.
namespace tarn::test {
namespace {

// Polymorphic and first among the bases: the reflected base behind it starts past its vtable
// pointer and its numbers.
struct Padding {
    virtual ~Padding() = default;
    double filler[3] = {-1.0, -2.0, -3.0};
};

// Not reflected itself; the derived class publishes its member.
struct Counted {
    int count = 4;
};

struct Core {
    float width = 1.5f;
    std::string label = "core";
    TARN_PROPERTIES(Core, TARN_PROP(width), TARN_PROP(label))
};

struct Layered : Padding, Counted, Core {
    float height = 2.5f;
    TARN_PROPERTIES_WITH_BASE(Layered, Core, TARN_PROP(height), TARN_PROP(count))
};

bool fillerUntouched(const Layered& layered)
{
    return layered.filler[0] == -1.0 && layered.filler[1] == -2.0 && layered.filler[2] == -3.0;
}

TEST(ClassLayout, BaseBehindOtherBasesAndMembersOfPlainBases)
{
    Layered layered;
    // The fixture only shows a fault when the reflected base is not at the start of the object.
    ASSERT_NE(static_cast<const void*>(static_cast<Core*>(&layered)), static_cast<const void*>(&layered));

    EXPECT_EQ(getProperty(layered, "width").as<float>(), 1.5f);
    EXPECT_EQ(getProperty(layered, "label").as<std::string>(), "core");
    EXPECT_EQ(getProperty(layered, "height").as<float>(), 2.5f);
    EXPECT_EQ(getProperty(layered, "count").as<int>(), 4);

    EXPECT_FALSE(setProperty(layered, "width", heterogenous_value(3.0f)));
    EXPECT_FALSE(setProperty(layered, "label", heterogenous_value(std::string("moved"))));
    EXPECT_FALSE(setProperty(layered, "count", heterogenous_value(9)));
    EXPECT_TRUE(setProperty(layered, "height", heterogenous_value(2.5f)));
    EXPECT_EQ(layered.width, 3.0f);
    EXPECT_EQ(layered.label, "moved");
    EXPECT_EQ(layered.count, 9);
    EXPECT_TRUE(fillerUntouched(layered));

    EXPECT_TRUE(propertyEqual(layered, "width", heterogenous_value(3.0f)));
    EXPECT_TRUE(propertyEqual(layered, "count", heterogenous_value(9)));
    EXPECT_FALSE(propertyEqual(layered, "label", heterogenous_value(std::string("core"))));

    EXPECT_EQ(flattenProperties(layered), (std::list<std::string>{"width", "label", "height", "count"}));

    const nlohmann::json json = createPropertiesJson(layered);
    EXPECT_EQ(json, nlohmann::json::parse(R"({"width": 3.0, "label": "moved", "height": 2.5, "count": 9})"));

    Layered read;
    fillPropertiesFromJson(read, nlohmann::json::parse(R"({"width": 7.0, "label": "read", "height": 8.0, "count": 6})"));
    EXPECT_EQ(read.width, 7.0f);
    EXPECT_EQ(read.label, "read");
    EXPECT_EQ(read.height, 8.0f);
    EXPECT_EQ(read.count, 6);
    EXPECT_TRUE(fillerUntouched(read));
}

// High shares its low 32 bits with Low.
enum class Wide : std::uint64_t { Low = 1, High = 0xFFFF'FFFF'0000'0001ull };
TARN_ENUM_NAMES(Wide, {Wide::Low, "Low"}, {Wide::High, "High"})

enum class Small : std::int8_t { Minus = -3, Plus = 3 };
TARN_ENUM_NAMES(Small, {Small::Minus, "Minus"}, {Small::Plus, "Plus"})

struct Ranges {
    Wide wide = Wide::Low;
    Small small = Small::Plus;
    TARN_PROPERTIES(Ranges, TARN_PROP(wide), TARN_PROP(small))
};

TEST(ClassLayout, EnumerationsBeyondIntKeepTheirValues)
{
    EXPECT_STREQ(enumName(Wide::High), "High");
    EXPECT_EQ(enumName(static_cast<Wide>(0xFFFF'FFFF'0000'0002ull)), nullptr);
    EXPECT_EQ(to_enum<Wide>("High"), Wide::High);
    EXPECT_STREQ(enumName(Small::Minus), "Minus");
    EXPECT_EQ(to_enum<Small>("Minus"), Small::Minus);

    Ranges ranges;
    fillPropertiesFromJson(ranges, nlohmann::json::parse(R"({"wide": "High", "small": "Minus"})"));
    EXPECT_EQ(ranges.wide, Wide::High);
    EXPECT_EQ(ranges.small, Small::Minus);
    EXPECT_EQ(createPropertiesJson(ranges), nlohmann::json::parse(R"({"wide": "High", "small": "Minus"})"));

    // Unnamed values are stored as their numbers and read back exactly.
    ranges.wide = static_cast<Wide>(std::numeric_limits<std::uint64_t>::max());
    ranges.small = static_cast<Small>(-128);
    const nlohmann::json stored = createPropertiesJson(ranges);
    EXPECT_EQ(stored.at("wide").get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(stored.at("small").get<int>(), -128);
    Ranges read;
    fillPropertiesFromJson(read, stored);
    EXPECT_EQ(read.wide, ranges.wide);
    EXPECT_EQ(read.small, ranges.small);
}

} // namespace
} // namespace tarn::test
