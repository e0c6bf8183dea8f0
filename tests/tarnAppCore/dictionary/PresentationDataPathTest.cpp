// Paths inside one entry of the dictionary: plain properties, the two lists and the values the
// entry holds, with every failure of each road. Messages name the path from the entry on.
#include "DictionaryPathSupport.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/vec2.hpp>

#include "slicer/machine/Head.h"
#include "slicer/machine/MachineValues.h"
#include "slicer/parameters/TravelConditionType.h"

namespace tarn::test {
namespace {

using app::BindingPresentationDataGroup;
using app::EnumBindingPresentationData;
using app::NumericBindingPresentationData;
using app::TargetBindingPresentationData;

// Reads and writes one entry by paths relative to it, through the dictionary.
class EntryPaths {
public:
    explicit EntryPaths(Entry entry) : mDictionary(dictionaryWith(std::move(entry))) {}

    heterogenous_value get(const std::string& path) const { return getProperty(mDictionary, entryPath(path)); }
    bool set(const std::string& path, const heterogenous_value& value)
    {
        return setProperty(mDictionary, entryPath(path), value);
    }
    DictionaryState state() const { return DictionaryState(mDictionary); }

private:
    SlicerParameterDictionary mDictionary;
};

TEST(EntryPathRead, PlainPropertiesKeepTheirOwnTypes)
{
    const EntryPaths numeric(filledEntry<NumericBindingPresentationData>());
    EXPECT_EQ(numeric.get("stepSmall").as<float>(), 0.5f);
    EXPECT_EQ(numeric.get("decimalPlaces").as<int>(), 3);
    EXPECT_EQ(numeric.get("parameterUnit").as<slicer::SlicerParameterUnit>(), slicer::SlicerParameterUnit::mm);
    EXPECT_EQ(numeric.get("type").as<SlicerParameterType>(), SlicerParameterType::Height);
    EXPECT_THROW(numeric.get("stepSmall").as<double>(), std::bad_any_cast);
    EXPECT_THROW(numeric.get("decimalPlaces").as<float>(), std::bad_any_cast);
    EXPECT_THROW(numeric.get("type").as<int>(), std::bad_any_cast);

    // Each class reads its own list only; "type" does not take "typeId".
    const EntryPaths target(filledEntry<TargetBindingPresentationData>());
    const EntryPaths enumeration(filledEntry<EnumBindingPresentationData>());
    EXPECT_EQ(enumeration.get("typeId").as<std::string>(), "FillType");
    EXPECT_EQ(enumeration.get("type").as<SlicerParameterType>(), SlicerParameterType::Height);
    EXPECT_FALSE(target.get("typeId").has_value());
    EXPECT_FALSE(target.get("multiLine").has_value());
    EXPECT_FALSE(EntryPaths(filledEntry<app::BoolBindingPresentationData>()).get("stepSmall").has_value());
    EXPECT_FALSE(EntryPaths(filledEntry<app::StringBindingPresentationData>()).get("multiLine").as<bool>());
}

TEST(EntryPathRead, MalformedPathsOnPlainProperties)
{
    const EntryPaths entry(filledEntry<TargetBindingPresentationData>());
    LogCapture log;
    // A trailing dot is an empty rest; an unclosed bracket is no subscript.
    EXPECT_FALSE(entry.get("visible.").as<bool>());
    EXPECT_EQ(entry.get("viewName[").as<std::string>(), "Height");
    EXPECT_EQ(entry.get("category.").as<std::string>(), "Layers");
    for (const char* path : {"visibleX", "Visible", "viewname", "vis"})
        EXPECT_FALSE(entry.get(path).has_value()) << path;

    for (const char* path : {"toolTip[0]", "toolTip[0].x", "toolTip[]", "object[1]", "object[a.b]",
                             "defaultValue[1].path"})
        EXPECT_EQ(thrownText([&] { entry.get(path); }), std::string(path) + " has no Subscripter ");

    const struct {
        const char* path;
        std::string message;
    } rests[] = {
        {"visible.x", std::string("x ") + typeid(bool).name()},
        {"viewName.length", std::string("length ") + typeid(std::string).name()},
        // The bracket lies in the rest.
        {"toolTip.x[0]", std::string("x[0] ") + typeid(std::string).name()},
        {"type.x", std::string("x ") + typeid(SlicerParameterType).name()},
    };
    for (const auto& item : rests) {
        EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get(item.path); }),
                  "This object has no properties:" + item.message)
            << item.path;
    }
    EXPECT_EQ(log.size(), 0u);
}

