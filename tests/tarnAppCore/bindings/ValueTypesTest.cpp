#include "../../slicer/overrides/OverridesTestSupport.h"

#include <functional>

#include "reflection/TypeKeyedList.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

using namespace slicer;

// A value written as a binding's source and read back: the tag it was written under and the tag of
// what was read.
std::pair<std::string, std::string> roundTrip(TarnValueBase* value)
{
    const TarnBinding binding(value, nullptr);
    const Json json = createPropertiesJson(binding);
    TarnBinding back;
    fillPropertiesFromJson(back, json);
    return {json["source"].begin().key(), back.source() ? inheritedTypeTag<TarnValueBase>(back.source()) : "none"};
}

TEST(ApplicationValueTypes, EveryRegisteredClassKeepsItsTag)
{
    using AddressType = GenerationAddress<float>::AddressType;
    using Containment = HeightRange<float>::ContainmentType;
    using Timing = AreaProcessor<float>::ProcessorTiming;
    struct Case {
        std::function<TarnValueBase*()> make;
        const char* tag;
    };
    const Case cases[] = {
        {[] { return new TarnTypedValue<int, Bed<float>::BedForm>(); }, "BedForm_TypedValue"},
        {[] { return new TarnTypedValue<int, DrawingOrder>(); }, "DrawingOrder_TypedValue"},
        {[] { return new TarnTypedValue<int, CollisionEvaderStrategy>(); }, "CollisionEvaderStrategy_TypedValue"},
        {[] { return new TarnTypedValue<int, FillType>(); }, "FillType_TypedValue"},
        {[] { return new TarnTypedValue<int, AddressType>(); }, "AddressType_TypedValue"},
        {[] { return new TarnTypedValue<int, ThicknessCalculationMode>(); }, "ThicknessCalculationMode_TypedValue"},
        {[] { return new TarnTypedValue<int, AddressReference>(); }, "AddressReference_TypedValue"},
        {[] { return new TarnTypedValue<int, Containment>(); }, "ContainmentType_TypedValue"},
        {[] { return new TarnTypedValue<int, Timing>(); }, "ProcessorTiming_TypedValue"},
        {[] { return new TarnTypedValue<int, ContourFlags>(); }, "ContourFlags_TypedValue"},
        {[] { return new TarnTypedValue<int, ContourSummaryOperation>(); }, "ContourSummaryOperation_TypedValue"},
        {[] { return new TarnTypedValue<int, SlicerParameterType>(); }, "SlicerParameterType_TypedValue"},
        {[] { return new app::ComputedMaxSpeedValue(); }, "ComputedMaxSpeedValue"},
        {[] { return new app::ComputedDrawSpeedValue(); }, "ComputedDrawSpeedValue"},
        {[] { return new app::ComputedLoopCount(); }, "ComputedLoopCount"},
        {[] { return new TarnLinearValue<Parameters, float>(); }, "SlicerParameters_LinearValue"},
        {[] { return new TarnLinearValue<State, float>(); }, "SlicerState_LinearValue"},
        {[] { return new TarnConstValue<Bed<float>::BedForm>(); }, "BedForm_ConstValue"},
        {[] { return new TarnConstValue<DrawingOrder>(); }, "DrawingOrder_ConstValue"},
        {[] { return new TarnConstValue<CollisionEvaderStrategy>(); }, "CollisionEvaderStrategy_ConstValue"},
        {[] { return new TarnConstValue<FillType>(); }, "FillType_ConstValue"},
        {[] { return new TarnConstValue<AddressType>(); }, "AddresserType_ConstValue"},
        {[] { return new TarnConstValue<ThicknessCalculationMode>(); }, "ThicknessCalculationMode_ConstValue"},
        {[] { return new TarnConstValue<AddressReference>(); }, "AddressReference_ConstValue"},
        {[] { return new TarnConstValue<Containment>(); }, "ContainmentType_ConstValue"},
        {[] { return new TarnConstValue<DynamicArray<DrawingGroup>>(); }, "DrawingGroups_ConstValue"},
        {[] { return new TarnConstValue<Timing>(); }, "ProcessorTiming_ConstValue"},
        {[] { return new TarnConstValue<ContourFlags>(); }, "ContourFlags_ConstValue"},
        {[] { return new TarnConstValue<ContourSummaryOperation>(); }, "ContourSummaryOperation_ConstValue"},
        {[] { return new TarnConstValue<TypeKeyedList<AreaProcessor<float>>>(); }, "AreaProcessors_ConstValue"},
        {[] { return new TarnConstValue<TypeKeyedList<PrinterCommandProcessor>>(); }, "PrinterCommandProcessors_ConstValue"},
        {[] { return new TarnConstValue<TravelConditionType>(); }, "TravelConditionType_ConstValue"},
        {[] { return new TarnConstValue<AvoidanceConditionType>(); }, "AvoidanceConditionType_ConstValue"},
        {[] { return new TarnConstValue<ExtrusionModulationType>(); }, "ExtrusionModulationType_ConstValue"},
        {[] { return new TarnConstValue<Parameters>(); }, "SlicerParameters_ConstValue"},
        {[] { return new TarnValue<State>(); }, "SlicerState_Value"},
        {[] { return new TarnValue<Parameters>(); }, "SlicerParameters_Value"},
        {[] { return new TarnValue<Handler>(); }, "SlicerParamsHandler_Value"},
        {[] { return new TarnValue<Printer>(); }, "FdmPrinter_Value"},
        {[] { return new TarnValue<Extruder<float>>(); }, "Extruder_Value"},
        {[] { return new TarnValue<Bed<float>>(); }, "Bed_Value"},
        {[] { return new TarnValue<Filament<float>>(); }, "Filament_Value"},
        {[] { return new TarnValueInheritance(); }, "tarnConcreteValue"},
        {[] { return new TarnLinearValue<float, float>(); }, "float_float_LinearValue"},
        {[] { return new TarnConstValue<int>(); }, "int_ConstValue"},
    };
    for (const Case& c : cases) {
        const auto [written, read] = roundTrip(c.make());
        EXPECT_EQ(written, c.tag);
        EXPECT_EQ(read, c.tag);
    }
    // The bases of the computed values are handled as the path value over the handler.
    EXPECT_EQ(roundTrip(new app::ComputedLinearValue()).first, "SlicerParamsHandler_Value");
    EXPECT_EQ(roundTrip(new app::ComputedValue()).first, "SlicerParamsHandler_Value");
}

