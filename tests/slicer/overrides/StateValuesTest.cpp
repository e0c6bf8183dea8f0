/*
 * Checks path-based values that read and write a slicer's state, or its parameters handler,
 * through reflection. A value holds a path, an object type string and a target pointer; it is
 * inert until connectTarnValue matches the type string and points it at the slicer's object. The
 * tests follow that life: default type strings, access before and after connecting, rejected
 * types, then the JSON form. Steps inside a test depend on each other, since later expectations
 * use state written by earlier ones.
 */
#include "OverridesTestSupport.h"

#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

using StateValue = TarnValue<State>;
using LinearStateValue = TarnLinearValue<State, float>;
using HandlerValue = TarnValue<Handler>;

TEST(StateValues, DefaultObjectTypes)
{
    const StateValue state(nullptr, "layerIndex");
    EXPECT_EQ(state.objectType(), "SlicerState");
    // clone() returns a raw pointer, so the unique_ptr takes ownership. Line by line the cast by
    // reference would throw std::bad_cast if the copy had another dynamic type.
    const std::unique_ptr<TarnValueBase> copy(state.clone());
    EXPECT_EQ(dynamic_cast<StateValue&>(*copy).objectType(), "SlicerState");
    EXPECT_EQ(HandlerValue().objectType(), "SlicerParamsHandler");
    EXPECT_EQ(LinearStateValue().objectType(), "SlicerState");
    EXPECT_EQ(StateValue(nullptr, "x", "State").objectType(), "State");
}

TEST(StateValues, ReadingAndWritingTheState)
{
    FdmSlicer slicer;
    slicer.state().layerIndex = 12;
    // With no object set, reading gives an empty value instead of throwing, and setValue reports
    // true because there is nothing to change.
    StateValue index(nullptr, "layerIndex", "State");
    EXPECT_FALSE(index.value().has_value());
    EXPECT_FALSE(index.isValid());
    EXPECT_TRUE(index.setValue(heterogenous_value(99))); // unbound: nothing written
    FdmSlicer::connectTarnValue(&slicer, index);
    EXPECT_EQ(index.object(), &slicer.state());
    EXPECT_EQ(index.value().as<int>(), 12);
    EXPECT_TRUE(index.isValid());
    // setValue returns true when the property already holds the value and false when it had to
    // change it: 12 onto 12 is true, 13 onto 12 is false and is written.
    EXPECT_TRUE(index.setValue(heterogenous_value(12)));
    EXPECT_FALSE(index.setValue(heterogenous_value(13)));
    EXPECT_EQ(slicer.state().layerIndex, 13);
    // The type must match exactly: a float is not converted for the int property, even when it is
    // a whole number.
    EXPECT_THROW(index.setValue(heterogenous_value(13.0f)), std::bad_any_cast);

    LinearStateValue generation(nullptr, "generation", "State", 2.0f, 1.0f);
    slicer.connectTarnValue(generation);
    slicer.state().generation = 3.0f;
    // Reading applies the factor, then the offset: 3 * 2 + 1 = 7.
    EXPECT_EQ(generation.value().as<float>(), 7.0f);
    // Writing applies the same formula, not its inverse: 3 becomes 7, which differs from the
    // stored 3, so the result is false and the state now holds 7.
    EXPECT_FALSE(generation.setValue(heterogenous_value(3.0f)));
    EXPECT_EQ(slicer.state().generation, 7.0f);
    EXPECT_THROW(generation.setValue(heterogenous_value(3)), std::bad_any_cast);

    // isValid() accepts the path, yet the read throws because the linear value computes in float
    // and layerIndex is an int.
    LinearStateValue onIndex(&slicer.state(), "layerIndex", "State", 1.0f, 0.0f);
    EXPECT_TRUE(onIndex.isValid());
    EXPECT_THROW(onIndex.value(), std::bad_any_cast);
    // Unlike the plain value above, an unbound linear value throws on reading, as it has no number
    // to scale.
    EXPECT_THROW(LinearStateValue().value(), std::bad_any_cast);

    // A linear value read from a body without factor and offset gives 0 whatever the state holds.
    LinearStateValue read;
    fillPropertiesFromJson(read, Json{{"path", "generation"}, {"objectType", "State"}});
    // The state's generation is still 7 here, so a result of 0 comes from the zero factor and not
    // from the state.
    read.setObject(&slicer.state());
    EXPECT_EQ(read.value().as<float>(), 0.0f);

    // Values bound to the active head's properties.
    HandlerValue handler(nullptr, "BaseParameters.segmentParams.fan", "Handler");
    slicer.connectTarnValue(handler);
    EXPECT_EQ(handler.object(), &slicer.paramsHandler());
    EXPECT_EQ(handler.value().as<float>(), 0.0f);
    StateValue nozzle(nullptr, "printerState.actHead.extruder.nozzleDiameter", "State");
    slicer.connectTarnValue(nozzle);
    // The path goes through actHead while the expectation goes through heads[0]; both must reach
    // the same head.
    EXPECT_EQ(nozzle.value().as<float>(), slicer.state().printer.heads[0].extruder.nozzleDiameter);
}

