/*
 * Checks the value holder that carries a property of some type: which reads it allows, what
 * copying it does, and the text it gives for a value and for a type. Reading demands the exact
 * held type, and every mismatch, an empty holder included, ends in std::bad_any_cast. Property
 * writes go through the same holder, so a value of the wrong type throws there too and leaves the
 * property as it was.
 */
#include <gtest/gtest.h>

#include <any>

#include "TestTypes.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/PropertyAccess.h"
#include "reflection/TypeName.h"

namespace tarn::test {
namespace {

// Sits in an unnamed namespace inside two named ones, so its short type name shows that all
// qualifiers are dropped while the star of the pointer stays.
class TarnValueBaseStandIn {
public:
    virtual ~TarnValueBaseStandIn() = default;
};

TEST(HeterogenousValue, ConvertsOnlyToTheExactHeldType)
{
    const heterogenous_value number(2.5f);
    EXPECT_EQ(static_cast<float>(number), 2.5f);
    // Even a widening that loses nothing, float to double, is refused.
    EXPECT_THROW((void)number.as<double>(), std::bad_any_cast);
    EXPECT_THROW((void)number.as<int>(), std::bad_any_cast);

    const heterogenous_value flag(true);
    EXPECT_TRUE(flag.as<bool>());
    EXPECT_THROW((void)flag.as<int>(), std::bad_any_cast);

    const heterogenous_value empty;
    EXPECT_FALSE(empty.has_value());
    EXPECT_THROW((void)empty.as<bool>(), std::bad_any_cast);
    EXPECT_THROW((void)empty.as<std::string>(), std::bad_any_cast);

}

TEST(HeterogenousValue, TextLiteralKeepsItsOwnTypeAndIsNoString)
{
    // A literal is held as the pointer to its text, never turned into a std::string on the way in.
    static const char text[] = "abc";
    // The array is static and named so that the pointer read back can be compared with it.
    const heterogenous_value literal(text);
    EXPECT_TRUE(literal.holds<const char*>());
    EXPECT_EQ(literal.as<const char*>(), text);
    EXPECT_THROW((void)literal.as<std::string>(), std::bad_any_cast);
    EXPECT_THROW((void)static_cast<std::string>(literal), std::bad_any_cast);

    // So writing one into a text property fails like any other wrong type, and changes nothing.
    Machine machine;
    EXPECT_THROW(setProperty(machine, "name", "renamed"), std::bad_any_cast);
    EXPECT_EQ(machine.name, "machine");
    // False does not mean failure: the result tells whether the property already held the value.
    // The name was "machine" before, so it is false and the write takes place.
    EXPECT_FALSE(setProperty(machine, "name", std::string("renamed")));
    EXPECT_EQ(machine.name, "renamed");
}

TEST(HeterogenousValue, CopyOfAHeldTypeKeyedListOwnsSeparateElements)
{
    TypeKeyedList<Shape> list;
    auto* circle = new Circle;
    circle->radius = 3.0f;
    list.add(circle);
    // Putting the list into the holder already clones its elements, and copying the holder clones
    // them again. Three separate circles exist from here on: the original, the one in held and the
    // one in copy.
    heterogenous_value held(list);
    heterogenous_value copy = held;
    const auto& a = held.ref<TypeKeyedList<Shape>>();
    const auto& b = copy.ref<TypeKeyedList<Shape>>();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(a.items.front(), b.items.front());
    EXPECT_NE(a.items.front(), circle);
    // The cast to a reference throws if the clone were a bare Shape, so this checks the class of
    // the copy along with its radius.
    EXPECT_EQ(dynamic_cast<Circle&>(*b.items.front()).radius, 3.0f);
}

TEST(HeterogenousValue, TextFormsOfTheBasicTypes)
{
    EXPECT_EQ(std::to_string(heterogenous_value(true)), "1");
    EXPECT_EQ(std::to_string(heterogenous_value(-4)), "-4");
    EXPECT_EQ(std::to_string(heterogenous_value(2.5f)), "2.500000");
    EXPECT_EQ(std::to_string(heterogenous_value(1.5)), "1.500000");
    EXPECT_EQ(std::to_string(heterogenous_value(glm::vec2(1.0f, 2.5f))), "[1.000000, 2.500000]");
    EXPECT_EQ(std::to_string(heterogenous_value(ScalarRange<float>{1.0f, 2.0f})), "[1.000000, 2.000000]");
    EXPECT_EQ(std::to_string(heterogenous_value(std::string("text"))), "text");
    // Text exists for a fixed set of held types only. An int works but a 64-bit integer does not,
    // and a four-part vector throws here although std::to_string accepts it directly.
    EXPECT_THROW(std::to_string(heterogenous_value(std::int64_t{4})), std::bad_any_cast);
    EXPECT_THROW(std::to_string(heterogenous_value(glm::vec4(1.0f))), std::bad_any_cast);
    EXPECT_THROW(std::to_string(heterogenous_value()), std::bad_any_cast);
}

TEST(PropTypeString, ShortNamesAsStoredWithValues)
{
    EXPECT_EQ(propTypeString<bool>(), "bool");
    EXPECT_EQ(propTypeString<int>(), "int");
    EXPECT_EQ(propTypeString<float>(), "float");
    EXPECT_EQ(propTypeString<double>(), "double");
    EXPECT_EQ(propTypeString<std::string>(), "basic_string");
    // Template arguments are dropped, so vectors of two and three parts share one name; the name
    // alone cannot tell them apart.
    EXPECT_EQ(propTypeString<glm::vec2>(), "vec");
    EXPECT_EQ(propTypeString<glm::vec3>(), "vec");
    EXPECT_EQ(propTypeString<ScalarRange<float>>(), "ScalarRange");
    EXPECT_EQ(propTypeString<TarnValueBaseStandIn*>(), "TarnValueBaseStandIn*");
    EXPECT_EQ(propTypeString<Machine>(), "Machine");

    RoundedSquare rounded;
    const Shape& shape = rounded;
    // Given an object, the name follows its dynamic type, not the Shape it is referred to by.
    EXPECT_EQ(propTypeString(shape), "RoundedSquare");
}

TEST(PropTypeString, DropsEveryBracketedPartAndKeepsTheLastComponent)
{
    // The brackets have to go before the last component is chosen. The last "::" of this text lies
    // inside them, and cutting there first would leave "FdmPrinter<float> >".
    EXPECT_EQ(shortTypeName("tarn::slicer::SlicerState<tarn::slicer::FdmPrinter<float> >"), "SlicerState");
    EXPECT_EQ(shortTypeName("tarn::slicer::Bed<float>::BedForm"), "BedForm");
    EXPECT_EQ(shortTypeName("Plain"), "Plain");
}

} // namespace
} // namespace tarn::test
