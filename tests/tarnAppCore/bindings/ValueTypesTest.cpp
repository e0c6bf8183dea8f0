#include "../../slicer/overrides/OverridesTestSupport.h"

#include <functional>
#include <vector>

#include "reflection/InheritanceBuilder.h"

#include "reflection/TypeKeyedList.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "slicer/printer/CommandProcessors.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

// Stand-ins for the area processing's classes, which install their value types in the places the
// list keeps for them; the real classes take their rows once that library exists.
namespace standin {
// The underlying type is int because the typed entries below wrap these enums as
// TarnTypedValue<int, ...>.
enum class Combine : int { Add = 0, Multiply = 1 };
TARN_ENUM_NAMES(Combine, {Combine::Add, "Add"}, {Combine::Multiply, "Multiply"})
enum class Target : int { Width = 0, Height = 1 };
TARN_ENUM_NAMES(Target, {Target::Width, "Width"}, {Target::Height, "Height"})
enum class GapPosition : int { Backward = 0, Center = 1, Forward = 2 };
TARN_ENUM_NAMES(GapPosition, {GapPosition::Backward, "Backward"}, {GapPosition::Center, "Center"},
                {GapPosition::Forward, "Forward"})
template <int N>
struct Processor {
    // One property is enough: the rows in allRows use "length" as the path of their processor
    // values.
    float length = 0.0f;
    TARN_PROPERTIES(Processor, TARN_PROP(length))
};
} // namespace standin

template <typename T>
InheritanceEntry<TarnValueBase> entry(const char* tag)
{
    // Fixes the base class, so that an entry needs only its value class and its tag.
    return makeInheritanceEntry<TarnValueBase, T>(tag);
}

