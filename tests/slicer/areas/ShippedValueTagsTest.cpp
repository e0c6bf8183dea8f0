// The list of stored value tags as the program ships it: the application's types with the area
// processing's real ones in their places, not stand-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
#include "reflection/Inheritance.h"
#include "reflection/TarnValues.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer::test {
namespace {

using Json = nlohmann::json;
using tarn::test::LogCapture;

// Every stored tag, in the order in which writers and readers try them.
const std::vector<std::string> storedTags = {
    "BedForm_TypedValue", "DrawingOrder_TypedValue", "CollisionEvaderStrategy_TypedValue", "FillType_TypedValue",
    "AddressType_TypedValue", "ThicknessCalculationMode_TypedValue", "AddressReference_TypedValue",
    "ContainmentType_TypedValue", "ProcessorTiming_TypedValue", "ContourFlags_TypedValue",
    "ContourSummaryOperation_TypedValue", "SlicerParameterType_TypedValue", "Combine_TypedValue", "Target_TypedValue",
    "ComputedMaxSpeedValue", "ComputedDrawSpeedValue", "ComputedLoopCount", "SlicerParameters_LinearValue",
    "SlicerState_LinearValue", "BedForm_ConstValue", "DrawingOrder_ConstValue", "CollisionEvaderStrategy_ConstValue",
    "FillType_ConstValue", "AddresserType_ConstValue", "ThicknessCalculationMode_ConstValue",
    "AddressReference_ConstValue", "ContainmentType_ConstValue", "DrawingGroups_ConstValue",
    "ProcessorTiming_ConstValue", "GapPosition_ConstValue", "ContourFlags_ConstValue",
    "ContourSummaryOperation_ConstValue", "AreaProcessors_ConstValue", "PrinterCommandProcessors_ConstValue",
    "TravelConditionType_ConstValue", "AvoidanceConditionType_ConstValue", "ExtrusionModulationType_ConstValue",
    "Combine_ConstValue", "Target_ConstValue", "SlicerParameters_ConstValue", "SlicerState_Value",
    "SlicerParameters_Value", "SlicerParamsHandler_Value", "FdmPrinter_Value", "Extruder_Value", "Bed_Value",
    "Filament_Value", "CutAreaProcessor_Value", "EntryAreaProcessor_Value", "GapAreaProcessor_Value",
    "LeadInOutAreaProcessor_Value", "WipeAreaProcessor_Value", "ConditionerAreaProcessor_Value",
    "FuzzyFunctionAreaProcessor_Value", "WobbleFunctionAreaProcessor_Value", "PolkaDotFunctionAreaProcessor_Value",
    "PyramidFunctionAreaProcessor_Value", "tarnConcreteValue", "int_int_LinearValue", "float_float_LinearValue",
    "double_double_LinearValue", "bool_Value", "int_Value", "float_Value", "double_Value", "vector2_Value",
    "vector3_Value", "scalarRange_Value", "string_Value", "bool_ConstValue", "int_ConstValue", "float_ConstValue",
    "double_ConstValue", "vector2_ConstValue", "vector3_ConstValue", "scalarRange_ConstValue", "string_ConstValue",
};

TEST(ShippedValueTags, TheInstalledListHoldsEveryStoredTagInOrder)
{
    installAreaProcessingTypes();
    std::vector<std::string> walked;
    for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& e) { walked.push_back(e.tag); });
    EXPECT_EQ(storedTags.size(), 77u);
    EXPECT_EQ(walked, storedTags);
}

