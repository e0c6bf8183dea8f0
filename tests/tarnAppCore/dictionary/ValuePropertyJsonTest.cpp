/*
 * Checks the JSON that a presentation value gets when its entry is stored. writtenValue puts a
 * value into an entry and takes it back out of the entry's JSON, where it is wrapped in a single
 * member named by the tag of its class. One test walks the table of classes derived from
 * TarnValueBase and checks the member names and number kinds under each tag, and a second compares
 * exact texts for chosen values. The last covers a value whose class has no row in that table: it
 * is left out of the JSON and the log names it together with its entry.
 */
#include "DictionaryTestSupport.h"
#include "../bindings/StoredValueTags.h"

#include <functional>
#include <typeinfo>
#include <vector>

#include "reflection/TarnLinearValue.h"
#include "slicer/machine/Head.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/parameters/FillType.h"
#include "slicer/parameters/SlicerValues.h"
#include "slicer/parameters/TravelConditionType.h"
#include "tarnAppCore/bindings/AppTarnValues.h"

namespace tarn::test {
namespace {

using Tags = std::vector<std::string>;

// The JSON of a value held as the object of an entry; null when the value is left out.
Json writtenValue(PresentationValue value)
{
    const auto entry = std::make_shared<BindingPresentationData>();
    entry->object = std::move(value);
    // Goes through the whole entry, since the tag is put around a value when its entry is written.
    // A missing member becomes a null Json, which matches no expected tag list.
    const Json object = classObject(entry);
    return object.contains("object") ? object["object"] : Json();
}


bool endsWith(const std::string& text, const std::string& end)
{
    // The size check has to come first: with a text shorter than the ending the unsigned
    // subtraction would wrap round and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the content under a tag holds, by the kind of value the tag names.
void expectContentForm(const std::string& tag, const Json& content)
{
    if (tag == "tarnConcreteValue") {
        EXPECT_TRUE(content.is_null());
    } else if (endsWith(tag, "_TypedValue")) {
        EXPECT_EQ(memberNames(content), Tags{"value"});
        // An enumeration held as a typed value is stored by its number, whereas a constant may be
        // stored as a number, a name or an object. That is why the branch for constants checks the
        // member name alone.
        EXPECT_TRUE(content["value"].is_number_integer());
    } else if (endsWith(tag, "_ConstValue")) {
        EXPECT_EQ(memberNames(content), Tags{"value"});
    } else if (tag == "ComputedLoopCount") {
        EXPECT_EQ(memberNames(content), (Tags{"objectType", "path", "wallThickness"}));
        EXPECT_TRUE(content["wallThickness"].is_number_float());
    } else if (endsWith(tag, "_LinearValue") || endsWith(tag, "SpeedValue")) {
        EXPECT_EQ(memberNames(content), (Tags{"factor", "objectType", "offset", "path"}));
        // Comparing two truth values checks both directions: the int pair must be written with
        // integers, and the other linear and speed values must not be.
        EXPECT_EQ(content["factor"].is_number_integer(), tag == "int_int_LinearValue");
        EXPECT_EQ(content["offset"].is_number_integer(), tag == "int_int_LinearValue");
    } else {
        // Catches a tag that fits none of the known forms, so a new kind of value needs a branch
        // here. The assertion leaves this helper alone; the walk that called it goes on with the
        // next class.
        ASSERT_TRUE(endsWith(tag, "_Value"));
        EXPECT_EQ(memberNames(content), (Tags{"objectType", "path"}));
        EXPECT_TRUE(content["objectType"].is_string());
        EXPECT_TRUE(content["path"].is_string());
    }
}

TEST(ValuePropertyJson, EveryValueClassIsWrittenUnderItsOwnTagInItsForm)
{
    Tags walked;
    for_all_inherited<TarnValueBase>([&](const InheritanceEntry<TarnValueBase>& entry) {
        walked.push_back(entry.tag);
        SCOPED_TRACE(entry.tag);
        // Each class in the table needs a way to create a default value. A failed assertion ends
        // the callback for this entry, not the walk.
        ASSERT_NE(entry.create, nullptr);
        const Json written = writtenValue(PresentationValue(entry.create()));
        // No row before the class's own takes it.
        ASSERT_EQ(memberNames(written), Tags{entry.tag});
        expectContentForm(entry.tag, written[entry.tag]);
    });

    // Compares the order as well as the content, so adding, removing or moving a row in the table
    // also needs a change to the shared tag list.
    EXPECT_EQ(walked, storedValueTags());
}

TEST(ValuePropertyJson, ValuesAreWrittenUnderTheirNearestListedClass)
{
    using slicer::Bed;
    struct Row {
        // Names the row in the trace of a failure.
        const char* name;
        // A factory, so that a value is made when its row is checked and belongs to that row
        // alone.
        std::function<TarnValueBase*()> make;
        const char* text;
    };
    // A class without a row of its own is written as the nearest class that has one: the travel
    // condition falls back to an int constant with value 3, and ComputedLinearValue to a path
    // value, losing its factor of 3. A named enumerator is written by name, an unnamed one by its
    // number. Floats are widened to double before printing, so 0.1f appears as
    // 0.10000000149011612.
    const std::vector<Row> rows{
        {"typed value of a listed enumeration", [] { return new TarnTypedValue<int, slicer::FillType>(slicer::FillType::Grid); },
         R"({"FillType_TypedValue":{"value":6}})"},
        {"typed value of an enumeration without a row",
         [] { return new TarnTypedValue<int, slicer::TravelConditionType>(slicer::TravelConditionType::Never); },
         R"({"int_ConstValue":{"value":3}})"},
        {"constant of a named enumerator",
         [] { return new TarnConstValue<Bed<float>::BedForm>(Bed<float>::BedForm::Circle); },
         R"({"BedForm_ConstValue":{"value":"Circle"}})"},
        {"constant of an enumerator without a name",
         [] { return new TarnConstValue<Bed<float>::BedForm>(static_cast<Bed<float>::BedForm>(7)); },
         R"({"BedForm_ConstValue":{"value":7}})"},
        {"integer linear value", [] { return new TarnLinearValue<int, int>(nullptr, "a.b", "", 2, -3); },
         R"({"int_int_LinearValue":{"factor":2,"objectType":"int","offset":-3,"path":"a.b"}})"},
        {"double linear value", [] { return new TarnLinearValue<double, double>(nullptr, "a", "", 2.0, 0.5); },
         R"({"double_double_LinearValue":{"factor":2.0,"objectType":"double","offset":0.5,"path":"a"}})"},
        {"wall loops", [] { return new app::ComputedLoopCount(); },
         R"({"ComputedLoopCount":{"objectType":"Handler","path":"computed.loopCount","wallThickness":0.4000000059604645}})"},
        {"largest speed", [] { return new app::ComputedMaxSpeedValue(2.0f, 1.0f); },
         R"({"ComputedMaxSpeedValue":{"factor":2.0,"objectType":"Handler","offset":1.0,"path":"computed.maxSpeed"}})"},
        {"computed linear base: a path value of the handler", [] { return new app::ComputedLinearValue(3.0f); },
         R"({"SlicerParamsHandler_Value":{"objectType":"Handler","path":""}})"},
        {"placeholder", [] { return new TarnValueInheritance(); }, R"({"tarnConcreteValue":null})"},
        {"path value with an empty path", [] { return new TarnValue<bool>(); },
         R"({"bool_Value":{"objectType":"bool","path":""}})"},
        {"float constant widened", [] { return new TarnConstValue<float>(0.1f); },
         R"({"float_ConstValue":{"value":0.10000000149011612}})"},
        {"vector constant", [] { return new TarnConstValue<glm::vec3>(glm::vec3(1.0f, 2.0f, 0.5f)); },
         R"({"vector3_ConstValue":{"value":{"x":1.0,"y":2.0,"z":0.5}}})"},
    };
    LogCapture log;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The text is compared whole, so the order of members and the form of numbers count too: 2
        // and 2.0 are different results.
        EXPECT_EQ(writtenValue(PresentationValue(row.make())).dump(), row.text);
    }
    // Falling back to a listed base class is normal and must not be logged.
    EXPECT_EQ(log.size(), 0u);
}

TEST(ValuePropertyJson, AValueWithoutRowIsLeftOutAndNamedWithItsEntry)
{
    const auto entry = std::make_shared<app::NumericBindingPresentationData>();
    entry->viewName = "Head";
    // The head value has a class without a row, while the warning limit below is an ordinary float
    // constant. Together they show that one value without a stored form does not take its
    // neighbours with it.
    entry->minValue = std::make_shared<TarnValue<slicer::Head<float>>>(nullptr, "heads[0]");
    entry->maxWarningValue = floatValue(3.0f);

    LogCapture log;
    // Written through the dictionary and not through classObject, because the key machine.head has
    // to appear in the logged error.
    const Json object = dictionaryOf({{"machine.head", entry}}).toJson()["dictionary"][0]["value"];
    EXPECT_FALSE(object.contains("minValue"));
    EXPECT_FALSE(object.contains("maxValue"));
    EXPECT_EQ(object["maxWarningValue"].dump(), R"({"float_ConstValue":{"value":3.0}})");
    EXPECT_EQ(object["viewName"], "Head");

    // Has to match the logged type name to the letter, including the blank between the closing
    // brackets.
    const std::string valueClass = "tarn::TarnValue<tarn::slicer::Head<float> >";
    // The whole log is compared, so the order of the three lines counts and a further line would
    // fail the test.
    EXPECT_EQ(loggedLines(log),
              (std::vector<std::string>{
                  "[error] Base class has inheritance tuple but no cast suceeded on tarn::TarnValueBase to " + valueClass,
                  "[warning] No inherited found for: " + valueClass,
                  "[error] The parameter dictionary entry machine.head is written without its minValue: a " + valueClass
                      + " has no stored form"}));

    // A null value is left out without a word.
    entry->minValue.reset();
    // Starts a count of its own, because the first capture already holds the three lines from
    // above.
    LogCapture quiet;
    EXPECT_FALSE(classObject(entry).contains("minValue"));
    EXPECT_EQ(quiet.size(), 0u);
}

} // namespace
} // namespace tarn::test