TEST(EntryPathWrite, PlainPropertiesTakeExactlyTheirType)
{
    const auto numeric = filledEntry<NumericBindingPresentationData>();
    EntryPaths entry(numeric);
    EXPECT_FALSE(entry.set("visible", heterogenous_value(true)));
    EXPECT_TRUE(entry.set("visible", heterogenous_value(true)));

    const DictionaryState before = entry.state();
    EXPECT_THROW(entry.set("visible", heterogenous_value(1)), std::bad_any_cast);
    EXPECT_THROW(entry.set("stepSmall", heterogenous_value(0.5)), std::bad_any_cast);
    EXPECT_THROW(entry.set("decimalPlaces", heterogenous_value(3.0f)), std::bad_any_cast);
    EXPECT_THROW(entry.set("type", heterogenous_value(2)), std::bad_any_cast);
    EXPECT_THROW(entry.set("parameterUnit", heterogenous_value(SlicerParameterType::Height)), std::bad_any_cast);
    // A text literal is held as a character pointer, not as a text.
    EXPECT_THROW(entry.set("viewName", heterogenous_value("Speed")), std::bad_any_cast);
    EXPECT_TRUE(entry.state() == before);
    EXPECT_TRUE(entry.set("stepSmall", heterogenous_value(0.5f)));

    // A number that is not finite is refused (the dictionary file has no form for it); 0 and -0
    // are equal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float kept = numeric->stepLarge;
    EXPECT_THROW(entry.set("stepLarge", heterogenous_value(nan)), std::invalid_argument);
    EXPECT_EQ(numeric->stepLarge, kept);
    EXPECT_FALSE(entry.set("stepLarge", heterogenous_value(0.0f)));
    EXPECT_TRUE(entry.set("stepLarge", heterogenous_value(-0.0f)));
}

TEST(EntryPathWrite, MalformedPathsOnPlainProperties)
{
    const auto target = filledEntry<TargetBindingPresentationData>();
    EntryPaths entry(target);
    const DictionaryState before = entry.state();
    const heterogenous_value text(std::string("Changed"));
    // The subscript or the dot that comes first decides.
    for (const std::string path : {"viewName[0]", "viewName[0].x", "visible[]"})
        EXPECT_EQ(thrownText([&] { entry.set(path, text); }), path + " has no subscripter at all. " + path);
    for (const std::string path : {"viewName.x", "viewName.x[0]", "viewName."})
        EXPECT_EQ(thrownText([&] { entry.set(path, text); }), path + " has no further properties nor inheritance: " + path);
    {
        LogCapture log;
        EXPECT_FALSE(entry.set("typeId", text));
        EXPECT_FALSE(entry.set("visibleX", text));
        EXPECT_EQ(log.count("Assertion failed [propFound] : Property not found: "), 2);
    }
    EXPECT_TRUE(entry.state() == before);

    // An unclosed bracket is no subscript.
    EXPECT_FALSE(entry.set("viewName[abc", text));
    EXPECT_EQ(target->viewName, "Changed");
    EntryPaths enumeration(filledEntry<EnumBindingPresentationData>());
    EXPECT_FALSE(enumeration.set("typeId", text));
    EXPECT_EQ(enumeration.get("typeId").as<std::string>(), "Changed");
}

// A group with the given paths.
Entry groupOf(std::initializer_list<const char*> paths)
{
    auto group = std::make_shared<BindingPresentationDataGroup>();
    for (const char* path : paths)
        group->paths.push_back(path);
    return group;
}