app::AreaProcessorValueTypes standInAreaTypes()
{
    // The four groups are kept apart because they go to different places in the registry. Counted
    // from 0, the typed values take places 12 and 13, the gap constant 29, the function constants
    // 37 and 38, and the processor values 47 to 56.
    app::AreaProcessorValueTypes types;
    types.typedValues = {entry<TarnTypedValue<int, standin::Combine>>("Combine_TypedValue"),
                         entry<TarnTypedValue<int, standin::Target>>("Target_TypedValue")};
    types.gapConstants = {entry<TarnConstValue<standin::GapPosition>>("GapPosition_ConstValue")};
    types.functionConstants = {entry<TarnConstValue<standin::Combine>>("Combine_ConstValue"),
                               entry<TarnConstValue<standin::Target>>("Target_ConstValue")};
    // Each number makes Processor a distinct type, and so gives ten distinct value classes from
    // one template. The pairing of number and tag must match allRows; with two numbers exchanged,
    // a row would be written under the other's tag.
    types.processorValues = {entry<TarnValue<standin::Processor<0>>>("CutAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<1>>>("EntryAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<2>>>("GapAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<3>>>("LeadInOutAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<4>>>("WipeAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<5>>>("ConditionerAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<6>>>("FuzzyFunctionAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<7>>>("WobbleFunctionAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<8>>>("PolkaDotFunctionAreaProcessor_Value"),
                             entry<TarnValue<standin::Processor<9>>>("PyramidFunctionAreaProcessor_Value")};
    // Two typed values, one gap constant, two function constants and ten processor values make the
    // 15 entries by which the full list of 77 exceeds the 62 without area processing.
    return types;
}

// The whole list of value types, with stand-ins in the area processing's places.
class AllValueTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        slicer::installPrinterModelTypes();
        app::installAreaProcessorValueTypes(standInAreaTypes());
    }
    void TearDown() override { app::installAreaProcessorValueTypes({}); }
};

// make returns a new object on each call and leaves it to the caller. The round-trip test calls it
// twice per row, because two bindings that own their values cannot share one object.
struct Row {
    const char* tag;
    std::function<TarnValueBase*()> make;
};

// Every stored class in the stored order, each made with content of its own where it has any.
std::vector<Row> allRows()
{
    using namespace slicer;
    using AddressType = GenerationAddress<float>::AddressType;
    using Containment = HeightRange<float>::ContainmentType;
    using Timing = AreaProcessor<float>::ProcessorTiming;
    using Processors = TypeKeyedList<PrinterCommandProcessor>;
    // The value class follows from the argument's type. With constant, 0.4f gives a float constant
    // and 0.1 a double one, and "G28" has to be wrapped in std::string, as a bare literal would be
    // deduced as const char*.
    const auto typed = [](auto e) { return new TarnTypedValue<int, decltype(e)>(e); };
    const auto constant = [](auto v) { return new TarnConstValue<decltype(v)>(v); };
    // Gives the enum value with number 1 without naming it. It differs from the value-initialized
    // 0, so a value that was not read back would show.
    const auto second = [](auto e) { return static_cast<decltype(e)>(1); };
    // The factories capture by copy because they are called after allRows has returned; references
    // to the local lambdas would dangle by then.
    return {
        {"BedForm_TypedValue", [=] { return typed(Bed<float>::BedForm::Hexa); }},
        {"DrawingOrder_TypedValue", [=] { return typed(second(DrawingOrder{})); }},
        {"CollisionEvaderStrategy_TypedValue", [=] { return typed(second(CollisionEvaderStrategy{})); }},
        {"FillType_TypedValue", [=] { return typed(second(FillType{})); }},
        {"AddressType_TypedValue", [=] { return typed(AddressType::Max); }},
        {"ThicknessCalculationMode_TypedValue", [=] { return typed(second(ThicknessCalculationMode{})); }},
        {"AddressReference_TypedValue", [=] { return typed(second(AddressReference{})); }},
        {"ContainmentType_TypedValue", [=] { return typed(Containment::Full); }},
        {"ProcessorTiming_TypedValue", [=] { return typed(Timing::AfterPathFinding); }},
        {"ContourFlags_TypedValue", [=] { return typed(second(ContourFlags{})); }},
        {"ContourSummaryOperation_TypedValue", [=] { return typed(second(ContourSummaryOperation{})); }},
        {"SlicerParameterType_TypedValue", [=] { return typed(SlicerParameterType::Speed); }},
        {"Combine_TypedValue", [=] { return typed(standin::Combine::Multiply); }},
        {"Target_TypedValue", [=] { return typed(standin::Target::Height); }},
        {"ComputedMaxSpeedValue", [] { return new app::ComputedMaxSpeedValue(0.5f, 2.0f); }},
        {"ComputedDrawSpeedValue", [] { return new app::ComputedDrawSpeedValue(0.25f, 0.0f); }},
        {"ComputedLoopCount", [] { return new app::ComputedLoopCount(1.2f); }},
        {"SlicerParameters_LinearValue",
         [] { return new TarnLinearValue<Parameters, float>(nullptr, "segmentParams.ew", "BaseParameters", 2.0f, 0.1f); }},
        {"SlicerState_LinearValue",
         [] { return new TarnLinearValue<State, float>(nullptr, "printer.zStep", "State", 3.0f, 0.0f); }},
        {"BedForm_ConstValue", [=] { return constant(Bed<float>::BedForm::Circle); }},
        {"DrawingOrder_ConstValue", [=] { return constant(second(DrawingOrder{})); }},
        {"CollisionEvaderStrategy_ConstValue", [=] { return constant(second(CollisionEvaderStrategy{})); }},
        {"FillType_ConstValue", [=] { return constant(second(FillType{})); }},
        {"AddresserType_ConstValue", [=] { return constant(AddressType::Max); }},
        {"ThicknessCalculationMode_ConstValue", [=] { return constant(second(ThicknessCalculationMode{})); }},
        {"AddressReference_ConstValue", [=] { return constant(second(AddressReference{})); }},
        {"ContainmentType_ConstValue", [=] { return constant(Containment::Partial); }},
        {"DrawingGroups_ConstValue",
         [=] { return constant(DynamicArray<DrawingGroup>{DrawingGroup{"Perimeter", "Loop"}, DrawingGroup{"Infill"}}); }},
        {"ProcessorTiming_ConstValue", [=] { return constant(Timing::BeforePathFinding); }},
        {"GapPosition_ConstValue", [=] { return constant(standin::GapPosition::Forward); }},
        {"ContourFlags_ConstValue", [=] { return constant(second(ContourFlags{})); }},
        {"ContourSummaryOperation_ConstValue", [=] { return constant(second(ContourSummaryOperation{})); }},
        {"AreaProcessors_ConstValue", [=] { return constant(TypeKeyedList<AreaProcessor<float>>()); }},
        {"PrinterCommandProcessors_ConstValue",
         [=] {
             // The list gets one element, so this row also takes an object of a derived class
             // inside the constant through the round trip; the area processor list above stays
             // empty.
             Processors processors;
             processors.items.push_back(new CleanUpCommandProcessor());
             return constant(processors);
         }},
        {"TravelConditionType_ConstValue", [=] { return constant(second(TravelConditionType{})); }},
        {"AvoidanceConditionType_ConstValue", [=] { return constant(second(AvoidanceConditionType{})); }},
        {"ExtrusionModulationType_ConstValue", [=] { return constant(second(ExtrusionModulationType{})); }},
        {"Combine_ConstValue", [=] { return constant(standin::Combine::Multiply); }},
        {"Target_ConstValue", [=] { return constant(standin::Target::Height); }},
        {"SlicerParameters_ConstValue",
         [=] {
             // The constant is a whole parameter set, so its stored form holds nested properties
             // instead of a single value.
             Parameters parameters;
             parameters.segmentParams.speed = 42.0f;
             return constant(parameters);
         }},
        {"SlicerState_Value", [] { return new TarnValue<State>(nullptr, "layerIndex", "State"); }},
        {"SlicerParameters_Value", [] { return new TarnValue<Parameters>(nullptr, "segmentParams.speed"); }},
        {"SlicerParamsHandler_Value", [] { return new TarnValue<Handler>(nullptr, "x", "Handler"); }},
        {"FdmPrinter_Value", [] { return new TarnValue<Printer>(nullptr, "xyMaxSpeed"); }},
        {"Extruder_Value", [] { return new TarnValue<Extruder<float>>(nullptr, "nozzleDiameter"); }},
        {"Bed_Value", [] { return new TarnValue<Bed<float>>(nullptr, "form"); }},
        {"Filament_Value", [] { return new TarnValue<Filament<float>>(nullptr, "diameter"); }},
        {"CutAreaProcessor_Value", [] { return new TarnValue<standin::Processor<0>>(nullptr, "length"); }},
        {"EntryAreaProcessor_Value", [] { return new TarnValue<standin::Processor<1>>(nullptr, "length"); }},
        {"GapAreaProcessor_Value", [] { return new TarnValue<standin::Processor<2>>(nullptr, "length"); }},
        {"LeadInOutAreaProcessor_Value", [] { return new TarnValue<standin::Processor<3>>(nullptr, "length"); }},
        {"WipeAreaProcessor_Value", [] { return new TarnValue<standin::Processor<4>>(nullptr, "length"); }},
        {"ConditionerAreaProcessor_Value", [] { return new TarnValue<standin::Processor<5>>(nullptr, "length"); }},
        {"FuzzyFunctionAreaProcessor_Value", [] { return new TarnValue<standin::Processor<6>>(nullptr, "length"); }},
        {"WobbleFunctionAreaProcessor_Value", [] { return new TarnValue<standin::Processor<7>>(nullptr, "length"); }},
        {"PolkaDotFunctionAreaProcessor_Value", [] { return new TarnValue<standin::Processor<8>>(nullptr, "length"); }},
        {"PyramidFunctionAreaProcessor_Value", [] { return new TarnValue<standin::Processor<9>>(nullptr, "length"); }},
        {"tarnConcreteValue", [] { return new TarnValueInheritance(); }},
        {"int_int_LinearValue", [] { return new TarnLinearValue<int, int>(nullptr, "i", "", 2, -1); }},
        {"float_float_LinearValue", [] { return new TarnLinearValue<float, float>(nullptr, "f", "", 0.4f, 0.5f); }},
        {"double_double_LinearValue", [] { return new TarnLinearValue<double, double>(nullptr, "d", "", 0.1, 2.0); }},
        {"bool_Value", [] { return new TarnValue<bool>(nullptr, "b"); }},
        {"int_Value", [] { return new TarnValue<int>(nullptr, "i"); }},
        {"float_Value", [] { return new TarnValue<float>(nullptr, "f", "State"); }},
        {"double_Value", [] { return new TarnValue<double>(nullptr, "d"); }},
        {"vector2_Value", [] { return new TarnValue<glm::vec2>(nullptr, "v"); }},
        {"vector3_Value", [] { return new TarnValue<glm::vec3>(nullptr, "v"); }},
        {"scalarRange_Value", [] { return new TarnValue<ScalarRange<float>>(nullptr, "r"); }},
        {"string_Value", [] { return new TarnValue<std::string>(nullptr, "s"); }},
        {"bool_ConstValue", [=] { return constant(true); }},
        {"int_ConstValue", [=] { return constant(-7); }},
        {"float_ConstValue", [=] { return constant(0.4f); }},
        {"double_ConstValue", [=] { return constant(0.1); }},
        {"vector2_ConstValue", [=] { return constant(glm::vec2(1.5f, -2.0f)); }},
        {"vector3_ConstValue", [=] { return constant(glm::vec3(1.0f, 2.0f, 0.3f)); }},
        {"scalarRange_ConstValue", [=] { return constant(ScalarRange<float>{0.2f, 0.6f}); }},
        {"string_ConstValue", [=] { return constant(std::string("G28")); }},
    };
}

TEST_F(AllValueTypes, TheListHoldsEveryTagInItsStoredOrder)
{
    // Collects the tags in the order in which the registry visits its entries, which is the order
    // under test.
    std::vector<std::string> walked;
    for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& e) { walked.push_back(e.tag); });
    std::vector<std::string> expected;
    for (const Row& row : allRows())
        expected.push_back(row.tag);
    // The fixed count catches an entry missing from both the registry and the table, which the
    // comparison alone would accept.
    EXPECT_EQ(expected.size(), 77u);
    EXPECT_EQ(walked, expected);

    // Without the area processing the other 62 keep their order.
    app::installAreaProcessorValueTypes({});
    // Walks the registry again after the reinstallation; entries of the earlier installation must
    // be gone, not merely pushed back.
    std::vector<std::string> without;
    for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& e) { without.push_back(e.tag); });
    EXPECT_EQ(without.size(), 62u);
    EXPECT_EQ(without[12], "ComputedMaxSpeedValue");
    EXPECT_EQ(without[57 - 15 - 1], "Filament_Value");
    EXPECT_EQ(without[57 - 15], "tarnConcreteValue");
}