TEST(StateValues, ObjectTypesTheSlicerAccepts)
{
    LogCapture log;
    FdmSlicer slicer;
    // The type string decides, not the C++ type: the default "SlicerState" is refused although the
    // value is a StateValue, and the pointer stays null. The comparison is case-sensitive, as
    // "handler" shows below.
    StateValue defaultType(nullptr, "layerIndex");
    slicer.connectTarnValue(defaultType);
    EXPECT_EQ(defaultType.object(), nullptr);
    EXPECT_TRUE(log.contains("Not allowed Source State object SlicerState"));
    HandlerValue wrongHandler(nullptr, "BaseParameters", "handler");
    slicer.connectTarnValue(wrongHandler);
    EXPECT_EQ(wrongHandler.object(), nullptr);
    EXPECT_TRUE(log.contains("handler"));
    TarnValue<Parameters> wrongCase(nullptr, "segmentParams.fan", "baseParameters");
    slicer.connectTarnValue(wrongCase);
    EXPECT_TRUE(log.contains("Not allowed Source SlicerParameters object baseParameters"));
    TarnValue<float> unrelated;
    slicer.connectTarnValue(unrelated);
    EXPECT_TRUE(log.contains("Unrecognized PropertyBinding"));
    // A constant needs no object, so connecting it must be silent; the line count taken beforehand
    // proves that nothing was logged.
    TarnConstValue<int> constant(1);
    const std::size_t lines = log.size();
    slicer.connectTarnValue(constant);
    EXPECT_EQ(log.size(), lines);

    // Without a slicer an accepted value is pointed at nothing.
    StateValue bound(&slicer.state(), "layerIndex", "State");
    FdmSlicer::connectTarnValue(nullptr, bound);
    EXPECT_EQ(bound.object(), nullptr);
}

TEST(StateValues, StoredForms)
{
    struct Case {
        std::shared_ptr<TarnValueBase> value;
        const char* tag;
        const char* body;
    };
    // Bodies are compared as text, so keys stand in sorted order and floats appear as doubles:
    // 0.4f is written 0.4000000059604645.
    const Case cases[] = {
        {std::make_shared<StateValue>(nullptr, "layerIndex", "State"), "SlicerState_Value",
         R"({"objectType":"State","path":"layerIndex"})"},
        {std::make_shared<LinearStateValue>(nullptr, "generation", "State", 2.0f, 0.5f), "SlicerState_LinearValue",
         R"({"factor":2.0,"objectType":"State","offset":0.5,"path":"generation"})"},
        {std::make_shared<HandlerValue>(nullptr, "BaseParameters", "Handler"), "SlicerParamsHandler_Value",
         R"({"objectType":"Handler","path":"BaseParameters"})"},
        {std::make_shared<app::ComputedLoopCount>(), "ComputedLoopCount",
         R"({"objectType":"Handler","path":"computed.loopCount","wallThickness":0.4000000059604645})"},
        {std::make_shared<app::ComputedMaxSpeedValue>(), "ComputedMaxSpeedValue",
         R"({"factor":1.0,"objectType":"Handler","offset":0.0,"path":"computed.maxSpeed"})"},
        {std::make_shared<app::ComputedDrawSpeedValue>(0.5f, 0.0f), "ComputedDrawSpeedValue",
         R"({"factor":0.5,"objectType":"Handler","offset":0.0,"path":"computed.drawSpeed"})"},
    };
    for (const Case& c : cases) {
        // The condition gets a clone because the table's shared_ptr keeps owning c.value.
        const slicer::BindingCondition condition("state.x", c.value->clone());
        const Json json = createPropertiesJson(condition)["value"];
        EXPECT_EQ(json.begin().key(), c.tag);
        EXPECT_EQ(json.begin().value().dump(), c.body) << c.tag;
        slicer::BindingCondition back;
        // Reading back has to pick the concrete type from the tag; writing the result again must
        // give the same JSON.
        fillPropertiesFromJson(back, Json{{"value", json}});
        EXPECT_EQ(createPropertiesJson(back)["value"], json) << c.tag;
    }
    slicer::BindingCondition loops;
    // A body may leave out keys, here path and objectType. The stored double narrows back to
    // exactly 0.4f, so plain equality holds.
    fillPropertiesFromJson(loops, Json::parse(R"({"value": {"ComputedLoopCount": {"wallThickness": 0.4000000059604645}}})"));
    EXPECT_EQ(dynamic_cast<app::ComputedLoopCount&>(*loops.value).wallThickness, 0.4f);
}

} // namespace
} // namespace tarn::test