TEST(EntryPathRead, GroupPaths)
{
    const EntryPaths entry(groupOf({"a", "b", "c"}));
    EXPECT_EQ(entry.get("paths").ref<DynamicArray<std::string>>().container(), (std::vector<std::string>{"a", "b", "c"}));
    // The standard integer reading: blanks and a sign before, anything after the digits.
    for (const char* path : {"paths[1]", "paths[ 1]", "paths[+1]", "paths[1abc]", "paths[1]abc", "paths[1].", "paths[-2]"})
        EXPECT_EQ(entry.get(path).as<std::string>(), "b") << path;
    EXPECT_EQ(entry.get("paths[-1]").as<std::string>(), "c");

    for (const char* path : {"paths[]", "paths[x]", "paths[-]"}) {
        EXPECT_NE(exceptionText<std::invalid_argument>([&] { entry.get(path); }).find(path), std::string::npos)
            << path;
    }
    for (const char* path : {"paths[3]", "paths[-4]", "paths[99999999999]", "paths[2147483648]"}) {
        EXPECT_NE(exceptionText<std::out_of_range>([&] { entry.get(path); }).find(path), std::string::npos) << path;
    }
    const std::string listName = typeid(DynamicArray<std::string>).name();
    const std::string textName = typeid(std::string).name();
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get("paths.x"); }),
              "This object has no properties:x " + listName);
    // A bracket behind the first dot belongs to the rest.
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get("paths.x[1]"); }),
              "This object has no properties:x[1] " + listName);
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get("paths[1].x"); }),
              "This object has no properties:x " + textName);

    // Two paths: a third one does not exist, and the message names the path.
    const EntryPaths two(groupOf({"a", "b"}));
    EXPECT_NE(exceptionText<std::out_of_range>([&] { two.get("paths[5]"); }).find("paths[5]"), std::string::npos);
    EXPECT_EQ(two.get("paths[-1]").as<std::string>(), "b");
    EXPECT_TRUE(EntryPaths(groupOf({})).get("paths").ref<DynamicArray<std::string>>().empty());
}

TEST(EntryPathRead, ChoicePairs)
{
    const EntryPaths entry(filledEntry<EnumBindingPresentationData>());
    EXPECT_EQ(entry.get("stringPairs").ref<DynamicArray<StringPair>>().size(), 3u);
    EXPECT_EQ(entry.get("stringPairs[0]").ref<StringPair>().key, "Lines");
    EXPECT_EQ(entry.get("stringPairs[2].").ref<StringPair>().value, "Honey comb");
    EXPECT_EQ(entry.get("stringPairs[1].key").as<std::string>(), "Grid");
    EXPECT_EQ(entry.get("stringPairs[-1].value").as<std::string>(), "Honey comb");
    EXPECT_EQ(entry.get("stringPairs[0]xyz.key").as<std::string>(), "Lines");
    EXPECT_FALSE(entry.get("stringPairs[1].label").has_value());
    EXPECT_EQ(thrownText([&] { entry.get("stringPairs[0].key[1]"); }), "key[1] has no Subscripter ");
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get("stringPairs.key"); }),
              std::string("This object has no properties:key ") + typeid(DynamicArray<StringPair>).name());
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { entry.get("stringPairs[0].key.x"); }),
              std::string("This object has no properties:x ") + typeid(std::string).name());
    EXPECT_NE(exceptionText<std::out_of_range>([&] { entry.get("stringPairs[3].key"); }).find("stringPairs[3].key"),
              std::string::npos);
}

TEST(EntryPathWrite, GroupPaths)
{
    const auto group = std::static_pointer_cast<BindingPresentationDataGroup>(groupOf({"a", "b", "c"}));
    EntryPaths entry(group);
    EXPECT_TRUE(entry.set("paths[0]", heterogenous_value(std::string("a"))));
    EXPECT_FALSE(entry.set("paths[0]", heterogenous_value(std::string("x"))));
    for (const char* path : {"paths[ 2]", "paths[2abc]", "paths[+2]", "paths[-1]", "paths[2]x", "paths[2]."})
        EXPECT_FALSE(entry.set(path, heterogenous_value(std::string(path)))) << path;
    EXPECT_EQ(group->paths.container(), (std::vector<std::string>{"x", "b", "paths[2]."}));

    const DictionaryState before = entry.state();
    const heterogenous_value text(std::string("y"));
    EXPECT_THROW(entry.set("paths[abc]", text), std::invalid_argument);
    for (const char* path : {"paths[99999999999]", "paths[3]", "paths[-4]"}) {
        EXPECT_NE(exceptionText<std::out_of_range>([&] { entry.set(path, text); }).find(path), std::string::npos)
            << path;
    }
    EXPECT_EQ(thrownText([&] { entry.set("paths[0].x", text); }),
              std::string("This object has no properties ") + typeid(std::string).name());
    EXPECT_EQ(thrownText([&] { entry.set("paths.x", text); }),
              "paths.x has no further properties nor inheritance: paths.x");
    // The whole list, also behind an unclosed bracket, takes exactly a list of texts.
    EXPECT_THROW(entry.set("paths[0", text), std::bad_any_cast);
    EXPECT_THROW(entry.set("paths", heterogenous_value(std::vector<std::string>{"a"})), std::bad_any_cast);
    EXPECT_THROW(entry.set("paths[0]", heterogenous_value(1)), std::bad_any_cast);
    EXPECT_TRUE(entry.state() == before);

    DynamicArray<std::string> one;
    one.push_back("only");
    EXPECT_FALSE(entry.set("paths[0", heterogenous_value(one)));
    EXPECT_FALSE(entry.set("paths", heterogenous_value(one)));
    EXPECT_EQ(group->paths.container(), std::vector<std::string>{"only"});
}