// Each class is written under its own tag, read back as exactly its class, and written again to the
// same text; copies, assignments and destruction of bindings holding it own their values.
TEST_F(AllValueTypes, EveryTagRoundTripsIntoItsOwnClass)
{
    LogCapture log;
    for (const Row& row : allRows()) {
        SCOPED_TRACE(row.tag);
        // The binding takes over the object made by the row and releases it at the end of the
        // pass.
        const TarnBinding binding(row.make(), new TarnValue<Parameters>(nullptr, "segmentParams.speed"));
        const Json json = createPropertiesJson(binding);
        ASSERT_TRUE(json.contains("source"));
        // Exactly one key is expected, since reading takes the class from that key.
        ASSERT_EQ(json["source"].size(), 1u);
        EXPECT_EQ(json["source"].begin().key(), row.tag);
        // Starts empty, so the class of the source can come only from the tag in the JSON.
        TarnBinding back;
        fillPropertiesFromJson(back, json);
        ASSERT_NE(back.source(), nullptr);
        // References to the objects let typeid report their dynamic classes. A match with a base
        // class would pass a dynamic_cast but fails here.
        const TarnValueBase& made = *binding.source();
        const TarnValueBase& read = *back.source();
        EXPECT_EQ(typeid(read), typeid(made));
        // The texts are compared, not just the JSON values, so a changed key order or number
        // format would show as well.
        EXPECT_EQ(createPropertiesJson(back).dump(), json.dump());

        // The same value as a target, and the bindings' own copies.
        TarnBinding reversed(new TarnValue<Parameters>(nullptr, "p"), row.make());
        TarnBinding copy = reversed;
        EXPECT_NE(copy.target(), reversed.target());
        EXPECT_EQ(inheritedTypeTag<TarnValueBase>(copy.target()), row.tag);
        // Replaces both values at once: the copy now has the row's class as its source and the
        // path value as its target, the opposite of reversed.
        copy = back;
        EXPECT_EQ(createPropertiesJson(copy), json);
        // Move assignment exchanges the two bindings. What copy held goes to reversed, so the
        // row's class is now found in the source of reversed and no longer in its target.
        copy = std::move(reversed);
        EXPECT_EQ(inheritedTypeTag<TarnValueBase>(reversed.source()), row.tag);
        // The list holds its own copies of both bindings. Erasing from it must leave the copied
        // list complete, and when the pass ends every value has to be released once.
        BindingList list;
        list.items.push_back(back);
        list.items.push_back(copy);
        BindingList listCopy = list;
        list.items.erase(list.items.begin());
        EXPECT_EQ(listCopy.items.size(), 2u);
    }
    // The placeholder has no properties, so null stands below its tag; the tag alone is enough to
    // create it again.
    EXPECT_EQ(createPropertiesJson(TarnBinding(new TarnValueInheritance(), nullptr)).dump(),
              R"({"source":{"tarnConcreteValue":null}})");
    EXPECT_EQ(log.size(), 0u);

    // The bases of the computed values are handled as the path value over the handler.
    const auto tagOf = [](TarnValueBase* value) {
        return createPropertiesJson(TarnBinding(value, nullptr))["source"].begin().key();
    };
    // Neither class has an entry of its own, so the match falls to TarnValue<Handler>, from which
    // they derive. The concrete computed values come earlier in the list and keep their own tags.
    EXPECT_EQ(tagOf(new app::ComputedLinearValue()), "SlicerParamsHandler_Value");
    EXPECT_EQ(tagOf(new app::ComputedValue()), "SlicerParamsHandler_Value");
}

