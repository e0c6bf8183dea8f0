/*
 * Covers a filament's JSON form, its access by property path, the order of its flattened paths,
 * and the calculations for length, price, extrusion factor and speed. The calculations build on
 * one another: area leads to lengths, and lengths lead to the price factor, so one zero field can
 * make several of them fail. Results that are not exact in float are checked with a tolerance
 * suited to their size. Degenerate input is expected to raise std::domain_error wherever a
 * division or range would have no meaning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MachineTestSupport.h"
#include "slicer/machine/Filament.h"

namespace tarn::test {
namespace {

using Filament = slicer::Filament<float>;

TEST(Filament, DefaultStoredForm)
{
    Json own = createPropertiesJson(Filament());
    // The product fields are removed first so that the dump below shows only the filament's own.
    // An erase count of 1 also proves that each key was present.
    for (const char* key : {"Id", "instanceId", "material", "manufacturer", "productName", "EAN", "productUrl",
                            "authorUrl", "productImage", "description", "warnings", "enableOverrides", "overrides",
                            "modelMeshPath", "modelColor", "modelOffset", "texturePath"})
        EXPECT_EQ(own.erase(key), 1u) << key;
    EXPECT_EQ(own.dump(),
              R"({"actualMass":1000.0,"bedTemperatureRange":{"max":80.0,"min":40.0},"color":{"x":1.0,"y":1.0,"z":1.0},)"
              R"("colorCode":"White","compatibleNozzleDiameterRange":{"max":1.2000000476837158,"min":0.25},)"
              R"("density":1.0,"diameter":1.75,"extrusionFactorAtMaxTemp":200.0,"extrusionFactorAtMinTemp":100.0,)"
              R"("flowRate":1.0,"heatedChamberTemperatureRange":{"max":80.0,"min":40.0},"originalMass":1000.0,)"
              R"("price":10.0,"standByTemperature":175.0,"temperatureRange":{"max":220.0,"min":180.0},)"
              R"("useStandByTemperature":false})");

    Filament changed("A", "PETG", "Blue");
    changed.color = {0.1f, 0.2f, 0.3f};
    changed.compatibleNozzleDiameterRange.max = 1.2f;
    changed.useStandByTemperature = true;
    const Filament back = roundTrip(changed);
    EXPECT_EQ(createPropertiesJson(back), createPropertiesJson(changed));
    // 1.2 is stored as 1.2000000476837158, and narrowing that double gives exactly the same float,
    // so no tolerance is needed.
    EXPECT_EQ(back.compatibleNozzleDiameterRange.max, 1.2f);
    EXPECT_EQ(back.color, changed.color);
}

TEST(Filament, ReadingTheStoredForm)
{
    Filament filament;
    const Json before = createPropertiesJson(filament);
    fillPropertiesFromJson(filament, Json::object());
    EXPECT_EQ(createPropertiesJson(filament), before);
    // Only min is given, so max keeps 220. The boolean true is accepted for a float and read as 1.
    fillPropertiesFromJson(filament, Json{{"temperatureRange", {{"min", 200}}}, {"diameter", true}});
    EXPECT_EQ(filament.temperatureRange, (ScalarRange<float>{200.0f, 220.0f}));
    EXPECT_EQ(filament.diameter, 1.0f);

    // The conversion does not work the other way: a boolean field refuses the number 1.
    EXPECT_TRUE(contains(readError(filament, Json{{"useStandByTemperature", 1}}), "type must be boolean, but is number"));
    EXPECT_TRUE(contains(readError(filament, Json{{"colorCode", 5}}), "type must be string, but is number"));
    EXPECT_TRUE(contains(readError(filament, Json{{"color", "red"}}),
                         "cannot use operator[] with a string argument with string"));
    // With z missing the read fails, and the colour stays (1, 1, 1) instead of taking over the x
    // and y that were present.
    EXPECT_FALSE(readError(filament, Json{{"color", {{"x", 0}, {"y", 0}}}}).empty());
    EXPECT_EQ(filament.color, glm::vec3(1.0f));
}

TEST(Filament, PathAccess)
{
    LogCapture log;
    Filament filament;
    EXPECT_EQ(getProperty(filament, "color.y").as<float>(), 1.0f);
    EXPECT_EQ(thrownText([&] { setProperty(filament, "color.y", heterogenous_value(0.0f)); }),
              "color.y has no further properties nor inheritance: color.y");
    // False reports a change, since green and blue went from 1 to 0. Red was 1 before and still
    // is.
    EXPECT_FALSE(setProperty(filament, "color", heterogenous_value(glm::vec3(1.0f, 0.0f, 0.0f))));
    EXPECT_EQ(getProperty(filament, "color.x").as<float>(), 1.0f);
    EXPECT_EQ(getProperty(filament, "colorCode").as<std::string>(), "White");
    EXPECT_FALSE(getProperty(filament, "colour").has_value());
    EXPECT_FALSE(getProperty(filament, "colo").has_value());

    EXPECT_FALSE(getProperty(filament, "temperatureRange.Max").has_value());
    EXPECT_FALSE(setProperty(filament, "temperatureRange.Max", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: Max"));

    EXPECT_TRUE(setProperty(filament, "price", heterogenous_value(10.0f)));
    // The literal 10.0 is a double, and the property holds a float. No conversion takes place, so
    // the cast throws although the values are equal.
    EXPECT_THROW(setProperty(filament, "price", heterogenous_value(10.0)), std::bad_any_cast);
    // A trailing dot is tolerated when reading, but writing through the same path throws.
    EXPECT_EQ(getProperty(filament, "diameter.").as<float>(), 1.75f);
    EXPECT_EQ(thrownText([&] { setProperty(filament, "diameter.", heterogenous_value(1.0f)); }),
              "diameter. has no further properties nor inheritance: diameter.");
    EXPECT_EQ(thrownText([&] { getProperty(filament, "price[0]"); }), "price[0] has no Subscripter ");

    EXPECT_FALSE(setProperty(filament, "", heterogenous_value(Filament())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(Filament).name())));
}

TEST(Filament, FlattenedPaths)
{
    const Paths leaves = flatten(Filament(), {}, true);
    // The first 20 leaves come from the product data. The filament's own follow in a fixed order,
    // with each range split into min and max and the colour into x, y and z.
    EXPECT_EQ(Paths(leaves.begin() + 20, leaves.end()),
              (Paths{"diameter", "colorCode", "color.x", "color.y", "color.z", "originalMass", "actualMass", "density",
                     "temperatureRange.min", "temperatureRange.max", "standByTemperature", "useStandByTemperature",
                     "bedTemperatureRange.min", "bedTemperatureRange.max", "heatedChamberTemperatureRange.min",
                     "heatedChamberTemperatureRange.max", "compatibleNozzleDiameterRange.min",
                     "compatibleNozzleDiameterRange.max", "price", "flowRate", "extrusionFactorAtMinTemp",
                     "extrusionFactorAtMaxTemp"}));
    const Paths all = flatten(Filament());
    // The filament adds 27 paths: the 22 leaves checked above plus five parents, namely the colour
    // and four ranges.
    EXPECT_EQ(all.size(), 22u + 27u);
    EXPECT_EQ(Paths(all.begin() + 24, all.begin() + 28), (Paths{"color", "color.x", "color.y", "color.z"}));
}

TEST(Filament, Calculations)
{
    const Filament filament;
    // With diameter 1.75 the area is pi * 0.875 * 0.875, about 2.405.
    EXPECT_NEAR(filament.area(), 2.405282f, 1e-6f);
    // Mass 1000 over density 1, times 1000, over the area 2.405282 gives about 415752. The price
    // factor below is the price 10 divided by this length.
    EXPECT_NEAR(filament.originalLength(), 4.157516e5f, 1.0f);
    EXPECT_EQ(filament.actualLength(), filament.originalLength());
    EXPECT_NEAR(filament.priceFactor(), 2.405282e-5f, 1e-11f);
    EXPECT_NEAR(filament.densityFactor(), 0.002405282f, 1e-9f);
    EXPECT_NEAR(filament.extrusionLength(10.0f), 4.157516f, 1e-5f);
    EXPECT_EQ(filament.adjustedExtrusionLength(10.0f), filament.extrusionLength(10.0f));
    // The three arguments are multiplied into a volume, 1 * 2 * 5 = 10, so both calls must agree.
    EXPECT_EQ(filament.extrusionLength(1.0f, 2.0f, 5.0f), filament.extrusionLength(10.0f));

    Filament heavy;
    heavy.actualMass = 500.0f;
    heavy.flowRate = 1.5f;
    // Half the original mass remains, so half the length does. The flow rate does not enter here;
    // it scales only the adjusted extrusion length.
    EXPECT_NEAR(heavy.actualLength(), heavy.originalLength() / 2.0f, 0.1f);
    EXPECT_EQ(heavy.adjustedExtrusionLength(10.0f), heavy.extrusionLength(10.0f) * 1.5f);

    struct Case {
        float temperature;
        float factor;
    };
    // Between 180 and 220 the factor rises linearly from 100 to 200: at 190 it is 100 + 10 / 40 *
    // 100 = 125. Outside the range it stays at the nearer end's value.
    for (const Case& c : {Case{170, 100}, Case{180, 100}, Case{190, 125}, Case{200, 150}, Case{220, 200},
                          Case{230, 200}})
        EXPECT_FLOAT_EQ(filament.extrusionFactorAtTemp(c.temperature), c.factor) << c.temperature;
    Filament narrow;
    narrow.temperatureRange = {200.0f, 200.0f};
    // A range of zero width has no slope to interpolate with, so the factor for the minimum is
    // returned whatever the temperature.
    EXPECT_EQ(narrow.extrusionFactorAtTemp(500.0f), 100.0f);

    const float speed = filament.extrsuionSpeedAtTorque(0.4f, 0.4f, 200.0f);
    // The factor at 200 is 150, and the expected speed agrees with 150 * sqrt(0.4) * (0.4 /
    // 1.75)^2. The next check feeds it into the inverse function and must get the torque of 0.4
    // back.
    EXPECT_NEAR(speed, 4.956386f, 1e-5f);
    EXPECT_NEAR(filament.torqueNeedForExtrsuionSpeed(speed, 0.4f, 200.0f), 0.4f, 1e-6f);
}

TEST(Filament, DegenerateValuesAreErrors)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Filament flat;
    flat.diameter = 0.0f;
    // A zero diameter is no error for the area itself; it becomes one in the calculations that
    // divide by that area.
    EXPECT_EQ(flat.area(), 0.0f);
    EXPECT_THROW(flat.originalLength(), std::domain_error);
    EXPECT_THROW(flat.extrusionLength(1.0f), std::domain_error);
    EXPECT_THROW(flat.adjustedExtrusionLength(1.0f, 1.0f, 1.0f), std::domain_error);
    EXPECT_THROW(flat.extrsuionSpeedAtTorque(0.4f, 0.4f, 200.0f), std::domain_error);

    Filament weightless;
    weightless.density = 0.0f;
    EXPECT_THROW(weightless.actualLength(), std::domain_error);
    // The density factor multiplies by the density, so zero is a valid result here, while the
    // length divides by it and throws.
    EXPECT_EQ(weightless.densityFactor(), 0.0f);
    Filament empty;
    empty.originalMass = 0.0f;
    EXPECT_EQ(empty.originalLength(), 0.0f);
    // Zero mass gives a valid length of 0, but the price is then divided by that length.
    EXPECT_THROW(empty.priceFactor(), std::domain_error);

    Filament inverted;
    inverted.temperatureRange = {220.0f, 180.0f};
    // Reversed ends are an error, unlike the equal ends of the earlier test, which give a constant
    // factor.
    EXPECT_THROW(inverted.extrusionFactorAtTemp(200.0f), std::domain_error);
    const Filament filament;
    // NaN compares false with both ends of the range, so limiting the temperature to the range
    // would not catch it.
    EXPECT_THROW(filament.extrusionFactorAtTemp(nan), std::domain_error);
    EXPECT_THROW(filament.torqueNeedForExtrsuionSpeed(1.0f, 0.0f, 200.0f), std::domain_error);
    EXPECT_THROW(filament.extrsuionSpeedAtTorque(-1.0f, 0.4f, 200.0f), std::domain_error);
    // The message must name the offending field, so that whoever reads it knows which value to
    // correct.
    EXPECT_TRUE(contains(thrownWhat([&] { flat.originalLength(); }), "diameter"));
}

} // namespace
} // namespace tarn::test
