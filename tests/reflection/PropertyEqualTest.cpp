/*
 * Checks propertyEqual, which follows a path from an object to a member and compares that member
 * with a value whose type is known only at run time. The tests separate its outcomes: true or
 * false for a comparison, false plus a logged assertion for an unknown name, a thrown text for a
 * path that goes on past a leaf, std::bad_any_cast for a value of the wrong type and
 * std::out_of_range for a missing element. The second test follows members, subscripts and
 * pointers of a Machine, the last one a pointer to a bindable value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogCapture.h"
#include "TestTypes.h"
#include "Thrown.h"
#include "reflection/PropertyEqual.h"
#include "reflection/TarnValues.h"

namespace tarn::test {
namespace {

TEST(PropertyEqual, LeavesAndRanges)
{
    LogCapture log;
    ScalarRange<float> range{0.5f, 1.5f};
    // An empty path means the object itself.
    EXPECT_TRUE(propertyEqual(range, "", heterogenous_value(ScalarRange<float>{0.5f, 1.5f})));
    EXPECT_FALSE(propertyEqual(range, "", heterogenous_value(ScalarRange<float>{0.5f, 2.0f})));
    EXPECT_TRUE(propertyEqual(range, "max", heterogenous_value(1.5f)));
    EXPECT_FALSE(propertyEqual(range, "min", heterogenous_value(1.5f)));
    // A subscript with nothing after it is ignored.
    EXPECT_TRUE(propertyEqual(range, "max[3]", heterogenous_value(1.5f)));
    EXPECT_EQ(thrownText([&] { propertyEqual(range, "max.x", heterogenous_value(1.5f)); }),
              "max.x has no further properties: max.x");
    EXPECT_EQ(thrownText([&] { propertyEqual(range, "max[0].x", heterogenous_value(1.5f)); }),
              "max[0].x has no subscripter at all. max[0].x");
    // An unknown name gives the same false as an unequal value; the log line is what tells them
    // apart.
    EXPECT_FALSE(propertyEqual(range, "mid", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found for propertyEqual: mid in "));
    // 1.5 is a double and max is a float. The types must match exactly, with no conversion.
    EXPECT_THROW(propertyEqual(range, "max", heterogenous_value(1.5)), std::bad_any_cast);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The comparison is the float's own, in which NaN differs even from itself.
    EXPECT_FALSE(propertyEqual(nan, "", heterogenous_value(nan)));
    EXPECT_TRUE(propertyEqual(std::string("ab"), "", heterogenous_value(std::string("ab"))));
    EXPECT_EQ(thrownCText([&] { propertyEqual(2.0f, "x", heterogenous_value(2.0f)); }), "This object has no properties");
    EXPECT_EQ(thrownCText([&] { propertyEqual(std::string("ab"), "size", heterogenous_value(2)); }),
              "This object has no properties");
    // A vector is a leaf as well: its components are not entered.
    EXPECT_TRUE(propertyEqual(glm::vec2(1.0f, 2.0f), "", heterogenous_value(glm::vec2(1.0f, 2.0f))));
    EXPECT_EQ(thrownCText([&] { propertyEqual(glm::vec3(1.0f), "x", heterogenous_value(1.0f)); }),
              "This object has no properties");
}

TEST(PropertyEqual, DescendsThroughMembersContainersAndPointers)
{
    Machine machine;
    machine.nozzle.diameter = 0.6f;
    machine.nozzles.push_back(Nozzle{0.25f, 2, false});
    machine.factors["speed"] = 1.25f;
    machine.modes.add(Mode{"fast", 90});
    Circle circle;
    circle.radius = 3.0f;
    // The machine borrows an object on the stack here, so it must not delete it.
    machine.shape = &circle;

    EXPECT_TRUE(propertyEqual(machine, "nozzle.diameter", heterogenous_value(0.6f)));
    EXPECT_TRUE(propertyEqual(machine, "nozzles[0].count", heterogenous_value(2)));
    // -1 selects the last element, here also the first, and the whole Nozzle is compared.
    EXPECT_TRUE(propertyEqual(machine, "nozzles[-1]", heterogenous_value(Nozzle{0.25f, 2, false})));
    EXPECT_TRUE(propertyEqual(machine, "factors[speed]", heterogenous_value(1.25f)));
    EXPECT_TRUE(propertyEqual(machine, "modes[fast].speed", heterogenous_value(90)));
    // The size was not set above; this is what a new Machine holds.
    EXPECT_TRUE(propertyEqual(machine, "size", heterogenous_value(glm::vec3(3.0f, 4.0f, 5.0f))));
    EXPECT_EQ(thrownText([&] { propertyEqual(machine, "size.z", heterogenous_value(5.0f)); }),
              "size.z has no further properties: size.z");
    // Lists and maps are compared by element only.
    EXPECT_FALSE(propertyEqual(machine, "nozzles", heterogenous_value(machine.nozzles)));
    EXPECT_EQ(thrownText([&] { propertyEqual(machine, "nozzles.count", heterogenous_value(2)); }),
              "nozzles.count has no further properties: nozzles.count");
    // A pointer compares by identity and is never entered.
    EXPECT_EQ(thrownCText([&] { propertyEqual(machine, "shape.radius", heterogenous_value(3.0f)); }),
              "This object has no properties");
    // Equal in content but at another address, which is what the two checks below tell apart.
    Circle other = circle;
    // The cast gives the value the type of the member, Shape*. A Circle* would be a different type
    // to the type-erased value.
    EXPECT_TRUE(propertyEqual(machine, "shape", heterogenous_value(static_cast<Shape*>(&circle))));
    EXPECT_FALSE(propertyEqual(machine, "shape", heterogenous_value(static_cast<Shape*>(&other))));

    // A missing position or key throws, unlike an unknown member name, which gives false.
    EXPECT_THROW(propertyEqual(machine, "nozzles[1].count", heterogenous_value(2)), std::out_of_range);
    EXPECT_THROW(propertyEqual(machine, "modes[slow].speed", heterogenous_value(90)), std::out_of_range);
    EXPECT_THROW(propertyEqual(machine, "factors[none]", heterogenous_value(1.0f)), std::out_of_range);
}

TEST(PropertyEqual, BindableValuesCompareByIdentityAndAreNotEntered)
{
    TarnConstValue<float> constant(2.0f);
    TarnValueBase* held = &constant;
    EXPECT_TRUE(propertyEqual(held, "", heterogenous_value(held)));
    // The clone carries the same 2.0 but is an object of its own, so it compares unequal. clone()
    // returns a raw pointer, which the unique_ptr releases.
    std::unique_ptr<TarnValueBase> copy(constant.clone());
    EXPECT_FALSE(propertyEqual(held, "", heterogenous_value(copy.get())));
    EXPECT_EQ(thrownCText([&] { propertyEqual(held, "value", heterogenous_value(2.0f)); }),
              "This object has no properties");
}

} // namespace
} // namespace tarn::test