TEST(EntryPathWrite, ChoicePairs)
{
    const auto enumeration = filledEntry<EnumBindingPresentationData>();
    EntryPaths entry(enumeration);
    EXPECT_TRUE(entry.set("stringPairs[1].key", heterogenous_value(std::string("Grid"))));
    EXPECT_FALSE(entry.set("stringPairs[1].value", heterogenous_value(std::string("Square grid"))));
    EXPECT_EQ(enumeration->stringPairs[1].key, "Grid");
    EXPECT_EQ(enumeration->stringPairs[1].value, "Square grid");
    EXPECT_TRUE(entry.set("stringPairs[0]xyz.key", heterogenous_value(std::string("Lines"))));
    {
        LogCapture log;
        // A pair has no equality: written whole it always counts as a change, with a warning.
        EXPECT_FALSE(entry.set("stringPairs[1].", heterogenous_value(StringPair{"Grid", "Square grid"})));
        EXPECT_EQ(log.count("[warning] No equality operator provided for this type: " + readableName<StringPair>()), 1);
    }

    const DictionaryState before = entry.state();
    {
        LogCapture log;
        EXPECT_FALSE(entry.set("stringPairs[1].label", heterogenous_value(std::string("x"))));
        EXPECT_EQ(loggedLines(log),
                  std::vector<std::string>{"[error] Assertion failed [propFound] : Property not found: label"});
    }
    EXPECT_EQ(thrownText([&] { entry.set("stringPairs[1].key.x", heterogenous_value(std::string("x"))); }),
              "key.x has no further properties nor inheritance: key.x");
    EXPECT_THROW(entry.set("stringPairs[1]", heterogenous_value(enumeration->stringPairs)), std::bad_any_cast);
    EXPECT_THROW(entry.set("stringPairs", heterogenous_value(StringPair{"a", "b"})), std::bad_any_cast);
    EXPECT_THROW(entry.set("stringPairs", heterogenous_value(std::vector<StringPair>{})), std::bad_any_cast);
    EXPECT_THROW(entry.set("stringPairs[3].key", heterogenous_value(std::string("x"))), std::out_of_range);
    EXPECT_TRUE(entry.state() == before);
}

// A numeric entry whose values are the given ones.
std::shared_ptr<NumericBindingPresentationData> numericWith(PresentationValue object, PresentationValue minValue = {})
{
    auto entry = std::make_shared<NumericBindingPresentationData>();
    entry->object = std::move(object);
    entry->minValue = std::move(minValue);
    return entry;
}