// The values over the area processing's own classes are written under their tags and read back
// into the same classes.
TEST(ShippedValueTags, AreaProcessingValuesRoundTrip)
{
    installAreaProcessingTypes();
    using Function = FunctionAreaProcessor<float>;
    struct Row {
        const char* tag;
        TarnValueBase* value;
    };
    const Row rows[] = {
        {"Combine_TypedValue", new TarnTypedValue<int, Function::Combine>(Function::Combine::Factor)},
        {"Target_TypedValue", new TarnTypedValue<int, Function::Target>(Function::Target::Width)},
        {"GapPosition_ConstValue", new TarnConstValue<GapAreaProcessor<float>::GapPosition>(
                                       GapAreaProcessor<float>::GapPosition::Forward)},
        {"Combine_ConstValue", new TarnConstValue<Function::Combine>(Function::Combine::OverWrite)},
        {"Target_ConstValue", new TarnConstValue<Function::Target>(Function::Target::Height)},
        {"CutAreaProcessor_Value", new TarnValue<CutAreaProcessor<float>>(nullptr, "timing")},
        {"EntryAreaProcessor_Value", new TarnValue<EntryAreaProcessor<float>>(nullptr, "timing")},
        {"GapAreaProcessor_Value", new TarnValue<GapAreaProcessor<float>>(nullptr, "gapDistance")},
        {"LeadInOutAreaProcessor_Value", new TarnValue<LeadInOutAreaProcessor<float>>(nullptr, "leadInAngle")},
        {"WipeAreaProcessor_Value", new TarnValue<WipeAreaProcessor<float>>(nullptr, "timing")},
        {"ConditionerAreaProcessor_Value", new TarnValue<ConditionerAreaProcessor<float>>(nullptr, "timing")},
        {"FuzzyFunctionAreaProcessor_Value", new TarnValue<FuzzyFunctionAreaProcessor<float>>(nullptr, "timing")},
        {"WobbleFunctionAreaProcessor_Value", new TarnValue<WobbleFunctionAreaProcessor<float>>(nullptr, "timing")},
        {"PolkaDotFunctionAreaProcessor_Value", new TarnValue<PolkaDotFunctionAreaProcessor<float>>(nullptr, "timing")},
        {"PyramidFunctionAreaProcessor_Value", new TarnValue<PyramidFunctionAreaProcessor<float>>(nullptr, "timing")},
    };
    LogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        const TarnBinding binding(row.value, nullptr);
        const Json json = createPropertiesJson(binding);
        ASSERT_EQ(json["source"].size(), 1u);
        EXPECT_EQ(json["source"].begin().key(), row.tag);
        TarnBinding back;
        fillPropertiesFromJson(back, json);
        ASSERT_NE(back.source(), nullptr);
        const TarnValueBase& read = *back.source();
        const TarnValueBase& made = *binding.source();
        EXPECT_EQ(typeid(read), typeid(made));
        EXPECT_EQ(createPropertiesJson(back), json);
    }
    EXPECT_EQ(log.size(), 0u);
}

// The plain function processor and the helical one have no stored tag: a value over them is not
// written, with the two log lines of a class outside the list.
TEST(ShippedValueTags, ValuesOverProcessorsWithoutATagAreNotWritten)
{
    installAreaProcessingTypes();
    for (TarnValueBase* value : std::initializer_list<TarnValueBase*>{
             new TarnValue<FunctionAreaProcessor<float>>(nullptr, "timing"),
             new TarnValue<HelicalAreaProcessor<float>>(nullptr, "timing")}) {
        LogCapture log;
        const TarnBinding binding(value, new TarnValue<SlicerParameters<float>>(nullptr, "segmentParams.speed"));
        const Json json = createPropertiesJson(binding);
        EXPECT_FALSE(json.contains("source")) << json.dump();
        EXPECT_EQ(json["target"].begin().key(), "SlicerParameters_Value");
        EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on"), 1);
        EXPECT_EQ(log.count("No inherited found for: "), 1);
        // Neither tag is read.
        TarnBinding read;
        fillPropertiesFromJson(read, Json::parse(R"({"source": {"HelicalAreaProcessor_Value": {"path": "timing"}}})"));
        EXPECT_EQ(read.source(), nullptr);
        fillPropertiesFromJson(read, Json::parse(R"({"source": {"FunctionAreaProcessor_Value": {"path": "timing"}}})"));
        EXPECT_EQ(read.source(), nullptr);
    }
}

} // namespace
} // namespace tarn::slicer::test
