/*
 * Tests how a BindingCondition is stored as JSON, read back and addressed by property paths. The
 * condition has a path and owns a polymorphic value; the stored form wraps that value in an object
 * whose one key is the tag of its class, and reading picks the class from that key. The helpers go
 * from JSON to a condition and from a condition to its value's tag, so a value that was absent or
 * not recognised shows up as "none". Captured logs tell the failures that are reported from those
 * that stay silent.
 */
#include "OverridesTestSupport.h"

#include <memory>

#include "slicer/parameters/DrawingOrder.h"

namespace tarn::test {
namespace {

slicer::BindingCondition read(const Json& body)
{
    using namespace slicer;
    // Filled on top of a default-made condition, so members missing from the body keep their
    // defaults.
    BindingCondition condition;
    fillPropertiesFromJson(condition, body);
    return condition;
}

std::string valueTag(const slicer::BindingCondition& condition)
{
    // A missing value becomes "none", so a read that made no value can be compared like a tag and
    // null is not dereferenced.
    return condition.value ? inheritedTypeTag<TarnValueBase>(condition.value.get()) : std::string("none");
}

TEST(BindingConditionForm, WithoutAValue)
{
    using namespace slicer;
    LogCapture log;
    const BindingCondition empty("state.layerIndex", nullptr);
    // A null value is left out of the stored form rather than written as null, which matters
    // because reading a null value member throws (see ReadingTags).
    EXPECT_EQ(createPropertiesJson(empty), (Json{{"path", "state.layerIndex"}}));
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(flatten(empty), (Paths{"path"}));
    // Asking for the missing value by path gives an empty result and logs the null, so the check
    // for an empty log has to come before it.
    EXPECT_FALSE(getProperty(empty, "value").has_value());
    EXPECT_TRUE(log.contains("inheritance can't be resolved on nullptr"));
    BindingCondition target = empty;
    EXPECT_FALSE(setProperty(target, "value.value", heterogenous_value(1)));
    EXPECT_EQ(read(Json::object()).path, "");
    EXPECT_EQ(valueTag(read(Json::object())), "none");
    EXPECT_EQ(valueTag(read(Json{{"path", "x"}, {"value", Json::object()}})), "none");
}

TEST(BindingConditionForm, ValuesAreStoredUnderTheirTags)
{
    using namespace slicer;
    struct Case {
        // Makes a new value on each call; the condition takes ownership of the raw pointer.
        std::function<TarnValueBase*()> make;
        const char* tag;
    };
    // The tag cannot be worked out from the C++ spelling: Parameters appears as SlicerParameters,
    // the address type as AddresserType, and a linear value over Parameters names just that one
    // type.
    const Case cases[] = {
        {[] { return new TarnTypedValue<int, DrawingOrder>(DrawingOrder::Optimizable); }, "DrawingOrder_TypedValue"},
        {[] { return new TarnConstValue<int>(3); }, "int_ConstValue"},
        {[] { return new TarnLinearValue<float, float>(nullptr, "p", "", 2.0f, 1.0f); }, "float_float_LinearValue"},
        {[] { return new TarnLinearValue<Parameters, float>(nullptr, "segmentParams.fan", "ActualParameters", 1.0f, 0.0f); },
         "SlicerParameters_LinearValue"},
        {[] { return new TarnValue<Parameters>(nullptr, "segmentParams.fan", "ActualParameters"); },
         "SlicerParameters_Value"},
        {[] { return new TarnConstValue<GenerationAddress<float>::AddressType>(GenerationAddress<float>::Max); },
         "AddresserType_ConstValue"},
        {[] { return new TarnValueInheritance(); }, "tarnConcreteValue"},
    };
    for (const Case& c : cases) {
        const BindingCondition condition("state.x", c.make());
        const Json json = createPropertiesJson(condition);
        ASSERT_TRUE(json.contains("value")) << c.tag;
        EXPECT_EQ(json["value"].begin().key(), c.tag);
        const BindingCondition back = read(json);
        EXPECT_EQ(valueTag(back), c.tag);
        // Storing the reread condition again compares the content of the value too, which the tag
        // alone would not show. The conditions themselves cannot be compared, since a copy holds
        // another value object and is then unequal.
        EXPECT_EQ(createPropertiesJson(back), json);
    }
    EXPECT_EQ(createPropertiesJson(BindingCondition("state.layerIndex", new TarnConstValue<int>(3))),
              Json::parse(R"({"path": "state.layerIndex", "value": {"int_ConstValue": {"value": 3}}})"));
    // The typed value is stored as its underlying int, 3 for Optimizable, and not as the
    // enumerator's name; the enum shows in the tag alone.
    EXPECT_EQ(createPropertiesJson(BindingCondition("s", new TarnTypedValue<int, DrawingOrder>(DrawingOrder::Optimizable)))["value"],
              (Json{{"DrawingOrder_TypedValue", {{"value", 3}}}}));
    EXPECT_EQ(createPropertiesJson(BindingCondition("s", new TarnValueInheritance()))["value"],
              (Json{{"tarnConcreteValue", nullptr}}));
    EXPECT_EQ(createPropertiesJson(BindingCondition("s", new TarnLinearValue<float, float>(nullptr, "p", "", 2.0f, 1.0f)))["value"],
              Json::parse(R"({"float_float_LinearValue": {"factor": 2.0, "objectType": "float", "offset": 1.0, "path": "p"}})"));
}

TEST(BindingConditionForm, ReadingTags)
{
    using namespace slicer;
    LogCapture log;
    // Tags are matched exactly: AddressType is not AddresserType, and Int differs from int in
    // case. Neither makes a value, and nothing is logged.
    EXPECT_EQ(valueTag(read(Json::parse(R"({"value": {"AddressType_ConstValue": {"value": "Max"}}})"))), "none");
    EXPECT_EQ(valueTag(read(Json::parse(R"({"value": {"Int_ConstValue": {"value": 1}}})"))), "none");
    // Only the first member in key order is looked at.
    EXPECT_EQ(valueTag(read(Json::parse(R"({"value": {"int_ConstValue": {"value": 1}, "float_ConstValue": {"value": 2.5}}})"))),
              "float_ConstValue");
    // The key aaa sorts before bool_ConstValue, so the known tag behind it is not tried.
    EXPECT_EQ(valueTag(read(Json::parse(R"({"value": {"aaa": {}, "bool_ConstValue": {"value": true}}})"))), "none");
    EXPECT_EQ(log.size(), 0u);
    const BindingCondition onlyValue = read(Json::parse(R"({"value": {"bool_ConstValue": {"value": true}}})"));
    EXPECT_EQ(onlyValue.path, "");
    EXPECT_TRUE(onlyValue.value->value().as<bool>());
    // A linear value read without factor and offset has both 0.
    const BindingCondition linear = read(Json::parse(R"({"value": {"float_float_LinearValue": {"path": "p"}}})"));
    using FloatLinear = TarnLinearValue<float, float>;
    EXPECT_EQ(dynamic_cast<FloatLinear&>(*linear.value).factor(), 0.0f);

    BindingCondition partly;
    // Members are read in turn and nothing is rolled back: the path is already taken over when the
    // null value throws.
    EXPECT_THROW(fillPropertiesFromJson(partly, Json{{"path", "read"}, {"value", nullptr}}), nlohmann::json::invalid_iterator);
    EXPECT_EQ(partly.path, "read");
    EXPECT_THROW(fillPropertiesFromJson(partly, Json{{"path", 3}}), nlohmann::json::type_error);
}

TEST(BindingConditionForm, Paths)
{
    using namespace slicer;
    LogCapture log;
    BindingCondition condition("state.generation", new TarnValue<Parameters>(nullptr, "segmentParams.fan", "ActualParameters"));
    EXPECT_EQ(flatten(condition, "Condition"),
              (Paths{"Condition.path", "Condition.value", "Condition.value.path", "Condition.value.objectType"}));
    // Limited to leaves, the list still names value although two paths lie below it; a nested
    // struct such as a generation address is dropped in that mode.
    EXPECT_EQ(flatten(condition, {}, true), (Paths{"path", "value", "value.path", "value.objectType"}));
    EXPECT_EQ(getProperty(condition, "value.path").as<std::string>(), "segmentParams.fan");
    EXPECT_TRUE(getProperty(condition, "value").holds<TarnValue<Parameters>>());
    EXPECT_EQ(getProperty(condition, "path").as<std::string>(), "state.generation");
    EXPECT_TRUE(getProperty(condition, "").holds<BindingCondition>());
    EXPECT_THROW(getProperty(condition, "path.x"), std::invalid_argument);
    EXPECT_EQ(thrownText([&] { getProperty(condition, "path[0]"); }), "path[0] has no Subscripter ");
    EXPECT_EQ(thrownText([&] { setProperty(condition, "value[1]", heterogenous_value(1)); }),
              "value[1] has no subscripter at all. value[1]");
    EXPECT_EQ(thrownText([&] { setProperty(condition, "path.x", heterogenous_value(1)); }),
              "path.x has no further properties nor inheritance: path.x");
    EXPECT_FALSE(getProperty(condition, "valueX").has_value());
    EXPECT_EQ(log.size(), 0u);
    // Reading an unknown property is silent, while writing one logs a failed assertion; hence the
    // check for an empty log just before.
    EXPECT_FALSE(setProperty(condition, "valueX", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: valueX"));

    // A true result means that the property already equalled the given value. The next write
    // returns false because it changes the path, not because it failed.
    EXPECT_TRUE(setProperty(condition, "path", heterogenous_value(std::string("state.generation"))));
    EXPECT_FALSE(setProperty(condition, "value.path", heterogenous_value(std::string("segmentParams.ew"))));
    EXPECT_EQ(condition.value->path(), "segmentParams.ew");
    EXPECT_TRUE(setProperty(condition, "value", heterogenous_value(condition.value.get())));
    TarnConstValue<float> other(1.0f);
    // The pointer must be passed as TarnValueBase*, since the held type is matched exactly; the
    // same address as a TarnConstValue<float>* ends in bad_any_cast below.
    EXPECT_FALSE(setProperty(condition, "value", heterogenous_value(static_cast<TarnValueBase*>(&other))));
    EXPECT_NE(condition.value.get(), &other); // a copy is held; the caller keeps its own
    EXPECT_EQ(valueTag(condition), "float_ConstValue");
    EXPECT_THROW(setProperty(condition, "value", heterogenous_value(&other)), std::bad_any_cast);

    // The whole condition: a copy of the given one, never equal (its value is another object).
    const BindingCondition given("state.layerIndex", new TarnConstValue<int>(2));
    EXPECT_FALSE(setProperty(condition, "", heterogenous_value(given)));
    EXPECT_EQ(condition.path, "state.layerIndex");
    EXPECT_NE(condition.value.get(), given.value.get());
    EXPECT_TRUE(log.contains("BindingCondition equality is not implemented well."));

    // The placeholder is listed alone and copied with the condition.
    const BindingCondition placeholder("state.x", new TarnValueInheritance());
    EXPECT_EQ(flatten(placeholder), (Paths{"path", "value"}));
    EXPECT_TRUE(getProperty(placeholder, "").holds<BindingCondition>());
}

} // namespace
} // namespace tarn::test
