/*
 * Checks a print head that combines a filament, an extruder and four two-component vectors. The
 * first tests take it through its JSON form and its property paths, reaching into the nested
 * parts. The last one checks the speed model, which draws on both parts: the filament supplies
 * area and temperature behaviour, the extruder supplies nozzle, torque and speed limit. Unusable
 * inputs to that model must throw.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MachineTestSupport.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/machine/Head.h"

namespace tarn::test {
namespace {

using Head = slicer::Head<float>;

TEST(Head, DefaultsAndStoredForm)
{
    const Head head;
    EXPECT_EQ(head.movementSize, glm::vec2(250.0f, 250.0f));
    EXPECT_EQ(head.movementOffset, glm::vec2(0.0f));
    EXPECT_EQ(head.parkPosition, glm::vec2(0.0f));
    EXPECT_EQ(head.homePosition, glm::vec2(0.0f));

    const Json json = createPropertiesJson(head);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The keys come out sorted by the JSON library, so this checks which members are stored and
    // not the order they are declared in.
    EXPECT_EQ(keys, (Paths{"extruder", "filament", "homePosition", "movementOffset", "movementSize", "parkPosition"}));
    EXPECT_EQ(json["filament"], createPropertiesJson(slicer::Filament<float>()));
    EXPECT_EQ(json["extruder"], createPropertiesJson(slicer::Extruder<float>()));
    EXPECT_EQ(json["movementSize"], (Json{{"x", 250.0}, {"y", 250.0}}));

    Head changed;
    changed.parkPosition = {-5.5f, 3.25f};
    changed.filament.diameter = 2.85f;
    changed.extruder.nozzleDiameter = 0.6f;
    changed.filament.overrides().push_back(modeOverride("A", true));
    changed.extruder.overrides().push_back(modeOverride("B", false));
    const Head back = roundTrip(changed);
    // Heads are compared through their stored form, which includes the nested filament and
    // extruder with their overrides.
    EXPECT_EQ(createPropertiesJson(back), createPropertiesJson(changed));
    EXPECT_EQ(back.filament.overrides().size(), 1u);
    EXPECT_EQ(storedText(back.extruder.overrides().front()),
              R"({"Bindings":[],"Condition":{"PrintingModeEventCondition":{"printingMode":"B"}},"Protected":false})");
}

TEST(Head, ReadingTheStoredForm)
{
    Head head;
    // The JSON library converts a boolean to a float, so true is read as 1.0 for y.
    fillPropertiesFromJson(head, Json{{"parkPosition", {{"x", 5}, {"y", true}}}, {"filament", {{"diameter", 3}}}});
    EXPECT_EQ(head.parkPosition, glm::vec2(5.0f, 1.0f));
    EXPECT_EQ(head.filament.diameter, 3.0f);
    EXPECT_EQ(head.filament.colorCode, "White"); // read in place: missing keys keep their values
    EXPECT_TRUE(contains(readError(head, Json{{"parkPosition", 5}}),
                         "cannot use operator[] with a string argument with number"));
    // A vector is read whole: a bad component leaves the old vector.
    EXPECT_TRUE(contains(readError(head, Json{{"homePosition", {{"x", 5}, {"y", "a"}}}}),
                         "type must be number, but is string"));
    EXPECT_EQ(head.homePosition, glm::vec2(0.0f));
}

TEST(Head, PathAccess)
{
    LogCapture log;
    Head head;
    EXPECT_EQ(getProperty(head, "filament.diameter").as<float>(), 1.75f);
    EXPECT_EQ(getProperty(head, "extruder.Id").as<std::string>(), "");
    // True means the vector already had this value. A vector can only be replaced whole by path;
    // writing a single component throws.
    EXPECT_TRUE(setProperty(head, "parkPosition", heterogenous_value(glm::vec2(0.0f))));
    EXPECT_EQ(thrownText([&] { setProperty(head, "parkPosition.x", heterogenous_value(1.0f)); }),
              "parkPosition.x has no further properties nor inheritance: parkPosition.x");
    EXPECT_EQ(thrownText([&] { getProperty(head, "parkPosition[0]"); }), "parkPosition[0] has no Subscripter ");
    EXPECT_FALSE(getProperty(head, "parkPositions").has_value());

    EXPECT_FALSE(setProperty(head, "filament", heterogenous_value(slicer::Filament<float>())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(slicer::Filament<float>).name())));
    // The held type must match the member exactly, so a filament offered to the extruder throws.
    EXPECT_THROW(setProperty(head, "extruder", heterogenous_value(slicer::Filament<float>())), std::bad_any_cast);
    EXPECT_FALSE(setProperty(head, "extruder.nozzleDiameter", heterogenous_value(0.6f)));
    EXPECT_EQ(head.extruder.nozzleDiameter, 0.6f);
    // Replacing the whole head also resets its nested parts: the nozzle diameter set to 0.6 above
    // is back at 0.4 below.
    EXPECT_FALSE(setProperty(head, "", heterogenous_value(Head())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(Head).name())));
    EXPECT_EQ(head.extruder.nozzleDiameter, 0.4f);
}

TEST(Head, SpeedModel)
{
    const Head head;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN temperature still has to give a usable number and must not spread into the result.
    EXPECT_NEAR(head.maxExtrusionSpeed(nan), 4.658817f, 1e-5f);
    EXPECT_EQ(head.maxExtrusionSpeed(), head.maxExtrusionSpeed(200.0f));
    // This is the extrusion speed above times the filament area, divided by the product of the
    // first two arguments: 4.658817 * 2.40528 / (0.2 * 0.4) = 140.072.
    EXPECT_NEAR(head.maxSpeed(0.2f, 0.4f, nan), 140.0721f, 1e-3f);

    // The speed solves y = v * (1 - (y * A / (f * N * sqrt(torque)))^2).
    const float y = head.maxExtrusionSpeed(190.0f);
    const float f = head.filament.extrusionFactorAtTemp(190.0f);
    // The nozzle area for the default diameter of 0.4, about 0.1257.
    const float n = 0.4f * 0.4f * slicer::Filament<float>::quarterPi;
    const float ratio = y * head.filament.area() / (f * n * std::sqrt(head.extruder.maxTorque));
    // The speed stands on both sides of the equation, so putting the result into the right side
    // must give the same number back.
    EXPECT_NEAR(y, head.extruder.maxSpeed * (1.0f - ratio * ratio), 1e-4f);

    Head stalled;
    // Each head from here on spoils one input: zero top speed, negative torque under the square
    // root, zero filament area, and a temperature range with its ends swapped. The model must
    // throw for each instead of returning infinity or NaN.
    stalled.extruder.maxSpeed = 0.0f;
    EXPECT_THROW(stalled.maxExtrusionSpeed(), std::domain_error);
    Head weak;
    weak.extruder.maxTorque = -1.0f;
    EXPECT_THROW(weak.maxExtrusionSpeed(), std::domain_error);
    Head flat;
    flat.filament.diameter = 0.0f;
    EXPECT_THROW(flat.maxExtrusionSpeed(), std::domain_error);
    Head inverted;
    inverted.filament.temperatureRange = {220.0f, 180.0f};
    EXPECT_THROW(inverted.maxExtrusionSpeed(), std::domain_error);
    // A zero here makes the cross-section that the volume flow is divided by zero.
    EXPECT_THROW(head.maxSpeed(0.0f, 0.4f), std::domain_error);
}

} // namespace
} // namespace tarn::test
