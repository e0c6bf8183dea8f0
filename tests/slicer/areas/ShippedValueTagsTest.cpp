// The stored value tags over the area processing's own classes, as the program installs them (the
// whole list is checked by the dictionary's tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../reflection/LogCapture.h"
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

// The values over the area processing's own classes are written under their tags and read back
// into the same classes.
TEST(ShippedValueTags, AreaProcessingValuesRoundTrip)
{
    // Runs before the first value is built, written or read, and the test below starts the same
    // way.
    installAreaProcessingTypes();
    using Function = FunctionAreaProcessor<float>;
    // Pairs a value with the one key expected under "source" in its JSON. The pointer is raw and
    // the row does not delete it; the loop hands it to a binding.
    struct Row {
        const char* tag;
        TarnValueBase* value;
    };
    // The typed and constant rows carry an enumerator, while the others carry a null first
    // argument and a property path. The gap and lead-in rows name a path of their own instead of
    // "timing".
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
    // One capture spans the whole loop, so a message logged while writing or reading back any row
    // fails the check after it.
    LogCapture log;
    for (const Row& row : rows) {
        // The same assertions run for each row, so the tag in the trace is what tells which value
        // failed.
        SCOPED_TRACE(row.tag);
        // The value is the binding's source and the target stays null.
        const TarnBinding binding(row.value, nullptr);
        const Json json = createPropertiesJson(binding);
        // Exactly one key must exist before the next line takes the first one, as an empty object
        // has no first key to read.
        ASSERT_EQ(json["source"].size(), 1u);
        EXPECT_EQ(json["source"].begin().key(), row.tag);
        TarnBinding back;
        fillPropertiesFromJson(back, json);
        ASSERT_NE(back.source(), nullptr);
        // Both are references to the base class, so typeid compares the classes of the objects
        // behind them. A cut processor value read back as a wipe processor value would fail here.
        const TarnValueBase& read = *back.source();
        const TarnValueBase& made = *binding.source();
        EXPECT_EQ(typeid(read), typeid(made));
        // Writing the read value again also covers what the class comparison cannot see, namely
        // the path or the enumerator.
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
        // A fresh capture for each value keeps the expected counts at one per pass.
        LogCapture log;
        // The target is a value that does have a tag, which shows that an unwritten source does
        // not keep the target out of the JSON.
        const TarnBinding binding(value, new TarnValue<SlicerParameters<float>>(nullptr, "segmentParams.speed"));
        const Json json = createPropertiesJson(binding);
        EXPECT_FALSE(json.contains("source")) << json.dump();
        EXPECT_EQ(json["target"].begin().key(), "SlicerParameters_Value");
        EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on"), 1);
        EXPECT_EQ(log.count("No inherited found for: "), 1);
        // Neither tag is read.
        TarnBinding read;
        // The JSON is written by hand because the writer yields no such tag. Its keys follow the
        // pattern of the stored ones, such as CutAreaProcessor_Value, yet the source stays null.
        fillPropertiesFromJson(read, Json::parse(R"({"source": {"HelicalAreaProcessor_Value": {"path": "timing"}}})"));
        EXPECT_EQ(read.source(), nullptr);
        fillPropertiesFromJson(read, Json::parse(R"({"source": {"FunctionAreaProcessor_Value": {"path": "timing"}}})"));
        EXPECT_EQ(read.source(), nullptr);
    }
}

} // namespace
} // namespace tarn::slicer::test
