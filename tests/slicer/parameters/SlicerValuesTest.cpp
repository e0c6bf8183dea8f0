/*
 * Pins down how constants, typed integers and values bound by pointer and path are read, written,
 * compared, listed and stored as JSON. Writes go through setValue() or, by property path, through
 * setProperty(); a false return mostly means the content was replaced, true that it was equal or
 * that there was no target to write to. Heterogeneous values are cast to an exact type, so a near
 * match such as int for an enumeration throws std::bad_any_cast. Statements within a test build on
 * each other, because later expectations depend on what earlier writes left behind, including the
 * captured log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/SlicerValues.h"

namespace tarn::slicer::test {

namespace {

using tarn::test::LogCapture;
using Containment = HeightRange<float>::ContainmentType;
using DrawingGroups = DynamicArray<DrawingGroup>;

} // namespace

TEST(SlicerValues, ConstantsWriteNamesAndTypedValuesWriteIntegers)
{
    // The same enumerator is stored as its name by a constant and as its number, here 2, by a
    // typed value, so the two stored forms are not interchangeable.
    EXPECT_EQ(createPropertiesJson(TarnConstValue<Containment>(Containment::TopIncluded)).dump(), R"({"value":"TopIncluded"})");
    EXPECT_EQ(createPropertiesJson(TarnTypedValue<int, Containment>(Containment::TopIncluded)).dump(), R"({"value":2})");
    EXPECT_EQ(createPropertiesJson(TarnConstValue<DrawingGroups>(DrawingGroups{DrawingGroup{"Perimeter"}})).dump(),
              R"({"value":[{"ids":["Perimeter"]}]})");

    // A constant reads an enumeration from either form: the name, or the number, where 21 gives
    // Web.
    TarnConstValue<FillType> constant;
    fillPropertiesFromJson(constant, nlohmann::json::parse(R"({"value": "Gyroid"})"));
    EXPECT_EQ(constant.get(), FillType::Gyroid);
    fillPropertiesFromJson(constant, nlohmann::json::parse(R"({"value": 21})"));
    EXPECT_EQ(constant.get(), FillType::Web);

    TarnTypedValue<int, FillType> typed;
    fillPropertiesFromJson(typed, nlohmann::json::parse(R"({"value": 22})"));
    EXPECT_EQ(typed.value().as<FillType>(), FillType::Gyroid);
    // JSON true converts to the integer 1, and an object without "value" then leaves that 1 in
    // place. A name is not looked up for a typed value, so "Gyroid" fails as a non-number.
    fillPropertiesFromJson(typed, nlohmann::json::parse(R"({"value": true})"));
    EXPECT_EQ(typed.get(), 1);
    fillPropertiesFromJson(typed, nlohmann::json::parse("{}"));
    EXPECT_EQ(typed.get(), 1);
    EXPECT_THROW(fillPropertiesFromJson(typed, nlohmann::json::parse(R"({"value": "Gyroid"})")), nlohmann::json::type_error);

    TarnConstValue<DrawingGroups> groups;
    fillPropertiesFromJson(groups, nlohmann::json::parse("{}"));
    EXPECT_TRUE(groups.get().empty());
}

TEST(SlicerValues, SettingValuesComparesBeforeItStores)
{
    LogCapture log;
    TarnConstValue<FillType> constant;
    // The cast is exact: 22 is the number of Gyroid, but an int is not a FillType, so it throws.
    // The first write of the enumerator changes the constant and returns false; repeating it finds
    // an equal value and returns true.
    EXPECT_THROW(setProperty(constant, "value", heterogenous_value(22)), std::bad_any_cast);
    EXPECT_FALSE(setProperty(constant, "value", heterogenous_value(FillType::Gyroid)));
    EXPECT_TRUE(setProperty(constant, "value", heterogenous_value(FillType::Gyroid)));

    TarnTypedValue<int, FillType> typed;
    // Unlike the constant, a typed value takes both the integer and the enumeration. Writing 22
    // and then Gyroid is the same number twice, so the second write reports no change.
    EXPECT_FALSE(typed.setValue(heterogenous_value(22)));
    EXPECT_TRUE(typed.setValue(heterogenous_value(FillType::Gyroid)));

    const DrawingGroups stored{DrawingGroup{"A"}, DrawingGroup{"B"}};
    TarnConstValue<DrawingGroups> groups(stored);
    EXPECT_TRUE(groups.setValue(heterogenous_value(stored)));
    // Order counts in the comparison, so B, A differs from A, B and replaces it. The next write by
    // path therefore reports a change when it puts A, B back.
    EXPECT_FALSE(groups.setValue(heterogenous_value(DrawingGroups{DrawingGroup{"B"}, DrawingGroup{"A"}})));
    // Written by path the list is one value as well: an equal list reports no change, and the
    // same groups in another order replace it.
    EXPECT_FALSE(setProperty(groups, "value", heterogenous_value(stored)));
    EXPECT_TRUE(setProperty(groups, "value", heterogenous_value(stored)));
    EXPECT_FALSE(setProperty(groups, "value", heterogenous_value(DrawingGroups{DrawingGroup{"B"}, DrawingGroup{"A"}})));
    EXPECT_EQ(groups.get().front(), DrawingGroup{"B"});
    // A single group is not wrapped into a list; the value must hold the whole list type.
    EXPECT_THROW(setProperty(groups, "value", heterogenous_value(DrawingGroup{"A"})), std::bad_any_cast);
    // Writing and reading reject a subscript with different texts, and the reading text ends in a
    // space, so the two expectations can't share one string.
    EXPECT_EQ(thrownText([&] { setProperty(constant, "value[0]", heterogenous_value(FillType::None)); }),
              "value[0] has no subscripter at all. value[0]");
    EXPECT_EQ(thrownText([&] { getProperty(constant, "value[0]"); }), "value[0] has no Subscripter ");
    EXPECT_THROW(getProperty(constant, "value.x"), std::invalid_argument);

    // "value" takes no subscript although the drawing-group constant holds a list: its elements are
    // neither read, written, compared nor listed one by one.
    EXPECT_EQ(thrownText([&] { getProperty(groups, "value[0]"); }), "value[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(groups, "value[0]", heterogenous_value(DrawingGroup{"C"})); }),
              "value[0] has no subscripter at all. value[0]");
    EXPECT_EQ(thrownText([&] { setProperty(groups, "value[0].ids", heterogenous_value(DynamicArray<std::string>{})); }),
              "value[0].ids has no subscripter at all. value[0].ids");
    EXPECT_EQ(thrownText([&] { propertyEqual(groups, "value[0].ids", heterogenous_value(DynamicArray<std::string>{})); }),
              "value[0].ids has no subscripter at all. value[0].ids");
    EXPECT_EQ(thrownText([&] { setProperty(groups, "value.ids", heterogenous_value(DynamicArray<std::string>{})); }),
              "value.ids has no further properties nor inheritance: value.ids");
    EXPECT_THROW(getProperty(groups, "value.ids"), std::invalid_argument);
    // None of the rejected accesses above altered the list: it still holds the two groups of the
    // last successful write.
    EXPECT_EQ(getProperty(groups, "value").as<DrawingGroups>().size(), 2u);
    EXPECT_TRUE(propertyEqual(groups, "value", heterogenous_value(groups.get())));
    EXPECT_EQ(flattenProperties(groups, "", false), (std::list<std::string>{"value"}));
    EXPECT_EQ(flattenProperties(groups, "", true), (std::list<std::string>{"value"}));
    EXPECT_EQ(groups.get().front(), DrawingGroup{"B"});

    // A whole instance, or a whole parameter set, always counts as a change.
    EXPECT_FALSE(setProperty(constant, "", heterogenous_value(constant)));
    TarnConstValue<SlicerParameters<float>> set;
    // Two default sets would be alike, but without an equality operator the write can't tell and
    // reports a change. The count of 2 covers this write and the one through the empty path above,
    // which addresses the whole instance.
    EXPECT_FALSE(set.setValue(heterogenous_value(SlicerParameters<float>{})));
    EXPECT_EQ(log.count("No equality operator provided for this type: "), 2);

    // An unknown name doesn't throw: reading yields an empty value and writing returns false after
    // logging. False here does not mean that something was stored.
    EXPECT_FALSE(getProperty(constant, "values").has_value());
    EXPECT_FALSE(setProperty(constant, "values", heterogenous_value(FillType::None)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: values"));
}

TEST(SlicerValues, ParameterSetValues)
{
    SlicerParameters<float> parameters;
    TarnLinearValue<SlicerParameters<float>, float> linear(&parameters, "segmentParams.ew", "ActualParameters", 2.0f, 0.1f);
    // The result is the addressed value times the factor plus the offset: 0.4 * 2.0 + 0.1 = 0.9.
    EXPECT_FLOAT_EQ(linear.value().as<float>(), 0.9f);
    // The offset is a float widened to double for JSON, hence the long digits for 0.1. The JSON
    // object sorts its keys, whereas flattenProperties() lists path and objectType first.
    EXPECT_EQ(createPropertiesJson(linear).dump(),
              R"({"factor":2.0,"objectType":"ActualParameters","offset":0.10000000149011612,"path":"segmentParams.ew"})");
    EXPECT_EQ(flattenProperties(linear, "", false), (std::list<std::string>{"path", "objectType", "factor", "offset"}));
    // The literal 2.0 is a double and the factor a float, so the cast fails rather than
    // converting.
    EXPECT_THROW(setProperty(linear, "factor", heterogenous_value(2.0)), std::bad_any_cast);

    // Keys missing from the stored form keep the defaults of an unbound value: the set's own type
    // name, factor 0 and offset 0.
    TarnLinearValue<SlicerParameters<float>, float> read;
    fillPropertiesFromJson(read, nlohmann::json::parse(R"({"path": "segmentParams.fan"})"));
    EXPECT_EQ(read.objectType(), "SlicerParameters");
    EXPECT_EQ(read.factor(), 0.0f);
    EXPECT_EQ(read.offset(), 0.0f);

    TarnValue<SlicerParameters<float>> path(&parameters, "layerParams.minimumTime");
    EXPECT_EQ(path.objectType(), "SlicerParameters");
    // The write goes through the pointer into the parameter set itself, which the next line reads
    // directly. With no set bound, the write below has nowhere to go and returns true.
    EXPECT_FALSE(path.setValue(heterogenous_value(7.0f)));
    EXPECT_EQ(parameters.layerParams.minimumTime, 7.0f);
    EXPECT_TRUE(TarnValue<SlicerParameters<float>>().setValue(heterogenous_value(1.0f)));

    TarnConstValue<SlicerParameters<float>> constant(parameters);
    // In contrast to a list, a parameter set held by a constant can be entered behind "value", for
    // reading and for writing.
    EXPECT_EQ(getProperty(constant, "value.layerParams.minimumTime").as<float>(), 7.0f);
    EXPECT_FALSE(setProperty(constant, "value.layerParams.minimumTime", heterogenous_value(8.0f)));
    // The deep listing has as many paths as the bare set, with "value." put in front; the shallow
    // one stops at "value".
    const auto paths = flattenProperties(constant, "", true);
    EXPECT_EQ(paths.size(), flattenProperties(parameters, "", true).size());
    EXPECT_EQ(paths.front(), "value.contourCreationRules");
    EXPECT_EQ(flattenProperties(constant, "", false).front(), "value");

    const nlohmann::json json = createPropertiesJson(constant);
    TarnConstValue<SlicerParameters<float>> copy;
    fillPropertiesFromJson(copy, json);
    EXPECT_EQ(copy.get().layerParams.minimumTime, 8.0f);
    // The sets are compared through their JSON because they have no equality operator.
    EXPECT_EQ(createPropertiesJson(copy), json);
}

TEST(SlicerValues, AdhesionTypeValueFamily)
{
    TarnTypedValue<int, AdhesionType> typed;
    // Raft has the number 3, and to_string() of a typed value prints that number, while the
    // constant below prints the enumerator's name.
    EXPECT_FALSE(typed.setValue(heterogenous_value(AdhesionType::Raft)));
    EXPECT_EQ(typed.get(), 3);
    EXPECT_EQ(typed.value().as<AdhesionType>(), AdhesionType::Raft);
    EXPECT_EQ(typed.to_string(), "3");
    // An empty value holds no type at all, so it fails the cast like a wrong type does.
    EXPECT_THROW(typed.setValue(heterogenous_value()), std::bad_any_cast);

    TarnConstValue<AdhesionType> constant;
    EXPECT_FALSE(constant.setValue(heterogenous_value(AdhesionType::Brim)));
    EXPECT_TRUE(constant.setValue(heterogenous_value(AdhesionType::Brim)));
    EXPECT_EQ(constant.to_string(), "Brim");
    // Constants and typed values have no target to address, so setting a path is an error, while
    // asking a constant for its path gives an empty string.
    EXPECT_THROW(constant.setPath("x"), std::domain_error);
    EXPECT_THROW(typed.setPath("x"), std::domain_error);
    EXPECT_EQ(constant.path(), "");

    TarnValue<AdhesionType> unbound;
    EXPECT_FALSE(unbound.isValid());
    // Without a target the write returns true before the type matters: 42 is no AdhesionType, yet
    // nothing is thrown. The bound value further down rejects an int.
    EXPECT_TRUE(unbound.setValue(heterogenous_value(42)));
    EXPECT_THROW(unbound.to_string(), std::bad_any_cast);

    AdhesionType setting = AdhesionType::None;
    // The value keeps a pointer to the local variable, which must outlive it; writes show up in
    // the variable.
    TarnValue<AdhesionType> bound(&setting);
    EXPECT_EQ(bound.objectType(), "AdhesionType");
    EXPECT_FALSE(bound.setValue(heterogenous_value(AdhesionType::Skirt)));
    EXPECT_EQ(setting, AdhesionType::Skirt);
    EXPECT_THROW(bound.setValue(heterogenous_value(2)), std::bad_any_cast);
    // The clone is handed over as a raw pointer, so the unique_ptr takes ownership. It reads the
    // same Skirt as the value it came from.
    std::unique_ptr<TarnValueBase> clone(bound.clone());
    EXPECT_EQ(clone->value().as<AdhesionType>(), AdhesionType::Skirt);
    // With a path set, the target is searched for a property of that name. An enumeration has
    // none, so reading and writing both throw. The expected text uses typeid because type names
    // differ between compilers.
    bound.setPath("x");
    EXPECT_THROW(bound.value(), std::invalid_argument);
    EXPECT_EQ(thrownText([&] { bound.setValue(heterogenous_value(AdhesionType::Raft)); }),
              std::string("This object has no properties ") + typeid(AdhesionType).name());
}

} // namespace tarn::slicer::test