TEST(ApplicationValueTypes, StoredValuesReadIntoTheirClasses)
{
    TarnBinding binding;
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"SlicerParameters_LinearValue":
        {"path": "segmentParams.fan", "objectType": "ActualParameters", "factor": 2.0, "offset": 0.5}}})"));
    using ParametersLinear = TarnLinearValue<Parameters, float>;
    const auto* linear = dynamic_cast<ParametersLinear*>(binding.source());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->factor(), 2.0f);
    EXPECT_EQ(createPropertiesJson(binding)["source"].begin().key(), "SlicerParameters_LinearValue");

    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"AddressType_ConstValue": {"value": "Max"}}})"));
    EXPECT_NE(dynamic_cast<ParametersLinear*>(binding.source()), nullptr); // unchanged
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"BedForm_ConstValue": {"value": "Hexa"}}})"));
    EXPECT_EQ(binding.sourceValue<Bed<float>::BedForm>(), Bed<float>::BedForm::Hexa);
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"BedForm_TypedValue": {"value": 2}}})"));
    EXPECT_EQ(binding.sourceValue<Bed<float>::BedForm>(), Bed<float>::BedForm::Hexa);
}

// Binding conditions read from overrides and composites.
TEST(BindingConditionReading, InOverridesAndComposites)
{
    const auto readOverride = [](const Json& condition) {
        SlicerParamsOverride entry;
        fillPropertiesFromJson(entry, Json{{"Condition", condition}});
        return entry;
    };
    for (const Json& body : {Json::object(), Json(nullptr), Json(3), Json::array()}) {
        const SlicerParamsOverride entry = readOverride(Json{{"BindingCondition", body}});
        const auto* condition = dynamic_cast<const BindingCondition*>(entry.condition());
        ASSERT_NE(condition, nullptr) << body.dump();
        EXPECT_EQ(condition->path, "");
        EXPECT_FALSE(condition->value);
    }
    const SlicerParamsOverride enabled = readOverride(Json::parse(R"({"BindingCondition": {
        "path": "actParameters.contourCreationRules.Support.enabled", "value": {"bool_ConstValue": {"value": true}}}})"));
    const auto& condition = dynamic_cast<const BindingCondition&>(*enabled.condition());
    EXPECT_EQ(condition.path, "actParameters.contourCreationRules.Support.enabled");
    EXPECT_TRUE(condition.value->value().as<bool>());

    SlicerParamsOverride failing;
    EXPECT_THROW(fillPropertiesFromJson(failing, Json::parse(R"({"Condition": {"BindingCondition": {"path": 3}}})")),
                 nlohmann::json::type_error);
    EXPECT_THROW(fillPropertiesFromJson(failing, Json::parse(R"({"Condition": {"BindingCondition": {"value": null}}})")),
                 nlohmann::json::invalid_iterator);

    CompositeEventCondition composite;
    fillPropertiesFromJson(composite, Json::parse(R"({"eventConditions": [{"BindingCondition":
        {"path": "state.layerIndex", "value": {"int_ConstValue": {"value": 0}}}}]})"));
    ASSERT_EQ(composite.size(), 1u);
    EXPECT_EQ(dynamic_cast<const BindingCondition&>(*composite.container()[0]).value->value().as<int>(), 0);
}

} // namespace
} // namespace tarn::test