TEST(EntryValueRead, AValueReadsAsItsRegisteredClass)
{
    using Travel = TarnTypedValue<int, slicer::TravelConditionType>;
    // Not listed itself: read as the listed class it derives from.
    const EntryPaths travel(numericWith(std::make_shared<Travel>(slicer::TravelConditionType::Never)));
    const heterogenous_value whole = travel.get("object");
    ASSERT_TRUE(whole.holds<TarnConstValue<int>>());
    EXPECT_EQ(whole.ref<TarnConstValue<int>>().get(), 3);
    EXPECT_TRUE(travel.get("object.").holds<TarnConstValue<int>>());

    using OrderValue = TarnTypedValue<int, slicer::DrawingOrder>;
    const EntryPaths typed(numericWith(std::make_shared<OrderValue>(slicer::DrawingOrder::FixedReverted),
                                       std::make_shared<TarnConstValue<slicer::DrawingOrder>>(slicer::DrawingOrder::Fixed)));
    EXPECT_TRUE(typed.get("object").holds<OrderValue>());
    EXPECT_EQ(typed.get("object.value").as<int>(), 2);
    EXPECT_EQ(typed.get("minValue.value").as<slicer::DrawingOrder>(), slicer::DrawingOrder::Fixed);
    EXPECT_THROW(typed.get("object").as<TarnConstValue<int>>(), std::bad_any_cast);
    EXPECT_THROW(typed.get("object").as<std::shared_ptr<TarnValueBase>>(), std::bad_any_cast);

    const EntryPaths computed(numericWith(std::make_shared<app::ComputedLoopCount>(0.8f)));
    EXPECT_TRUE(computed.get("object").holds<app::ComputedLoopCount>());
    EXPECT_EQ(computed.get("object.wallThickness").as<float>(), 0.8f);
    EXPECT_EQ(computed.get("object.path").as<std::string>(), "computed.loopCount");
    LogCapture log;
    EXPECT_FALSE(computed.get("object.factor").has_value());
    EXPECT_EQ(log.size(), 0u);
}

TEST(EntryValueRead, InsideValues)
{
    using Params = slicer::SlicerParameters<float>;
    const EntryPaths bound(numericWith(std::make_shared<TarnValue<Params>>(nullptr, "wallParams.speed"),
                                       std::make_shared<TarnLinearValue<Params, float>>(nullptr, "a", "", 2.0f, 1.0f)));
    EXPECT_EQ(bound.get("object.path").as<std::string>(), "wallParams.speed");
    EXPECT_EQ(bound.get("object.objectType").as<std::string>(), "SlicerParameters");
    EXPECT_EQ(bound.get("minValue.factor").as<float>(), 2.0f);
    EXPECT_TRUE((bound.get("minValue").holds<TarnLinearValue<Params, float>>()));
    LogCapture log;
    // The value a bound value evaluates to is not one of its fields.
    EXPECT_FALSE(bound.get("object.factor").has_value());
    EXPECT_FALSE(bound.get("object.value").has_value());
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { bound.get("object.path.x"); }),
              std::string("This object has no properties:x ") + typeid(std::string).name());
    EXPECT_EQ(thrownText([&] { bound.get("object.path[0]"); }), "path[0] has no Subscripter ");
    // An unclosed bracket behind a value property is no subscript.
    EXPECT_TRUE(bound.get("object[").holds<TarnValue<Params>>());

    const EntryPaths vectors(numericWith(std::make_shared<TarnConstValue<glm::vec3>>(glm::vec3(1.0f, 2.0f, 3.0f)),
                                         std::make_shared<TarnConstValue<glm::vec2>>(glm::vec2(4.0f, 5.0f))));
    EXPECT_EQ(vectors.get("object.value.z").as<float>(), 3.0f);
    EXPECT_EQ(vectors.get("minValue.value.y").as<float>(), 5.0f);
    EXPECT_EQ(thrownText([&] { vectors.get("object.value[0]"); }), "value[0] has no Subscripter ");
    EXPECT_EQ(log.size(), 0u);
    EXPECT_FALSE(vectors.get("object.value.w").has_value());
    EXPECT_FALSE(vectors.get("minValue.value.z").has_value());
    EXPECT_EQ(loggedLines(log), (std::vector<std::string>{"[error] Nonexistent path in V3: w",
                                                          "[error] Nonexistent path in V3: z"}));

    const EntryPaths scalars(numericWith(std::make_shared<TarnConstValue<int>>(4),
                                         std::make_shared<TarnConstValue<ScalarRange<float>>>(ScalarRange<float>{1.0f, 2.0f})));
    EXPECT_EQ(exceptionText<std::invalid_argument>([&] { scalars.get("object.value.x"); }),
              std::string("This object has no properties:x ") + typeid(int).name());
    EXPECT_EQ(scalars.get("minValue.value.max").as<float>(), 2.0f);
    EXPECT_EQ(scalars.get("object.value.").as<int>(), 4);
}

