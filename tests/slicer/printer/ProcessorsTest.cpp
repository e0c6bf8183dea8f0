/*
 * Checks the list of command processors in a slicer profile, from JSON to its run over a command
 * tree. Profiles are read from text, changed through property paths and written back, which shows
 * how tags choose the class and how defaults fill the gaps. Other tests copy and replace
 * processors to pin down who owns them. The last one runs a list over a tree and records which
 * nodes each processor receives, and in what order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PrinterTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/printer/CommandProcessors.h"
#include "slicer/printer/PrinterModelTypes.h"

namespace tarn::slicer::test {
namespace {

using Json = nlohmann::json;
using Profile = SlicerParameters<float>;
using Processors = TypeKeyedList<PrinterCommandProcessor>;

// Installs the model types before it parses, so a test needs no setup of its own. The profile
// starts out default constructed, and keys absent from the text keep those values.
Profile read(const char* text)
{
    installPrinterModelTypes();
    Profile profile;
    fillPropertiesFromJson(profile, Json::parse(text));
    return profile;
}

// Counts the nodes it is handed, in order.
struct CountingProcessor : StatisticsCommandProcessor {
    // Not owned, and shared by copies and clones, so the vector has to outlive each processor that
    // points to it.
    std::vector<PrinterCommands*>* seen;
    explicit CountingProcessor(std::vector<PrinterCommands*>* list) : seen(list) {}
    void processNode(PrinterCommands& node) override { seen->push_back(&node); }
    PrinterCommandProcessor* clone() const override { return new CountingProcessor(*this); }
};

// Reads one element per tag and writes the profile again, checking the class, the scope and the
// order on both sides.
TEST(CommandProcessors, EveryKindRoundTripsUnderItsTag)
{
    const char* const tags[] = {"ArcWelderCommandProcessor",  "CleanUpCommandProcessor",
                                "CoolingProfileCommandProcessor", "EmbeddedImageCommandProcessor",
                                "GcodeScriptCommandProcessor", "SlicerProfileCommandProcessor",
                                "StatisticsCommandProcessor"};
    // Each element is an object whose single key is the tag and whose value holds the properties,
    // as in {"CleanUpCommandProcessor": {"scope": "Area"}}.
    Json list = Json::array();
    for (const char* tag : tags)
        list.push_back(Json{{tag, {{"scope", "Area"}}}});
    const Profile profile = read(Json{{"printerCommandProcessors", list}}.dump().c_str());
    ASSERT_EQ(profile.printerCommandProcessors.items.size(), 7u);
    std::size_t index = 0;
    for (const PrinterCommandProcessor* processor : profile.printerCommandProcessors.items) {
        // The index moves along with the loop, so this checks the order of the list as well as the
        // classes in it.
        EXPECT_EQ(inheritedTypeTag(processor), tags[index++]);
        EXPECT_EQ(processor->scope, PrinterCommandScope::Area);
    }
    const Json written = createPropertiesJson(profile)["printerCommandProcessors"];
    ASSERT_EQ(written.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(written[i].begin().key(), tags[i]);
    // Only the scope was in the input. The other two values are defaults, which are written out
    // along with it.
    EXPECT_EQ(written[2], Json::parse(R"({"CoolingProfileCommandProcessor":
        {"coolingTime": 3600.0, "endTemperature": 50.0, "scope": "Area"}})"));
}

TEST(CommandProcessors, ReadingDefaultsScopesAndUnknownTags)
{
    // An empty object still creates the processor, with the scope Root and the default temperature
    // and time.
    const Profile cooling = read(R"({"printerCommandProcessors": [{"CoolingProfileCommandProcessor": {}}]})");
    ASSERT_EQ(cooling.printerCommandProcessors.items.size(), 1u);
    const auto& processor = dynamic_cast<const CoolingProfileCommandProcessor&>(*cooling.printerCommandProcessors.items.front());
    EXPECT_EQ(processor.scope, PrinterCommandScope::Root);
    EXPECT_EQ(processor.endTemperature, 50.0f);
    EXPECT_EQ(processor.coolingTime, 3600.0f);

    // Two of the four elements survive: the unknown tag and the object without a tag are passed
    // over without an error. A scope may be given by name or by number, and 4 reads as the same
    // value as "Island".
    const Profile skipped = read(R"({"printerCommandProcessors": [{"ArcWelderCommandProcessor": {"scope": "Island"}},
        {"WelderCommandProcessor": {}}, {}, {"StatisticsCommandProcessor": {"scope": 4}}]})");
    ASSERT_EQ(skipped.printerCommandProcessors.items.size(), 2u);
    EXPECT_EQ(inheritedTypeTag(skipped.printerCommandProcessors.items.back()), "StatisticsCommandProcessor");
    for (const PrinterCommandProcessor* each : skipped.printerCommandProcessors.items)
        EXPECT_EQ(each->scope, PrinterCommandScope::Island);
    // The scope was read as the number 4 but is written by its name.
    EXPECT_EQ(createPropertiesJson(skipped)["printerCommandProcessors"][1]["StatisticsCommandProcessor"]["scope"],
              "Island");

    Profile profile = read(R"({"printerCommandProcessors": [{"CleanUpCommandProcessor": {}}]})");
    // A text that does not mention the list leaves it alone, unlike the empty array further down,
    // which clears it.
    fillPropertiesFromJson(profile, Json::parse(R"({"layerParams": {}})"));
    EXPECT_EQ(profile.printerCommandProcessors.items.size(), 1u);
    // An element that is no object fails the reading and leaves the list as it was.
    EXPECT_THROW(fillPropertiesFromJson(profile, Json::parse(R"({"printerCommandProcessors": [3]})")),
                 nlohmann::json::exception);
    EXPECT_EQ(profile.printerCommandProcessors.items.size(), 1u);
    fillPropertiesFromJson(profile, Json::parse(R"({"printerCommandProcessors": []})"));
    EXPECT_TRUE(profile.printerCommandProcessors.items.empty());
}

// Two processors share a tag here, so a path with that tag is ambiguous and has to settle on the
// first of them.
TEST(CommandProcessors, PathsReachTheFirstOfAKind)
{
    Profile profile = read(R"({"printerCommandProcessors": [{"StatisticsCommandProcessor": {}},
        {"CoolingProfileCommandProcessor": {"coolingTime": 60}}, {"StatisticsCommandProcessor": {"scope": "Layer"}}]})");
    const std::string scope = "printerCommandProcessors[StatisticsCommandProcessor].scope";
    EXPECT_EQ(getProperty(profile, scope).as<PrinterCommandScope>(), PrinterCommandScope::Root);
    // setProperty answers false when it changed something, here Root to Body. The two checks after
    // it show that the first element took the value and the last one kept Layer.
    EXPECT_FALSE(setProperty(profile, scope, heterogenous_value(PrinterCommandScope::Body)));
    EXPECT_EQ(profile.printerCommandProcessors.items.front()->scope, PrinterCommandScope::Body);
    EXPECT_EQ(profile.printerCommandProcessors.items.back()->scope, PrinterCommandScope::Layer);
    EXPECT_EQ(getProperty(profile, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime").as<float>(),
              60.0f);

    // Flattening visits both statistics processors and gives them the same path, although a lookup
    // by that path reaches just the first.
    const auto paths = flattenProperties(profile, "", true);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), scope), 2);

    // The tag is valid but the list has no such element, and the error text names the tag that was
    // sought.
    const std::string missing = thrownWhat([&] { getProperty(profile, "printerCommandProcessors[CleanUpCommandProcessor].scope"); });
    EXPECT_NE(missing.find("CleanUpCommandProcessor"), std::string::npos);
    EXPECT_THROW(setProperty(profile, "printerCommandProcessors[Nothing]", heterogenous_value(1)), std::out_of_range);

    // A processor compares by identity; nothing below it compares.
    PrinterCommandProcessor* first = profile.printerCommandProcessors.items.front();
    // The very pointer held by the list is passed in. A separate processor with equal values would
    // not match.
    EXPECT_TRUE(propertyEqual(profile, "printerCommandProcessors[StatisticsCommandProcessor]", heterogenous_value(first)));
    EXPECT_EQ(tarn::test::thrownCText([&] { propertyEqual(profile, scope, heterogenous_value(PrinterCommandScope::Body)); }),
              "This object has no properties");
}

// Copies of a profile, of the whole list and of a single element each get processors of their own.
TEST(CommandProcessors, ListsOwnTheirProcessors)
{
    auto original = std::make_unique<Profile>(
        read(R"({"printerCommandProcessors": [{"CoolingProfileCommandProcessor": {"coolingTime": 100}}]})"));
    // Writing 5 into the copy must leave 100 in the original, which fails if copying only
    // duplicates the pointers.
    Profile copy = *original;
    EXPECT_FALSE(setProperty(copy, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime",
                             heterogenous_value(5.0f)));
    EXPECT_EQ(getProperty(*original, "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime").as<float>(),
              100.0f);
    // The original goes away before the copy is read, so the copy cannot depend on processors that
    // the original deleted.
    original.reset();
    EXPECT_EQ(dynamic_cast<CoolingProfileCommandProcessor&>(*copy.printerCommandProcessors.items.front()).coolingTime,
              5.0f);

    // Setting the whole list always counts as a change, and the profile holds copies.
    const Processors same = copy.printerCommandProcessors;
    // The list passed in has the same content, yet the answer is still false, that is, changed.
    EXPECT_FALSE(setProperty(copy, "printerCommandProcessors", heterogenous_value(same)));
    EXPECT_NE(copy.printerCommandProcessors.items.front(), same.items.front());

    // An element set by its tag installs a copy; the list deletes the one it replaces.
    CoolingProfileCommandProcessor replacement;
    // The replacement is a local object, so the list must not take over its address. It would
    // later delete something that was never allocated with new.
    replacement.endTemperature = 30.0f;
    EXPECT_FALSE(setProperty(copy, "printerCommandProcessors[CoolingProfileCommandProcessor]",
                             heterogenous_value(static_cast<PrinterCommandProcessor*>(&replacement))));
    EXPECT_NE(copy.printerCommandProcessors.items.front(), &replacement);
    EXPECT_EQ(getProperty(copy, "printerCommandProcessors[CoolingProfileCommandProcessor].endTemperature").as<float>(),
              30.0f);
}

// The tree is root > layer > (first, comment, second), followed by a comment beside the layer. The
// root itself is not handed over.
TEST(CommandProcessors, EveryNodeBelowTheRootIsHandedOverOnce)
{
    std::vector<PrinterCommands*> seen;
    Processors processors;
    // The same recorder stands before and after the clean-up processor, so the result also shows
    // how processors and nodes are interleaved.
    processors.items.push_back(new CountingProcessor(&seen));
    processors.items.push_back(new CleanUpCommandProcessor());
    processors.items.push_back(new CountingProcessor(&seen));

    PrinterCommands* first = node(Id::AreaNode, {command(Id::Comment)});
    PrinterCommands* second = node(Id::AreaNode);
    PrinterCommands* layer = node(Id::LayerNode, {first, command(Id::Comment), second});
    Node tree = root({layer, command(Id::Comment)});
    // The clone is taken before the run, to have the untouched leaves to compare with.
    const Node before(static_cast<PrinterCommands*>(tree->clone()));
    runPrinterCommandProcessors(processors, *tree);
    // Each node passes through the whole list before the next one follows, and a parent comes
    // before its children. Going through the tree once per processor would give layer, first,
    // second, layer, first, second.
    EXPECT_EQ(seen, (std::vector<PrinterCommands*>{layer, layer, first, first, second, second}));
    EXPECT_EQ(leafIds(*tree), leafIds(*before));
    EXPECT_EQ(childIds(*layer), (std::vector<Id>{Id::AreaNode, Id::Comment, Id::AreaNode}));

    // The processors of a profile change nothing.
    const Profile profile = read(R"({"printerCommandProcessors": [{"ArcWelderCommandProcessor": {}},
        {"GcodeScriptCommandProcessor": {}}, {"EmbeddedImageCommandProcessor": {}}]})");
    runPrinterCommandProcessors(profile.printerCommandProcessors, *tree);
    // The count has to be refreshed before it is read. The three leaves are the comments under
    // first, under the layer and under the root.
    tree->updateCommandCount();
    EXPECT_EQ(tree->commandCount(), 3u);
}

} // namespace
} // namespace tarn::slicer::test