TEST(ApplicationValueTypes, StoredValuesReadIntoTheirClasses)
{
    using namespace slicer;
    // The same binding is filled again and again below, so each step also shows whether the
    // previous source is replaced or kept.
    TarnBinding binding;
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"SlicerParameters_LinearValue":
        {"path": "segmentParams.fan", "objectType": "ActualParameters", "factor": 2.0, "offset": 0.5}}})"));
    using ParametersLinear = TarnLinearValue<Parameters, float>;
    const auto* linear = dynamic_cast<ParametersLinear*>(binding.source());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->factor(), 2.0f);
    EXPECT_EQ(createPropertiesJson(binding)["source"].begin().key(), "SlicerParameters_LinearValue");

    // No entry has this tag: the constant is registered as AddresserType_ConstValue. An unknown
    // tag leaves the current source in place instead of clearing it or throwing.
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"AddressType_ConstValue": {"value": "Max"}}})"));
    EXPECT_NE(dynamic_cast<ParametersLinear*>(binding.source()), nullptr); // unchanged
    // A constant enum is stored by name, a typed one by its number: "Hexa" here and 2 below read
    // as the same BedForm, and both give the enum itself when queried.
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"BedForm_ConstValue": {"value": "Hexa"}}})"));
    EXPECT_EQ(binding.sourceValue<Bed<float>::BedForm>(), Bed<float>::BedForm::Hexa);
    fillPropertiesFromJson(binding, Json::parse(R"({"source": {"BedForm_TypedValue": {"value": 2}}})"));
    EXPECT_EQ(binding.sourceValue<Bed<float>::BedForm>(), Bed<float>::BedForm::Hexa);
}