TEST(EntryValueRead, NullUnregisteredAndPlaceholderValues)
{
    const std::string valueBase = readableName<TarnValueBase>();
    const EntryPaths empty(numericWith(nullptr));
    {
        LogCapture log;
        for (const char* path : {"object", "object.path", "minValue.value", "defaultValue.path"})
            EXPECT_FALSE(empty.get(path).has_value()) << path;
        EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr " + valueBase), 4);
        EXPECT_EQ(log.size(), 4u);
    }
    {
        // A subscript is refused before the value is looked at.
        LogCapture log;
        EXPECT_EQ(thrownText([&] { empty.get("object[0]"); }), "object[0] has no Subscripter ");
        EXPECT_EQ(log.size(), 0u);
    }

    using Unregistered = TarnValue<slicer::Head<float>>;
    const EntryPaths unregistered(numericWith(std::make_shared<Unregistered>(nullptr, "heads[0]")));
    {
        LogCapture log;
        EXPECT_FALSE(unregistered.get("object").has_value());
        EXPECT_FALSE(unregistered.get("object.path").has_value());
        EXPECT_EQ(log.count("[error] Base class has inheritance tuple but no cast suceeded on container ptr " + valueBase
                            + " to " + readableName<Unregistered>()),
                  2);
    }

    const EntryPaths placeholder(numericWith(std::make_shared<TarnValueInheritance>()));
    LogCapture log;
    EXPECT_TRUE(placeholder.get("object").holds<TarnValueInheritance>());
    EXPECT_FALSE(placeholder.get("object.x").has_value());
    EXPECT_FALSE(placeholder.get("object.value").has_value());
    EXPECT_EQ(log.size(), 0u);
}

TEST(EntryValueWrite, ABareValueIsReplacedByTheObjectGiven)
{
    const auto held = std::make_shared<TarnConstValue<float>>(1.0f);
    const auto entry = numericWith(held);
    EntryPaths paths(entry);
    EXPECT_TRUE(paths.set("object", heterogenous_value(PresentationValue(held))));

    const DictionaryState before = paths.state();
    EXPECT_THROW(paths.set("object", heterogenous_value(held)), std::bad_any_cast);
    EXPECT_THROW(paths.set("object", heterogenous_value(static_cast<TarnValueBase*>(held.get()))), std::bad_any_cast);
    EXPECT_THROW(paths.set("object", heterogenous_value(TarnConstValue<float>(1.0f))), std::bad_any_cast);
    for (const std::string path : {"object[0]", "object[0].path", "minValue[]"}) {
        EXPECT_EQ(thrownText([&] { paths.set(path, heterogenous_value(PresentationValue())); }),
                  path + " has no subscripter at all. " + path);
    }
    EXPECT_TRUE(paths.state() == before);

    // An equal value is another object; an unclosed bracket is no subscript.
    const PresentationValue equal = std::make_shared<TarnConstValue<float>>(1.0f);
    EXPECT_FALSE(paths.set("object[0", heterogenous_value(equal)));
    EXPECT_EQ(entry->object, equal);
    EXPECT_FALSE(paths.set("object", heterogenous_value(PresentationValue())));
    EXPECT_TRUE(paths.set("object", heterogenous_value(PresentationValue())));
    EXPECT_EQ(entry->object, nullptr);
}

