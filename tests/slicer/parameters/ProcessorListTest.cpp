/*
 * Checks lists that own polymorphic processors through base-class pointers and are reached by
 * reflection: written to JSON, read back, addressed by path, flattened, compared and copied. The
 * tag, the name of an element's registered class, ties these together: it is the key of the
 * element's JSON object and the selector in paths such as processors[GapAreaProcessor], next to
 * positions such as processors.items[0]. Reading area processors also depends on a set of
 * installed classes that the tests share, so a test that removes it has to put it back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestProcessors.h"
#include "TestSupport.h"
#include "reflection/LogCapture.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/SlicerParameters.h"

namespace tarn::slicer::test {

namespace {

using tarn::test::LogCapture;
using AreaProcessors = TypeKeyedList<AreaProcessor<float>>;

// Builds a parameter set whose list takes over the given heap objects in argument order, so
// callers must not delete them; a null pointer is accepted as an entry. Some callers go on using
// their raw pointers after the return, which relies on the local set being elided or moved out and
// not cloned.
AreaGenerationParameters<float> generationWith(std::initializer_list<AreaProcessor<float>*> processors)
{
    AreaGenerationParameters<float> generation;
    for (AreaProcessor<float>* processor : processors)
        generation.processors.items.push_back(processor);
    return generation;
}

// Gives the element at a position as class P. The dynamic_cast to a reference throws std::bad_cast
// for an element of another class, so a use of this function checks the class as well. Neither the
// index nor a null entry is checked; both must be valid.
template <typename P>
P& processorAt(AreaGenerationParameters<float>& generation, std::size_t index)
{
    auto it = generation.processors.items.begin();
    std::advance(it, index);
    return dynamic_cast<P&>(**it);
}

} // namespace

TEST(ProcessorList, ElementsAreKeyedByTheirMostDerivedRegisteredClass)
{
    auto* lead = new LeadInOutProcessor();
    auto* gap = new GapProcessor();
    gap->gapDistance = 0.5f;
    AreaGenerationParameters<float> generation = generationWith({lead, gap});

    // The list holds base pointers, so the key has to be found from the object itself. The most
    // derived registered class must win: the lead-in/out processor can also be cast to the wipe
    // and gap classes, and taking the first cast that fits could store it under the wrong name.
    const nlohmann::json json = createPropertiesJson(generation)["processors"];
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0].begin().key(), "LeadInOutAreaProcessor");
    EXPECT_EQ(json[0]["LeadInOutAreaProcessor"]["timing"], "AfterPathFinding");
    EXPECT_EQ(json[1].begin().key(), "GapAreaProcessor");

    // The lead-in/out processor is a wipe and a gap processor too, but carries its own tag.
    EXPECT_EQ(getProperty(generation, "processors[GapAreaProcessor].gapDistance").as<float>(), 0.5f);
    // Positions ignore the class. items[0] is the lead-in/out processor, whose own gapDistance
    // still has the default 0.2, and items[-1] counts from the end and reaches the gap processor
    // with its 0.5.
    EXPECT_EQ(getProperty(generation, "processors.items[0].gapDistance").as<float>(), 0.2f);
    EXPECT_EQ(getProperty(generation, "processors.items[-1].gapDistance").as<float>(), 0.5f);
    // The lead-in/out processor is a wipe too, but lookup compares tags and not class relations,
    // so nothing is found. The exception has to name the tag that was asked for.
    const std::string missing = thrownMessage<std::out_of_range>(
        [&] { getProperty(generation, "processors[WipeAreaProcessor].gapDistance"); });
    EXPECT_NE(missing.find("WipeAreaProcessor"), std::string::npos);
    EXPECT_THROW(setProperty(generation, "processors[CutAreaProcessor].timing", heterogenous_value(1.0f)),
                 std::out_of_range);
    // Two elements have the positions 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(getProperty(generation, "processors.items[2]"), std::out_of_range);

    // A read by tag gives the processor as its own class.
    const heterogenous_value copy = getProperty(generation, "processors[LeadInOutAreaProcessor]");
    ASSERT_TRUE(copy.holds<LeadInOutProcessor>());
    EXPECT_EQ(copy.as<LeadInOutProcessor>().leadInLength, 1.0f);
}

TEST(ProcessorList, LookupByTagFindsTheFirstOfSeveral)
{
    auto* first = new GapProcessor();
    auto* second = new GapProcessor();
    AreaGenerationParameters<float> generation = generationWith({first, second});
    // setProperty returns true if the value was already stored, so false here means that the write
    // changed something. The tag leads to the first gap processor; the second keeps 0.2 until it
    // is addressed by its position below.
    EXPECT_FALSE(setProperty(generation, "processors[GapAreaProcessor].gapDistance", heterogenous_value(0.7f)));
    EXPECT_EQ(first->gapDistance, 0.7f);
    EXPECT_EQ(second->gapDistance, 0.2f);
    EXPECT_FALSE(setProperty(generation, "processors.items[1].gapDistance", heterogenous_value(0.9f)));
    EXPECT_EQ(second->gapDistance, 0.9f);

    // The last argument selects leaves only. Without it an element is listed by its own path and
    // by those of its properties. Two elements with the same tag yield the same text twice, so
    // flattened paths are not unique and a path taken from here leads back to the first element.
    const auto paths = flattenProperties(generation, "areaGenerationParams", false);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "areaGenerationParams.processors[GapAreaProcessor]"), 2);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "areaGenerationParams.processors[GapAreaProcessor].gapDistance"),
              2);
    const auto leaves = flattenProperties(generation, "areaGenerationParams", true);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "areaGenerationParams.processors[GapAreaProcessor]"), 0);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "areaGenerationParams.processors[GapAreaProcessor].timing"), 2);
}

TEST(ProcessorList, SettingAnElementByTagInstallsACopyAndDeletesTheReplacedOne)
{
    AreaGenerationParameters<float> generation = generationWith({new CutProcessor(), new GapProcessor()});
    AreaProcessor<float>* const current = generation.processors.items.front();
    // Elements are compared as pointers, not by content, so the pointer that is already in the
    // list counts as equal and writing it back reports no change.
    EXPECT_TRUE(propertyEqual(generation, "processors[CutAreaProcessor]", heterogenous_value(current)));
    EXPECT_TRUE(setProperty(generation, "processors[CutAreaProcessor]", heterogenous_value(current)));

    // The replacement is a local object. The list owns its elements, so it has to store a clone:
    // keeping this address would leave it pointing at an object that ends with the test. The
    // checks below want a different address with the same frontCutPosition of 3.
    CutProcessor replacement;
    replacement.frontCutPosition = 3.0f;
    EXPECT_FALSE(propertyEqual(generation, "processors[CutAreaProcessor]",
                               heterogenous_value(static_cast<AreaProcessor<float>*>(&replacement))));
    EXPECT_FALSE(setProperty(generation, "processors[CutAreaProcessor]",
                             heterogenous_value(static_cast<AreaProcessor<float>*>(&replacement))));
    EXPECT_NE(generation.processors.items.front(), &replacement);
    EXPECT_EQ(getProperty(generation, "processors[CutAreaProcessor].frontCutPosition").as<float>(), 3.0f);
    // The value must hold the base pointer, not a pointer of another type.
    EXPECT_THROW(setProperty(generation, "processors[CutAreaProcessor]", heterogenous_value(&replacement)),
                 std::bad_any_cast);
}

TEST(ProcessorList, WholeListsAreClonedOnEveryWayIn)
{
    AreaGenerationParameters<float> generation = generationWith({new CutProcessor()});
    const AreaProcessors replacement = generationWith({new GapProcessor(), new WipeProcessor()}).processors;

    // Two lists that shared a pointer would both delete the processor. Writing a list, reading it
    // as a typed value and reading the whole set therefore each have to produce new objects, which
    // the differing addresses show.
    EXPECT_FALSE(setProperty(generation, "processors", heterogenous_value(replacement)));
    ASSERT_EQ(generation.processors.items.size(), 2u);
    EXPECT_NE(generation.processors.items.front(), replacement.items.front());
    EXPECT_EQ(inheritedTypeTag(generation.processors.items.back()), "WipeAreaProcessor");

    const AreaProcessors read = getProperty(generation, "processors").as<AreaProcessors>();
    EXPECT_NE(read.items.front(), generation.processors.items.front());

    // The empty path reads the whole set as one value. The addresses differ while the JSON is
    // equal, so the clones carry the same content.
    const AreaGenerationParameters<float> converted = getProperty(generation, "").as<AreaGenerationParameters<float>>();
    EXPECT_NE(converted.processors.items.back(), generation.processors.items.back());
    EXPECT_EQ(createPropertiesJson(converted), createPropertiesJson(generation));
}

TEST(ProcessorList, ReadingReplacesTheListWithTheRecognisedElements)
{
    AreaGenerationParameters<float> generation = generationWith({new CutProcessor()});
    // Six stored elements cover the possible outcomes: known tags, a misspelt tag, an object with
    // no key, an object with two keys and a tag whose value is no object.
    fillPropertiesFromJson(generation, nlohmann::json::parse(R"({"processors": [
        {"GapAreaProcessor": {}}, {"MisspeltAreaProcessor": {"timing": "OnContours"}}, {},
        {"CutAreaProcessor": {"timing": "OnContours"}}, {"GapAreaProcessor": {}, "CutAreaProcessor": {}},
        {"LeadInOutAreaProcessor": 5}]})"));
    // The misspelt tag and the empty object add nothing, which leaves four, and the processor that
    // was there before is gone. In the element with two keys CutAreaProcessor wins although it is
    // written second, because nlohmann::json keeps object keys sorted.
    ASSERT_EQ(generation.processors.items.size(), 4u);
    EXPECT_EQ(processorAt<GapProcessor>(generation, 0).gapDistance, 0.2f);
    EXPECT_EQ(processorAt<CutProcessor>(generation, 1).timing, Timing::OnContours);
    // Only the element's first key, in byte order, names the class.
    EXPECT_EQ(processorAt<CutProcessor>(generation, 2).timing, Timing::BeforePathFinding);
    // The 5 stored under the tag names no property, so the tag alone creates the processor and its
    // defaults remain.
    EXPECT_EQ(processorAt<LeadInOutProcessor>(generation, 3).leadInLength, 1.0f);

    // A form that does not mention the list leaves it alone, unlike the null further down, which
    // empties it.
    fillPropertiesFromJson(generation, nlohmann::json::parse(R"({"drawOrder": "Optimizable"})"));
    EXPECT_EQ(generation.processors.items.size(), 4u);

    // An element that is no object fails the reading; the list is kept whole.
    try {
        // nlohmann::json iterates over a plain number as a single element, the number itself, and
        // asking that iterator for a key throws. The four processors must survive, so the old list
        // may only be given up once the new one has been read.
        fillPropertiesFromJson(generation, nlohmann::json::parse(R"({"processors": 5})"));
        FAIL() << "the reading should fail";
    } catch (const nlohmann::json::invalid_iterator& error) {
        EXPECT_NE(std::string(error.what()).find("cannot use key() for non-object iterators"), std::string::npos);
    }
    EXPECT_EQ(generation.processors.items.size(), 4u);

    // Iterating over null gives no elements, so it acts like an empty array and clears the list
    // without an error.
    fillPropertiesFromJson(generation, nlohmann::json::parse(R"({"processors": null})"));
    EXPECT_TRUE(generation.processors.items.empty());
}

TEST(ProcessorList, ProcessorsOfNoRegisteredClassAreLeftOutAndLogged)
{
    LogCapture log;
    // One entry of a class without registration, one null and one registered. Only the last has a
    // tag to be written under, so it moves from position 2 in the list to position 0 in the JSON:
    // positions in the two need not agree.
    AreaGenerationParameters<float> generation = generationWith({new UnregisteredProcessor(), nullptr, new CutProcessor()});
    const nlohmann::json json = createPropertiesJson(generation)["processors"];
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].begin().key(), "CutAreaProcessor");
    EXPECT_TRUE(log.contains("Base class has inheritance tuple but no cast suceeded on "));
    // For a class without registration the tag is an empty string, not an exception.
    EXPECT_EQ(inheritedTypeTag(generation.processors.items.front()), "");

    // Copies keep every entry, the empty one included.
    const AreaGenerationParameters<float> copy = generation;
    // Cloning does not depend on registration: the copy has three entries where the JSON has one.
    ASSERT_EQ(copy.processors.items.size(), 3u);
    EXPECT_EQ(*std::next(copy.processors.items.begin()), nullptr);
}

TEST(ProcessorList, WithoutInstalledClassesStoredProcessorsAreSkipped)
{
    LogCapture log;
    // The installed classes are shared with the tests that run later. They are put back right
    // after the reading and before the checks, so the checks cannot affect whether that happens.
    installAreaProcessorTypes(nullptr);
    AreaGenerationParameters<float> generation;
    fillPropertiesFromJson(generation, nlohmann::json::parse(R"({"processors": [{"CutAreaProcessor": {}}]})"));
    installTestProcessorTypes();
    EXPECT_TRUE(generation.processors.items.empty());
    EXPECT_TRUE(log.contains("Assertion failed [installed] : No classes are installed for "));
}

TEST(PrinterCommandProcessors, StoredListsAreReadByTag)
{
    SlicerParameters<float> set;
    fillPropertiesFromJson(set, nlohmann::json::parse(R"({"printerCommandProcessors": [
        {"StatisticsCommandProcessor": {}}, {"NoSuchCommandProcessor": {}},
        {"CleanUpCommandProcessor": {"scope": "Layer"}},
        {"StatisticsCommandProcessor": {}, "CleanUpCommandProcessor": {"scope": "Area"}},
        {"CoolingProfileCommandProcessor": {"scope": "Island"}}]})"));
    // Five stored elements give four processors, as the unknown tag is dropped. The element with
    // two keys becomes a clean-up processor with the scope Area, since "CleanUpCommandProcessor"
    // sorts before "StatisticsCommandProcessor".
    ASSERT_EQ(set.printerCommandProcessors.items.size(), 4u);
    auto it = set.printerCommandProcessors.items.begin();
    EXPECT_NE(dynamic_cast<StatisticsProcessor*>(*it), nullptr);
    // The stored object is empty, so the scope keeps its default, Root.
    EXPECT_EQ((*it)->scope, PrinterCommandScope::Root);
    ++it;
    EXPECT_NE(dynamic_cast<CleanUpProcessor*>(*it), nullptr);
    EXPECT_EQ((*it)->scope, PrinterCommandScope::Layer);
    ++it;
    EXPECT_EQ((*it)->scope, PrinterCommandScope::Area);
    ++it;
    // The cast to a reference throws if the element has another class. Only the scope was stored
    // for it; the end temperature and the cooling time below are the defaults.
    const auto& cooling = dynamic_cast<const CoolingProfileProcessor&>(**it);
    EXPECT_EQ(cooling.scope, PrinterCommandScope::Island);
    EXPECT_EQ(cooling.endTemperature, 50.0f);
    EXPECT_EQ(cooling.coolingTime, 3600.0f);

    // Properties missing from the input are written out with their defaults, and keys come out
    // sorted, so the text differs from what was read although the processors are the same. The
    // dropped element does not come back.
    EXPECT_EQ(createPropertiesJson(set)["printerCommandProcessors"].dump(),
              R"([{"StatisticsCommandProcessor":{"scope":"Root"}},{"CleanUpCommandProcessor":{"scope":"Layer"}},)"
              R"({"CleanUpCommandProcessor":{"scope":"Area"}},)"
              R"({"CoolingProfileCommandProcessor":{"coolingTime":3600.0,"endTemperature":50.0,"scope":"Island"}}])");

    const auto paths = flattenProperties(set, "", false);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime"),
              paths.end());
    // A processor is compared as a pointer only; its own properties cannot be compared by path.
    EXPECT_EQ(thrownCText([&] {
                  propertyEqual(set, "printerCommandProcessors[CleanUpCommandProcessor].scope",
                                heterogenous_value(PrinterCommandScope::Layer));
              }),
              "This object has no properties");
    // The list holds two clean-up processors. Equality goes by pointer, so this passes only if the
    // list's operator[] and the lookup by path settle on the same one.
    PrinterCommandProcessor* cleanUp = set.printerCommandProcessors["CleanUpCommandProcessor"];
    EXPECT_TRUE(propertyEqual(set, "printerCommandProcessors[CleanUpCommandProcessor]", heterogenous_value(cleanUp)));
}

TEST(PrinterCommandProcessors, SettingAnElementByTagInstallsACopy)
{
    SlicerParameters<float> set;
    set.printerCommandProcessors.items.push_back(new StatisticsProcessor());
    StatisticsProcessor replacement;
    replacement.scope = PrinterCommandScope::Object;
    // The local replacement is cloned here too, and the list keeps its own object. The cast is
    // needed because the value must hold the base pointer type.
    EXPECT_FALSE(setProperty(set, "printerCommandProcessors[StatisticsCommandProcessor]",
                             heterogenous_value(static_cast<PrinterCommandProcessor*>(&replacement))));
    EXPECT_EQ(getProperty(set, "printerCommandProcessors[StatisticsCommandProcessor].scope").as<PrinterCommandScope>(),
              PrinterCommandScope::Object);
    // A tag that no element carries throws, whereas an unknown property name gives an empty value.
    EXPECT_THROW(getProperty(set, "printerCommandProcessors[CleanUpCommandProcessor]"), std::out_of_range);
}

} // namespace tarn::slicer::test
