/*
 * Checks value objects that reach a variable or a property through an object pointer and a path,
 * and constants that hold their value themselves. Reads come back as a heterogenous_value, writes
 * take one, and flattening and JSON are run over the value objects' own properties. In these tests
 * setValue returns true when the write changes nothing and false when it changes the stored value.
 * A value of the wrong type raises std::bad_any_cast instead of being converted. The cases build
 * on Machine, Shade, Shape and Circle from the shared test types, and LogCapture counts the
 * messages that some comparisons and conversions log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LogCapture.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "TestValueTypes.h"

namespace tarn::test {
namespace {

TEST(PathValue, UnconnectedValueReadsNothingAndWritesNothing)
{
    TarnValue<float> value;
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(value.value().has_value());
    // With no object there is nothing to change, so the write reports true, the same answer as for
    // an equal value.
    EXPECT_TRUE(value.setValue(heterogenous_value(1.0f)));
    EXPECT_THROW(value.to_string(), std::bad_any_cast);
}

TEST(PathValue, ReadsAndWritesAVariableOrAPropertyOfItsObject)
{
    bool flag = false;
    TarnValue<bool> value(&flag);
    EXPECT_TRUE(value.isValid());
    EXPECT_EQ(value.to_string(), "0");
    // The flag already holds false, so this write reports true; the next one changes it to true
    // and reports false.
    EXPECT_TRUE(value.setValue(heterogenous_value(false)));
    EXPECT_FALSE(value.setValue(heterogenous_value(true)));
    EXPECT_TRUE(flag);
    EXPECT_EQ(value.to_string(), "1");

    Machine machine;
    TarnValue<Machine> count(&machine, "nozzle.count");
    EXPECT_FALSE(count.setValue(heterogenous_value(4)));
    EXPECT_EQ(machine.nozzle.count, 4);
    // The property holds an int and a float is not converted, even when its number is the same.
    // The throw comes before any store, so count keeps its 4.
    EXPECT_THROW(count.setValue(heterogenous_value(4.0f)), std::bad_any_cast);
    EXPECT_EQ(machine.nozzle.count, 4);
    TarnValue<Machine> nowhere(&machine, "nothing");
    EXPECT_FALSE(nowhere.isValid());
    TarnValue<Machine> shade(&machine, "shade");
    EXPECT_THROW(shade.to_string(), std::bad_any_cast);
}

TEST(PathValue, ObjectTypeDefaultsToTheShortTypeName)
{
    EXPECT_EQ(TarnValue<int>().objectType(), "int");
    // std::string is an alias of std::basic_string<char>, and the short name drops both the
    // namespace and the template arguments.
    EXPECT_EQ(TarnValue<std::string>().objectType(), "basic_string");
    // A name passed as the third argument takes the place of the default, and a null object does
    // not prevent that.
    EXPECT_EQ(TarnValue<Machine>(nullptr, "", "BaseParameters").objectType(), "BaseParameters");

    int number = 3;
    TarnValue<int> value(&number, "", "BaseParameters");
    // A clone points at the same variable but has a path of its own: after setPath on the copy,
    // the original's path is still empty.
    std::unique_ptr<TarnValueBase> copy(value.clone());
    auto& typed = dynamic_cast<TarnValue<int>&>(*copy);
    EXPECT_EQ(typed.object(), &number);
    EXPECT_EQ(typed.objectType(), "BaseParameters");
    copy->setPath("other");
    EXPECT_EQ(value.path(), "");
    EXPECT_EQ(copy->path(), "other");
}

TEST(PathValue, PointerVariable)
{
    TarnConstValue<int> held(1);
    TarnValueBase* variable = &held;
    // The object here is the pointer variable itself, so a write makes the variable point
    // elsewhere and leaves the constant it pointed to alone. Equality compares the pointers:
    // writing &held over &held reports true, writing &other reports false.
    TarnValue<TarnValueBase*> value(&variable);
    EXPECT_EQ(value.objectType(), "TarnValueBase*");
    EXPECT_EQ(value.value().as<TarnValueBase*>(), &held);
    EXPECT_TRUE(value.setValue(heterogenous_value(static_cast<TarnValueBase*>(&held))));
    TarnConstValue<int> other(2);
    EXPECT_FALSE(value.setValue(heterogenous_value(static_cast<TarnValueBase*>(&other))));
    EXPECT_EQ(variable, &other);

    // A pointer type has no properties to follow, so a path makes both directions throw, but with
    // different types: the read throws std::invalid_argument, the write a std::string. A handler
    // for std::exception would miss the second.
    value.setPath("value");
    try {
        value.value();
        FAIL();
    } catch (const std::invalid_argument& error) {
        // The text of typeid names depends on the compiler, so the expected message is put
        // together at run time. Only the read's message contains the path.
        EXPECT_EQ(std::string(error.what()),
                  std::string("This object has no properties:value ") + typeid(TarnValueBase*).name());
    }
    try {
        value.setValue(heterogenous_value(static_cast<TarnValueBase*>(&held)));
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, std::string("This object has no properties ") + typeid(TarnValueBase*).name());
    }
}

TEST(LinearValue, MapsReadsAndWritesAlike)
{
    float variable = 3.0f;
    // Factor 2 and offset 1 apply in both directions; a write does not invert the mapping. Reading
    // 3 gives 3 * 2 + 1 = 7. Writing 3 stores 7, which then reads as 7 * 2 + 1 = 15.
    TarnLinearValue<float, float> value(&variable, "", "", 2.0f, 1.0f);
    EXPECT_EQ(value.value().as<float>(), 7.0f);
    EXPECT_FALSE(value.setValue(heterogenous_value(3.0f)));
    EXPECT_EQ(variable, 7.0f);
    EXPECT_EQ(value.value().as<float>(), 15.0f);
    // Equality is tested after the mapping: 3 becomes 7 again, which is what the variable holds,
    // so nothing changes.
    EXPECT_TRUE(value.setValue(heterogenous_value(3.0f)));

    int integer = 4;
    TarnLinearValue<int, int> linear(&integer, "", "", 3, -1);
    // 4 * 3 - 1 = 11, and the clone below gives the same result because it carries the factor and
    // the offset along.
    EXPECT_EQ(linear.value().as<int>(), 11);
    EXPECT_EQ(linear.objectType(), "int");
    std::unique_ptr<TarnValueBase> copy(linear.clone());
    EXPECT_EQ(copy->value().as<int>(), 11);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((dynamic_cast<TarnLinearValue<int, int>&>(*copy).factor()), 3);
}

TEST(LinearValue, TypesAndConnections)
{
    TarnLinearValue<int, int> unconnected;
    EXPECT_TRUE(unconnected.setValue(heterogenous_value(2)));
    // The type is checked even when there is no object to write to. Reading while unconnected
    // throws as well, where the plain TarnValue returns an empty value.
    EXPECT_THROW(unconnected.setValue(heterogenous_value(2.0f)), std::bad_any_cast);
    EXPECT_THROW(unconnected.value(), std::bad_any_cast);
    EXPECT_FALSE(unconnected.isValid());

    Machine machine;
    TarnLinearValue<Machine, float> count(&machine, "nozzle.count", "", 1.0f, 0.0f);
    // Validity says that the path leads to a property, not that its type fits: count is an int, so
    // reading it through a float mapping still throws.
    EXPECT_TRUE(count.isValid());
    EXPECT_THROW(count.value(), std::bad_any_cast);
    TarnLinearValue<Machine, float> diameter(&machine, "nozzle.diameter", "", 2.0f, 0.0f);
    // The expected 0.8 is twice the default diameter of 0.4, with nothing added.
    EXPECT_FLOAT_EQ(diameter.value().as<float>(), 0.8f);
}

TEST(LinearValue, IntegerOverflowSaturatesAndIsReported)
{
    LogCapture log;
    // With a 32-bit int this is 1073741823 + 10 = 1073741833. Doubled it would be 2147483666,
    // which is 19 above the largest int, so the result stops at the maximum and an assertion is
    // logged.
    int integer = std::numeric_limits<int>::max() / 2 + 10;
    TarnLinearValue<int, int> doubled(&integer, "", "", 2, 0);
    EXPECT_EQ(doubled.value().as<int>(), std::numeric_limits<int>::max());
    EXPECT_TRUE(log.contains("Assertion failed ["));
}

TEST(ConstValue, EqualityDecidesWhatSetValueReports)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TarnConstValue<float> number(nan);
    // NaN is unequal to itself, so writing NaN over NaN counts as a change. Negative and positive
    // zero compare equal, so the write below does not.
    EXPECT_FALSE(number.setValue(heterogenous_value(nan)));
    TarnConstValue<float> zero(-0.0f);
    EXPECT_TRUE(zero.setValue(heterogenous_value(0.0f)));

    TarnConstValue<double> precise(1.0);
    // Not even the lossless step from float to double is made; the type has to match exactly.
    EXPECT_THROW(precise.setValue(heterogenous_value(1.0f)), std::bad_any_cast);
    EXPECT_EQ(precise.get(), 1.0);

    TarnConstValue<Shade> shade(Shade::Green);
    // A constant of an enumeration refuses an int, unlike the typed value in the next test.
    EXPECT_THROW(shade.setValue(heterogenous_value(1)), std::bad_any_cast);
    EXPECT_FALSE(shade.setValue(heterogenous_value(Shade::Blue)));
    EXPECT_TRUE(shade.setValue(heterogenous_value(Shade::Blue)));
}

TEST(ConstValue, TypedValueTakesIntsAndEnumerations)
{
    // The number is stored as an int and read as a Shade. Writing 2 and then Shade::Blue reports
    // no change the second time, because Blue is 2.
    TarnTypedValue<int, Shade> typed;
    EXPECT_FALSE(typed.setValue(heterogenous_value(2)));
    EXPECT_TRUE(typed.setValue(heterogenous_value(Shade::Blue)));
    EXPECT_EQ(typed.value().as<Shade>(), Shade::Blue);
    EXPECT_THROW(typed.value().as<int>(), std::bad_any_cast);
    // The text is that of the stored int, so it shows the number and not the enumerator's name.
    EXPECT_EQ(typed.to_string(), "2");
    EXPECT_FALSE(typed.setValue(heterogenous_value(5)));
    // The property "value" exposes the int itself, whereas value() wraps it as a Shade.
    EXPECT_EQ(getProperty(typed, "value").as<int>(), 5);
    EXPECT_THROW(typed.setValue(heterogenous_value(5.0f)), std::bad_any_cast);
    // An empty value matches neither accepted type and is refused in the same way as a float.
    EXPECT_THROW(typed.setValue(heterogenous_value()), std::bad_any_cast);
}

TEST(ConstValue, NoPathAndAlwaysValid)
{
    TarnConstValue<std::string> text(std::string("abc"));
    TarnTypedValue<int, Shade> typed;
    // The list's element type is spelled out because the two addresses have different types and
    // nothing could be deduced from them.
    for (TarnValueBase* value : std::initializer_list<TarnValueBase*>{&text, &typed}) {
        try {
            value->setPath("x");
            FAIL();
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(error.what(), "const Value does not have path");
        }
        EXPECT_EQ(value->path(), "");
        EXPECT_TRUE(value->isValid());
    }
}

TEST(ConstValue, TextForms)
{
    LogCapture log;
    EXPECT_EQ(TarnConstValue<bool>(true).to_string(), "1");
    EXPECT_EQ(TarnConstValue<std::string>(std::string("a b")).to_string(), "a b");
    EXPECT_EQ(TarnConstValue<float>(1.5f).to_string(), "1.500000");
    EXPECT_EQ(TarnConstValue<glm::vec4>(glm::vec4(1, 2, 3, 4)).to_string(), "[1.000000, 2.000000, 3.000000, 4.000000]");
    EXPECT_EQ(TarnConstValue<Shade>(Shade::Blue).to_string(), "Blue");
    EXPECT_EQ(TarnConstValue<Shade>(Shade::Mixed).to_string(), "7");
    // An enumerator without a string falls back to its number and logs once. The count of 1 also
    // shows that Blue, which has a name, logged nothing.
    EXPECT_EQ(log.count("There is no string provided for this enum value"), 1);
    EXPECT_THROW(TarnConstValue<TypeKeyedList<Shape>>().to_string(), std::bad_any_cast);
}

TEST(ConstValue, ListsAreCopiedAndAlwaysReplaced)
{
    LogCapture log;
    TypeKeyedList<Shape> list;
    list.add(new Circle);
    TarnConstValue<TypeKeyedList<Shape>> constant(list);
    // Without an equality operator the lists cannot be compared, so even the same list is stored
    // again and reported as a change, with a message.
    EXPECT_FALSE(constant.setValue(heterogenous_value(list)));
    EXPECT_EQ(log.count("No equality operator provided for this type: "), 1);
    ASSERT_EQ(constant.get().size(), 1u);
    // The items are pointers, and different pointers mean that the constant made its own Circle.
    // Reading through value() copies once more, so edits to what was read do not reach the
    // constant.
    EXPECT_NE(constant.get().items.front(), list.items.front());

    const heterogenous_value read = constant.value();
    EXPECT_NE(read.ref<TypeKeyedList<Shape>>().items.front(), constant.get().items.front());

    // Stored as a whole value: {"value": {"items": [...]}}.
    const nlohmann::json json = createPropertiesJson(constant);
    // Each item is stored under its type name, which tells the reader which Shape to create when
    // the list is filled again.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"value": {"items": [{"Circle": {"label": "", "radius": 1.0}}]}})"));
    TarnConstValue<TypeKeyedList<Shape>> read2;
    fillPropertiesFromJson(read2, json);
    EXPECT_EQ(read2.get().size(), 1u);
}

TEST(ConstValue, ClonesAreIndependent)
{
    TarnConstValue<std::string> text(std::string("a"));
    std::unique_ptr<TarnValueBase> copy(text.clone());
    EXPECT_FALSE(copy->setValue(heterogenous_value(std::string("b"))));
    EXPECT_EQ(text.get(), "a");
    EXPECT_EQ(copy->value().as<std::string>(), "b");
}

// A constant over a list holds one value: its "value" takes no subscript, is replaced as a whole
// (compared first where the list has an equality) and is listed as one path; a type-keyed list is
// still reached through its own "items".
TEST(ConstValue, ListsAreOneValue)
{
    TypeKeyedList<Shape> shapes;
    auto* circle = new Circle;
    circle->radius = 3.0f;
    shapes.add(circle);
    TarnConstValue<TypeKeyedList<Shape>> constant(shapes);

    using Paths = std::list<std::string>;
    EXPECT_EQ(flattenProperties(constant),
              (Paths{"value", "value.items[0]", "value.items[0].label", "value.items[0].radius"}));
    // The last argument keeps just the paths that have nothing below them, so "value" and
    // "value.items[0]" drop out.
    EXPECT_EQ(flattenProperties(constant, "", true), (Paths{"value.items[0].label", "value.items[0].radius"}));
    EXPECT_EQ(getProperty(constant, "value.items[0].radius").as<float>(), 3.0f);
    try {
        // The subscript on "value" is refused with a std::string, not an exception class; the way
        // in is "value.items[0]", as above.
        getProperty(constant, "value[Circle].radius");
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, "value[Circle].radius has no Subscripter ");
    }

    // Written by path, a type-keyed list (no equality) warns and always counts as a change.
    LogCapture log;
    EXPECT_FALSE(setProperty(constant, "value", heterogenous_value(shapes)));
    EXPECT_EQ(log.count("No equality operator provided for this type: tarn::TypeKeyedList<tarn::test::Shape>"), 1);
    EXPECT_NE(constant.get().items.front(), shapes.items.front()); // a copy of its own

    TarnConstValue<DynamicArray<std::string>> names(DynamicArray<std::string>{"a", "b"});
    EXPECT_EQ(flattenProperties(names), (Paths{"value"}));
    // This list has an equality, and order is part of it: {"a", "b"} again is no change, while
    // {"b", "a"} is one.
    EXPECT_TRUE(setProperty(names, "value", heterogenous_value(DynamicArray<std::string>{"a", "b"})));
    EXPECT_FALSE(setProperty(names, "value", heterogenous_value(DynamicArray<std::string>{"b", "a"})));
    EXPECT_TRUE(propertyEqual(names, "value", heterogenous_value(DynamicArray<std::string>{"b", "a"})));
}

TEST(ValueProperties, PathsAndFlattening)
{
    using Paths = std::list<std::string>;
    // A path value lists its own settings and not the properties of the object it points to, so
    // being unconnected makes no difference.
    EXPECT_EQ(flattenProperties(TarnValue<int>()), (Paths{"path", "objectType"}));
    EXPECT_EQ(flattenProperties(TarnConstValue<glm::vec2>()), (Paths{"value", "value.x", "value.y"}));
    EXPECT_EQ(flattenProperties(TarnConstValue<ScalarRange<float>>()), (Paths{"value", "value.min", "value.max"}));
    EXPECT_EQ(flattenProperties(TarnLinearValue<float, float>()), (Paths{"path", "objectType", "factor", "offset"}));

    LogCapture log;
    TarnLinearValue<int, int> linear;
    EXPECT_EQ(getProperty(linear, "objectType").as<std::string>(), "int");
    // An empty path replaces the whole object. The type has no equality, so assigning linear to
    // itself still logs a message and counts as a change.
    EXPECT_FALSE(setProperty(linear, "", heterogenous_value(linear)));
    EXPECT_EQ(log.count("No equality operator provided for this type: tarn::TarnLinearValue<int, int>"), 1);
}

TEST(ValueProperties, JsonKeys)
{
    TarnValue<bool> value(nullptr, "a.b", "SlicerParameters");
    // The object pointer is not saved, only the path and the type name. The keys come out in
    // alphabetical order because nlohmann::json keeps them sorted.
    EXPECT_EQ(createPropertiesJson(value).dump(), R"({"objectType":"SlicerParameters","path":"a.b"})");
    TarnValue<std::string> read;
    read.setObjectType("other");
    fillPropertiesFromJson(read, nlohmann::json::parse(R"({"path": "p"})"));
    // A key missing from the JSON leaves its field as it was: "other" survives here, and the fresh
    // value below keeps its default name.
    EXPECT_EQ(read.objectType(), "other");
    TarnValue<std::string> fresh;
    fillPropertiesFromJson(fresh, nlohmann::json::parse(R"({"path": "p"})"));
    EXPECT_EQ(fresh.objectType(), "basic_string");
    // The empty type name passed here was replaced by the default, so "int" is what gets saved.
    EXPECT_EQ(createPropertiesJson(TarnLinearValue<int, int>(nullptr, "p", "", 2, 3)).dump(),
              R"({"factor":2,"objectType":"int","offset":3,"path":"p"})");
}

} // namespace
} // namespace tarn::test