TEST(EntryValueWrite, InsideValues)
{
    using Travel = TarnTypedValue<int, slicer::TravelConditionType>;
    const auto travel = std::make_shared<Travel>(slicer::TravelConditionType::Always);
    const auto linear = std::make_shared<TarnLinearValue<float, float>>(nullptr, "a", "", 1.0f, 0.0f);
    const auto entry = numericWith(travel, linear);
    entry->maxValue = std::make_shared<TarnConstValue<slicer::DrawingOrder>>(slicer::DrawingOrder::Fixed);
    entry->maxWarningValue = std::make_shared<app::ComputedLoopCount>(0.4f);
    // A value shared by two members changes for both.
    entry->minWarningValue = linear;
    EntryPaths paths(entry);

    EXPECT_FALSE(paths.set("object.value", heterogenous_value(2)));
    EXPECT_EQ(travel->get(), 2);
    EXPECT_FALSE(paths.set("minWarningValue.factor", heterogenous_value(3.0f)));
    EXPECT_EQ(paths.get("minValue.factor").as<float>(), 3.0f);
    EXPECT_FALSE(paths.set("maxValue.value", heterogenous_value(slicer::DrawingOrder::Optimizable)));
    EXPECT_FALSE(paths.set("maxWarningValue.wallThickness", heterogenous_value(1.2f)));
    EXPECT_EQ(paths.get("maxWarningValue.wallThickness").as<float>(), 1.2f);

    const DictionaryState before = paths.state();
    EXPECT_THROW(paths.set("maxValue.value", heterogenous_value(3)), std::bad_any_cast);
    EXPECT_THROW(paths.set("object.value", heterogenous_value(slicer::TravelConditionType::Never)), std::bad_any_cast);
    EXPECT_EQ(thrownText([&] { paths.set("minValue.path[0]", heterogenous_value(std::string("b"))); }),
              "path[0] has no subscripter at all. path[0]");
    EXPECT_EQ(thrownText([&] { paths.set("minValue.factor.x", heterogenous_value(1.0f)); }),
              "factor.x has no further properties nor inheritance: factor.x");
    {
        LogCapture log;
        EXPECT_FALSE(paths.set("minValue.wallThickness", heterogenous_value(1.0f)));
        EXPECT_EQ(log.count("Property not found: wallThickness"), 1);
    }
    EXPECT_TRUE(paths.state() == before);
}

TEST(EntryValueWrite, NullAndUnregisteredValuesAreLogged)
{
    const std::string valueBase = readableName<TarnValueBase>();
    const auto entry = numericWith(nullptr, std::make_shared<TarnValue<slicer::Head<float>>>(nullptr, "heads[0]"));
    EntryPaths paths(entry);
    LogCapture log;
    EXPECT_FALSE(paths.set("defaultValue.path", heterogenous_value(std::string("x"))));
    EXPECT_FALSE(paths.set("object.", heterogenous_value(TarnConstValue<float>())));
    EXPECT_EQ(log.count("[error] inheritance can't be resolved on nullptr " + valueBase), 2);
    EXPECT_FALSE(paths.set("minValue.path", heterogenous_value(std::string("x"))));
    EXPECT_EQ(log.count("[error] Base class has inheritance tuple but no cast suceeded on container ptr " + valueBase),
              1);
    EXPECT_EQ(entry->minValue->path(), "heads[0]");
    EXPECT_EQ(log.size(), 3u);

    entry->object = std::make_shared<TarnValueInheritance>();
    EXPECT_FALSE(paths.set("object.x", heterogenous_value(1)));
    EXPECT_EQ(log.count("Property not found: x"), 1);
}

TEST(EntryValueWrite, AReplacedValueIsFreedOnceNothingHoldsIt)
{
    auto first = std::make_shared<TarnConstValue<float>>(1.0f);
    const std::weak_ptr<TarnValueBase> watched = first;
    SlicerParameterDictionary dictionary = dictionaryWith(numericWith(std::move(first)));

    // A copy of the entry read before holds the value too.
    auto copy = getProperty(dictionary, entryPath("")).as<NumericBindingPresentationData>();
    EXPECT_FALSE(setProperty(dictionary, entryPath("object"), heterogenous_value(PresentationValue(floatValue(2.0f)))));
    EXPECT_FALSE(watched.expired());
    copy.object.reset();
    EXPECT_TRUE(watched.expired());

    // The same through a whole entry written in place and through a whole map.
    std::weak_ptr<TarnValueBase> watchedSecond;
    {
        const PresentationValue second = floatValue(3.0f);
        watchedSecond = second;
        setProperty(dictionary, entryPath("object"), heterogenous_value(second));
    }
    EXPECT_FALSE(watchedSecond.expired());
    EXPECT_FALSE(setProperty(dictionary, entryPath("") + ".", heterogenous_value(NumericBindingPresentationData())));
    EXPECT_TRUE(watchedSecond.expired());

    const std::weak_ptr<BindingPresentationData> watchedEntry = dictionary.find(pathKey);
    EXPECT_FALSE(setProperty(dictionary, "dictionary", heterogenous_value(EntryMap())));
    EXPECT_TRUE(watchedEntry.expired());
}

} // namespace
} // namespace tarn::test