// Binding conditions read from overrides and composites.
TEST(BindingConditionReading, InOverridesAndComposites)
{
    using namespace slicer;
    const auto readOverride = [](const Json& condition) {
        SlicerParamsOverride entry;
        // nlohmann::json turns a braced list of pairs whose first parts are strings into an
        // object, so this makes {"Condition": ...} and not an array.
        fillPropertiesFromJson(entry, Json{{"Condition", condition}});
        return entry;
    };
    // The tag alone decides the class. A body without usable properties, be it an empty object,
    // null, a number or an array, still creates the condition, with an empty path and no value.
    for (const Json& body : {Json::object(), Json(nullptr), Json(3), Json::array()}) {
        const SlicerParamsOverride entry = readOverride(Json{{"BindingCondition", body}});
        const auto* condition = dynamic_cast<const BindingCondition*>(entry.condition());
        ASSERT_NE(condition, nullptr) << body.dump();
        EXPECT_EQ(condition->path, "");
        EXPECT_FALSE(condition->value);
    }
    const SlicerParamsOverride enabled = readOverride(Json::parse(R"({"BindingCondition": {
        "path": "actParameters.contourCreationRules.Support.enabled", "value": {"bool_ConstValue": {"value": true}}}})"));
    // The cast to a reference throws std::bad_cast on a wrong class, so no separate null check is
    // needed.
    const auto& condition = dynamic_cast<const BindingCondition&>(*enabled.condition());
    EXPECT_EQ(condition.path, "actParameters.contourCreationRules.Support.enabled");
    EXPECT_TRUE(condition.value->value().as<bool>());

    SlicerParamsOverride failing;
    // Inside the body the types do count: a number is not accepted for the path.
    EXPECT_THROW(fillPropertiesFromJson(failing, Json::parse(R"({"Condition": {"BindingCondition": {"path": 3}}})")),
                 nlohmann::json::type_error);
    // Null is accepted as the whole body but not as "value", where the reader expects an object
    // whose key is the value's tag.
    EXPECT_THROW(fillPropertiesFromJson(failing, Json::parse(R"({"Condition": {"BindingCondition": {"value": null}}})")),
                 nlohmann::json::invalid_iterator);

    // Each element of the array is an object with its own tag, so a composite can hold conditions
    // of different classes. The constant inside is read through its tag too and comes back as the
    // int 0.
    CompositeEventCondition composite;
    fillPropertiesFromJson(composite, Json::parse(R"({"eventConditions": [{"BindingCondition":
        {"path": "state.layerIndex", "value": {"int_ConstValue": {"value": 0}}}}]})"));
    ASSERT_EQ(composite.size(), 1u);
    EXPECT_EQ(dynamic_cast<const BindingCondition&>(*composite.container()[0]).value->value().as<int>(), 0);
}

} // namespace
} // namespace tarn::test
