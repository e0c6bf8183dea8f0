/*
 * Checks how polymorphic value objects are found by tag, written, read back, copied and reached by
 * path. The fixture installs the application types before each test, since tags such as
 * "Machine_Value" resolve through that table. Most tests put a value into Link, which owns it, or
 * into Condition, which merely points at it, and then go through JSON or a property path. The
 * remaining ones walk the type list itself, or feed malformed JSON to the readers and check that
 * the held objects survive.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestValueTypes.h"
#include "reflection/PropertyFlatten.h"

namespace tarn::test {
namespace {

using nlohmann::json;

class ValueRegistry : public ::testing::Test {
protected:
    // Runs once for each test and each parameter, which is fine because registering again installs
    // the same table.
    void SetUp() override { registerTestValueTypes(); }
};

TEST_F(ValueRegistry, ApplicationTypesAreWalkedBeforeTheCoreList)
{
    std::vector<std::string> tags;
    for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& entry) { tags.push_back(entry.tag); });
    // The first four tags are the application types in the order of their registration; the core
    // tags follow. Comparing whole vectors also catches an extra, missing or moved entry, so a
    // type added to either list must be added here.
    const std::vector<std::string> expected{
        "Shade_TypedValue", "Machine_LinearValue", "Shade_ConstValue", "Machine_Value", "tarnConcreteValue",
        "int_int_LinearValue", "float_float_LinearValue", "double_double_LinearValue", "bool_Value", "int_Value",
        "float_Value", "double_Value", "vector2_Value", "vector3_Value", "scalarRange_Value", "string_Value",
        "bool_ConstValue", "int_ConstValue", "float_ConstValue", "double_ConstValue", "vector2_ConstValue",
        "vector3_ConstValue", "scalarRange_ConstValue", "string_ConstValue"};
    EXPECT_EQ(tags, expected);
}

struct TagCase {
    const char* json;
};

// Takes its SetUp from the fixture, so the application tags are known before a parameter is read.
class ValueTags : public ValueRegistry, public ::testing::WithParamInterface<TagCase> {};

// Every value class reads from its tag and is written back under the same tag and keys.
TEST_P(ValueTags, RoundTripUnderTheSameTag)
{
    const json stored = json::parse(GetParam().json);
    Link link;
    fillPropertiesFromJson(link, stored);
    ASSERT_TRUE(link.source);
    // Compares parsed documents, so key order and spacing do not matter. The target stays null and
    // is left out, which is why the stored text can name the source alone.
    EXPECT_EQ(createPropertiesJson(link), stored);
    Link copy = link;
    // Copying the owner clones the value: the two links hold different objects that write the same
    // JSON.
    EXPECT_NE(copy.source.get(), link.source.get());
    EXPECT_EQ(createPropertiesJson(copy), stored);
}

// The objectType strings, such as "State" for a float value, must come back as they were read. A
// Shade is stored as the number 2 by the typed value but as the name "Blue" by the constant. The
// fraction 0.1 is used with double alone: as a float it would widen to a different double, while
// 0.5 is exact in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTags,
    ::testing::Values(TagCase{R"({"source": {"float_float_LinearValue": {"factor": 2.0, "objectType": "ActualParameters", "offset": 1.0, "path": "a.b"}}})"},
                      TagCase{R"({"source": {"int_int_LinearValue": {"factor": 2, "objectType": "int", "offset": -1, "path": ""}}})"},
                      TagCase{R"({"source": {"double_double_LinearValue": {"factor": 0.5, "objectType": "double", "offset": 0.0, "path": ""}}})"},
                      TagCase{R"({"source": {"bool_Value": {"objectType": "bool", "path": "p"}}})"},
                      TagCase{R"({"source": {"int_Value": {"objectType": "int", "path": "p"}}})"},
                      TagCase{R"({"source": {"float_Value": {"objectType": "State", "path": "p"}}})"},
                      TagCase{R"({"source": {"double_Value": {"objectType": "double", "path": "p"}}})"},
                      TagCase{R"({"source": {"vector2_Value": {"objectType": "vec", "path": "p"}}})"},
                      TagCase{R"({"source": {"vector3_Value": {"objectType": "vec", "path": "p"}}})"},
                      TagCase{R"({"source": {"scalarRange_Value": {"objectType": "ScalarRange", "path": "p"}}})"},
                      TagCase{R"({"source": {"string_Value": {"objectType": "basic_string", "path": "p"}}})"},
                      TagCase{R"({"source": {"bool_ConstValue": {"value": true}}})"},
                      TagCase{R"({"source": {"int_ConstValue": {"value": 3}}})"},
                      TagCase{R"({"source": {"float_ConstValue": {"value": 0.5}}})"},
                      TagCase{R"({"source": {"double_ConstValue": {"value": 0.1}}})"},
                      TagCase{R"({"source": {"vector2_ConstValue": {"value": {"x": 1.0, "y": 2.0}}}})"},
                      TagCase{R"({"source": {"vector3_ConstValue": {"value": {"x": 1.0, "y": 2.0, "z": 3.0}}}})"},
                      TagCase{R"({"source": {"scalarRange_ConstValue": {"value": {"max": 2.0, "min": 1.0}}}})"},
                      TagCase{R"({"source": {"string_ConstValue": {"value": "text"}}})"},
                      TagCase{R"({"source": {"Shade_TypedValue": {"value": 2}}})"},
                      TagCase{R"({"source": {"Shade_ConstValue": {"value": "Blue"}}})"},
                      TagCase{R"({"source": {"Machine_LinearValue": {"factor": 1.0, "objectType": "BaseParameters", "offset": 0.0, "path": "scale"}}})"},
                      TagCase{R"({"source": {"Machine_Value": {"objectType": "Machine", "path": "scale"}}})"},
                      TagCase{R"({"source": {"tarnConcreteValue": null}})"}));

TEST_F(ValueRegistry, MostDerivedClassesKeepTheirOwnTags)
{
    Link link;
    link.source.reset(new TarnTypedValue<int, Shade>(Shade::Blue));
    // OffsetConstant has no tag of its own, so it is written under the tag of its registered base,
    // "int_ConstValue".
    link.target.reset(new OffsetConstant(4));
    const json written = createPropertiesJson(link);
    EXPECT_EQ(written["source"], json::parse(R"({"Shade_TypedValue": {"value": 2}})"));
    EXPECT_EQ(written["target"], json::parse(R"({"int_ConstValue": {"value": 4}})"));
}

TEST_F(ValueRegistry, MissingAndUnknownValues)
{
    LogCapture log;
    Link link;
    // The value has no object to read from, and writing it still works.
    link.target.reset(new TarnValue<int>(nullptr, "p"));
    const json written = createPropertiesJson(link);
    EXPECT_FALSE(written.contains("source"));
    Link read;
    // The document has no source key, so the read leaves that member null.
    fillPropertiesFromJson(read, written);
    EXPECT_FALSE(read.source);

    // A tag that names no class leaves the property as it was, without a message.
    read.source.reset(new TarnConstValue<int>(1));
    fillPropertiesFromJson(read, json::parse(R"({"source": {"AddressType_ConstValue": {"value": 1}}})"));
    EXPECT_EQ(read.source->value().as<int>(), 1);
    // The capture has been open since the start of the test, so this covers the missing value as
    // well as the unknown tag.
    EXPECT_EQ(log.size(), 0u);

    try {
        fillPropertiesFromJson(read, json::parse(R"({"source": 5})"));
        FAIL();
    } catch (const json::invalid_iterator& error) {
        EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
    }
    // The failed read threw before the old value was replaced.
    EXPECT_EQ(read.source->value().as<int>(), 1);
}

// Where a tag-keyed object belongs, every other kind of JSON value fails the reading with the
// invalid-iterator error 207, before any tag is looked at; the member or list keeps what it held.
// Stored documents come from outside: an empty array or null there must not reach the JSON
// library's iterators.
TEST_F(ValueRegistry, EveryTagKeyedReaderRefusesValuesThatAreNoObject)
{
    // Two of these are near misses: an array around a valid tagged object, and a string that
    // equals a tag.
    const char* const notObjects[] = {"null", "[]", R"([{"Circle": {}}])", "5", "-2.5", R"("Circle")", "true"};

    // Both locals are held through plain pointers, so they are declared ahead of their holders and
    // are not deleted by them.
    Circle heldShape;
    TarnConstValue<int> heldValue(2);
    Machine machine;
    machine.shape = &heldShape;
    machine.ownedShape.reset(new Circle);
    machine.shapes.push_back(OwningPtr<Shape>(new Square));
    machine.shapeList.add(new Dot);
    Link link;
    link.source.reset(new TarnConstValue<int>(1));
    Condition condition;
    condition.value = &heldValue;

    struct Reader {
        const char* name;
        std::function<void(const json&)> read;
        // Returned as an untyped address, so that holders of shapes and of values fit the same
        // comparison.
        std::function<const void*()> held; // what must survive a failed reading
    };
    // Each reader puts the bad value exactly where the tagged object belongs: directly under the
    // member's key, or as the one element of an array for the two lists. The explicit json::array
    // keeps the braces from being taken for anything but a list.
    const Reader readers[] = {
        {"value owned by its holder", [&](const json& v) { fillPropertiesFromJson(link, json{{"source", v}}); },
         [&] { return static_cast<const void*>(link.source.get()); }},
        {"value held, not owned", [&](const json& v) { fillPropertiesFromJson(condition, json{{"value", v}}); },
         [&] { return static_cast<const void*>(condition.value); }},
        {"pointer member", [&](const json& v) { fillPropertiesFromJson(machine, json{{"shape", v}}); },
         [&] { return static_cast<const void*>(machine.shape); }},
        {"owning pointer member", [&](const json& v) { fillPropertiesFromJson(machine, json{{"ownedShape", v}}); },
         [&] { return static_cast<const void*>(machine.ownedShape.get()); }},
        {"list element", [&](const json& v) { fillPropertiesFromJson(machine, json{{"shapes", json::array({v})}}); },
         [&] { return static_cast<const void*>(machine.shapes.front().get()); }},
        {"type-keyed list element",
         [&](const json& v) { fillPropertiesFromJson(machine, json{{"shapeList", json::array({v})}}); },
         [&] { return static_cast<const void*>(machine.shapeList.items.front()); }},
    };
    // Six readers times seven texts give 42 failing reads on the same objects, so damage left by
    // one read would show up in the next.
    for (const Reader& reader : readers) {
        const void* before = reader.held();
        for (const char* text : notObjects) {
            SCOPED_TRACE(std::string(reader.name) + " read from " + text);
            try {
                reader.read(json::parse(text));
                // Does not end the test, so the remaining combinations still run.
                ADD_FAILURE() << "the reading should fail";
            } catch (const json::invalid_iterator& error) {
                EXPECT_EQ(error.id, 207);
                EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
            }
            EXPECT_EQ(reader.held(), before);
        }
    }
    // The address of the first element would not reveal an element appended behind it, so the
    // sizes are checked too.
    EXPECT_EQ(machine.shapes.size(), 1u);
    EXPECT_EQ(machine.shapeList.size(), 1u);
    // An unchanged address does not rule out a write into the object, so its content is checked as
    // well.
    EXPECT_EQ(heldValue.get(), 2);
}

TEST_F(ValueRegistry, PlaceholderValue)
{
    Condition condition;
    fillPropertiesFromJson(condition, json::parse(R"({"value": {"tarnConcreteValue": null}})"));
    // The read created an object, but the member it went into does not own it; this takes over the
    // deletion.
    std::unique_ptr<TarnValueBase> owned(condition.value);
    ASSERT_NE(dynamic_cast<TarnValueInheritance*>(owned.get()), nullptr);
    EXPECT_EQ(createPropertiesJson(condition), json::parse(R"({"path": "", "value": {"tarnConcreteValue": null}})"));
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and the braced list could not be deduced.
    for (auto call : {+[](TarnValueBase& v) { v.setValue(heterogenous_value(1)); },
                      +[](TarnValueBase& v) { v.setPath("p"); }}) {
        try {
            call(*owned);
            FAIL();
        } catch (const std::domain_error& error) {
            EXPECT_STREQ(error.what(), "placeholder");
        }
    }
    // Unlike the two setters, these queries answer without throwing.
    EXPECT_FALSE(owned->isValid());
    EXPECT_EQ(owned->path(), "");
    // Copies of a placeholder are placeholders.
    std::unique_ptr<TarnValueBase> copy(owned->clone());
    EXPECT_NE(dynamic_cast<TarnValueInheritance*>(copy.get()), nullptr);

    LogCapture log;
    // Reading an unknown path gives an empty value in silence, while the write below logs a failed
    // assertion and returns false.
    EXPECT_FALSE(getProperty(condition, "value.x").has_value());
    EXPECT_EQ(log.size(), 0u);
    EXPECT_FALSE(setProperty(condition, "value.x", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: x"));
    // With nothing after the dot, the write addresses the object behind the pointer. Its type has
    // no equality operator, which is logged.
    EXPECT_FALSE(setProperty(condition, "value.", heterogenous_value(TarnValueInheritance())));
    EXPECT_TRUE(log.contains("No equality operator provided for this type: tarn::TarnValueInheritance"));
}

TEST_F(ValueRegistry, PathsThroughValueProperties)
{
    LogCapture log;
    TarnConstValue<int> constant(5);
    Condition condition;
    condition.value = &constant;
    // Reading gives the dynamic class of the object, although the member is declared as a pointer
    // to the base.
    EXPECT_TRUE(getProperty(condition, "value").holds<TarnConstValue<int>>());
    EXPECT_EQ(getProperty(condition, "value.value").as<int>(), 5);
    // The write goes through the pointer into the local constant; false reports that 5 was
    // replaced by 6.
    EXPECT_FALSE(setProperty(condition, "value.value", heterogenous_value(6)));
    EXPECT_EQ(constant.get(), 6);
    try {
        getProperty(condition, "value[0]");
        FAIL();
    } catch (const std::string& text) {
        // The error is a thrown std::string, and the trailing space is part of its text.
        EXPECT_EQ(text, "value[0] has no Subscripter ");
    }

    // A whole write stores the pointer itself.
    TarnConstValue<int> other(7);
    // The cast gives the wrapped pointer the member's declared type. The first write returns true
    // because the address is already stored, the second false because it changes; a value object
    // instead of a pointer is refused below.
    EXPECT_TRUE(setProperty(condition, "value", heterogenous_value(static_cast<TarnValueBase*>(&constant))));
    EXPECT_FALSE(setProperty(condition, "value", heterogenous_value(static_cast<TarnValueBase*>(&other))));
    EXPECT_EQ(condition.value, &other);
    EXPECT_THROW(setProperty(condition, "value", heterogenous_value(other)), std::bad_any_cast);

    // A null pointer on the way is logged and returns false, and nothing is written.
    condition.value = nullptr;
    EXPECT_FALSE(setProperty(condition, "value.path", heterogenous_value(std::string("p"))));
    EXPECT_TRUE(log.contains("inheritance can't be resolved on nullptr tarn::TarnValueBase"));

    // An owning property deletes the value it replaces.
    Link link;
    link.target.reset(new TarnConstValue<int>(1));
    TarnConstValue<int> two(2);
    EXPECT_FALSE(setProperty(link, "target", heterogenous_value(static_cast<TarnValueBase*>(&two))));
    // The owner must not keep the address of a stack object that it would later delete, so it
    // holds a separate object with the same value.
    EXPECT_NE(link.target.get(), &two);
    EXPECT_EQ(link.target->value().as<int>(), 2);
}

TEST_F(ValueRegistry, FlatteningListsTheValuePropertiesThemselves)
{
    Link link;
    link.source.reset(new TarnConstValue<glm::vec2>(glm::vec2(1.0f)));
    link.target.reset(new TarnValue<int>());
    using Paths = std::list<std::string>;
    // The paths follow declaration order, path before objectType, and not the alphabetical order
    // of the JSON keys.
    EXPECT_EQ(flattenProperties(link),
              (Paths{"source", "source.value", "source.value.x", "source.value.y", "target", "target.path",
                     "target.objectType"}));
    // The flag drops source.value, which has x and y below it, but source and target themselves
    // stay listed.
    EXPECT_EQ(flattenProperties(link, "", true),
              (Paths{"source", "source.value.x", "source.value.y", "target", "target.path", "target.objectType"}));
}

TEST_F(ValueRegistry, BoundValuesReadTheirLiveObjects)
{
    Machine machine;
    Link link;
    fillPropertiesFromJson(link, json::parse(R"({
        "source": {"Machine_LinearValue": {"factor": 2.0, "objectType": "BaseParameters", "offset": 0.5, "path": "nozzle.diameter"}},
        "target": {"Machine_Value": {"objectType": "ActualParameters", "path": "range.max"}}})"));
    // Casting to a reference throws std::bad_cast if the tag produced another class, so a wrong
    // type fails here and not later.
    auto& source = dynamic_cast<TarnLinearValue<Machine, float>&>(*link.source);
    auto& target = dynamic_cast<TarnValue<Machine>&>(*link.target);
    // The JSON carries a path but no object, so each value has to be bound after reading. The
    // machine is declared before the link and therefore outlives the values that point to it.
    source.setObject(&machine);
    target.setObject(&machine);
    // The source computes 0.4 * 2.0 + 0.5 = 1.3 from the nozzle diameter. That replaces the
    // default maximum of 1.5, so the first write returns false; the repeat finds 1.3 already there
    // and returns true.
    EXPECT_FALSE(target.setValue(source.value()));
    EXPECT_FLOAT_EQ(machine.range.max, 1.3f);
    EXPECT_TRUE(target.setValue(source.value()));
}

} // namespace
} // namespace tarn::test
