/*
 * Drives the registry of strategies, roles and object colours that the application services hand
 * out, and compares its lists, colours and signals with exact expected values. A log listens to
 * the registry's signals and turns them into text lines, so a test can check in one comparison
 * which signals came, how many and in what order. The tests go from the factory entries through
 * adding, clearing, storing and reading, to applying entries to project objects with undo and
 * redo. The last two cover the global accessor through which slicing reaches the registry of the
 * living services.
 */
#include <nlohmann/json.hpp>

#include "ProjectTestSupport.h"
#include "FixedViewOptions.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyUndoOperation.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::test {
namespace {

using app::SequenceIdHandler;
using Entry = SequenceIdHandler::Entry;
using EntryType = app::SequenceId::EntryType;
using StrategyType = app::SequenceId::StrategyType;

// Listens for as long as it lives and writes one line per signal. The registry keeps connections
// to this object's address, so a log must be destroyed before its registry; as a local of a test
// body it goes before the fixture's services do.
struct RegistryLog {
    explicit RegistryLog(SequenceIdHandler& registry) : mRegistry(registry)
    {
        registry.strategiesChanged.connect<&RegistryLog::onStrategies>(this);
        registry.rolesChanged.connect<&RegistryLog::onRoles>(this);
        registry.objectColorsChanged.connect<&RegistryLog::onColors>(this);
        registry.strategyAdded.connect<&RegistryLog::onAdded>(this);
        registry.currentStrategyChanged.connect<&RegistryLog::onCurrent>(this);
        registry.objectsStrategyChanged.connect<&RegistryLog::onObjectsStrategy>(this);
        registry.objectsRoleChanged.connect<&RegistryLog::onObjectsRole>(this);
    }
    // The registry outlives the log, so each connection made in the constructor has to be taken
    // back here; a signal sent later would otherwise call into a dead object. A handler added
    // above needs its line here too.
    ~RegistryLog()
    {
        mRegistry.strategiesChanged.disconnect<&RegistryLog::onStrategies>(this);
        mRegistry.rolesChanged.disconnect<&RegistryLog::onRoles>(this);
        mRegistry.objectColorsChanged.disconnect<&RegistryLog::onColors>(this);
        mRegistry.strategyAdded.disconnect<&RegistryLog::onAdded>(this);
        mRegistry.currentStrategyChanged.disconnect<&RegistryLog::onCurrent>(this);
        mRegistry.objectsStrategyChanged.disconnect<&RegistryLog::onObjectsStrategy>(this);
        mRegistry.objectsRoleChanged.disconnect<&RegistryLog::onObjectsRole>(this);
    }
    void onStrategies(const SequenceIdHandler::Entries&) { events.push_back("strategies"); }
    void onRoles(const SequenceIdHandler::Entries&) { events.push_back("roles"); }
    void onColors(const SequenceIdHandler::Entries&) { events.push_back("colors"); }
    // The second argument is left out of the log, so the tests fix which entry was added but not
    // what came with it.
    void onAdded(Entry entry, const Entry*) { events.push_back("added " + entry.name); }
    void onCurrent(const std::string& name) { events.push_back("current " + name); }
    // Logs the size of the set rather than its objects: applying to two objects in one call has to
    // give the single line "objects 2 Easy", not two lines of one object each.
    void onObjectsStrategy(const ProjectObjectSet& objects, const std::string& name)
    {
        events.push_back("objects " + std::to_string(objects.size()) + " " + name);
    }
    void onObjectsRole(const ProjectObjectSet& objects, const std::string& name)
    {
        events.push_back("roles of " + std::to_string(objects.size()) + " " + name);
    }

    // In order of arrival. Tests compare the whole list, so a signal too many fails them just as a
    // missing one does; they clear it to leave out what the preparation sent.
    std::vector<std::string> events;

private:
    SequenceIdHandler& mRegistry;
};

// Keeps the order of the entries, so comparisons through it check the order of the registry as
// well as its content.
std::vector<std::string> names(const SequenceIdHandler::Entries& entries)
{
    std::vector<std::string> result;
    for (const Entry& entry : entries)
        result.push_back(entry.name);
    return result;
}

// GoogleTest builds a new fixture for each test, so every test starts from the factory entries.
// The services must stay declared before the reference, which is initialised from them.
class Registry : public ::testing::Test {
protected:
    app::ApplicationServices services;
    SequenceIdHandler& registry = services.sequenceIdHandler();
};

TEST_F(Registry, AFreshRegistryHoldsTheFactoryEntries)
{
    EXPECT_EQ(names(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy"}));
    EXPECT_EQ(registry.strategyByName("Smart")->color, glm::vec3(0.6f, 0.9f, 0.6f));
    EXPECT_EQ(registry.strategyByName("Easy")->strategyType, StrategyType::Easy);
    EXPECT_EQ(registry.strategyByName("Easy")->type, EntryType::Factory);
    EXPECT_EQ(names(registry.roles()), (std::vector<std::string>{"Contour", "Modifier", "Support", "Pillar"}));
    EXPECT_EQ(registry.roleByName("Contour")->viewName, "Perimeter");
    EXPECT_EQ(names(registry.objectColors()),
              (std::vector<std::string>{"Default", "Green", "Orange", "Magenta", "Yellow", "Aqua", "White"}));
    EXPECT_EQ(registry.objectColorByName("Orange")->color, glm::vec3(1.0f, 0.66f, 0.0f));
    EXPECT_EQ(registry.currentStrategy(), "Easy");
    EXPECT_EQ(registry.numEntriesByType(app::SequenceId::SettingType(3), EntryType::Factory), 0);
    EXPECT_EQ(registry.numEntriesByType(app::SequenceId::SettingType::Role, EntryType::Factory), 4);
    // Two entries have the indices 0 and 1, so 2 is the first index past the end and gives null. A
    // name that is not in the list gives -1.
    EXPECT_EQ(registry.strategyByIndex(2), nullptr);
    EXPECT_EQ(registry.strategyIndex("Fine"), -1);
}

TEST_F(Registry, StrategyColoursComeFromTheFixedNamesAndAFreedPool)
{
    RegistryLog log(registry);
    // The first custom strategy gets the first free colour and B the next one. Removing A frees
    // its colour, so C gets A's colour and not a third one.
    EXPECT_EQ(registry.addStrategy("A", EntryType::Custom, StrategyType::Expert)->color, glm::vec3(0.3f, 0.9f, 0.6f));
    EXPECT_EQ(registry.addStrategy("B", EntryType::Custom, StrategyType::Expert)->color, glm::vec3(0.9f, 0.6f, 0.3f));
    registry.removeStrategy("A");
    EXPECT_EQ(registry.addStrategy("C", EntryType::Custom, StrategyType::Expert)->color, glm::vec3(0.3f, 0.9f, 0.6f));
    // This name brings its own colour and is not given the next one of the pool.
    EXPECT_EQ(registry.addStrategy("Fine", EntryType::Custom, StrategyType::Expert)->color, glm::vec3(0.6f, 0.9f, 0.3f));
    {
        LogCapture capture;
        // A second entry of the same name is refused with null and a log message, so a caller has
        // to check the result before using it.
        EXPECT_EQ(registry.addStrategy("Fine", EntryType::Custom, StrategyType::Expert), nullptr);
        EXPECT_EQ(capture.count("Strategy already in collection: Fine"), 1);
    }
    // Neither the removal of A nor the refused second "Fine" shows up here.
    EXPECT_EQ(log.events, (std::vector<std::string>{"added A", "added B", "added C", "added Fine"}));

    registry.addStrategy("D", EntryType::Custom, StrategyType::Expert);
    registry.addStrategy("E", EntryType::Custom, StrategyType::Expert);
    registry.addStrategy("F", EntryType::Custom, StrategyType::Expert);
    LogCapture capture;
    // B, C, D, E and F hold the pool's colours, with "Fine" counted apart, so G is the sixth to
    // ask and gets a random colour along with the warning.
    const glm::vec3 sixth = registry.addStrategy("G", EntryType::Custom, StrategyType::Expert)->color;
    EXPECT_EQ(capture.count("Maximum strategy colors exceeded. Generating random color."), 1);
    // The colour is random, so only its form can be checked: at least one channel is at full
    // strength.
    EXPECT_TRUE(sixth.r == 1.0f || sixth.g == 1.0f || sixth.b == 1.0f) << "a bright colour";
}

TEST_F(Registry, TheCurrentStrategyAndTheListsOfTypes)
{
    RegistryLog log(registry);
    // An empty name stands for "Easy" and is signalled even though "Easy" is already current.
    // "Fine" is accepted without being in the list, and setting it a second time sends nothing.
    registry.setCurrentStrategy("");
    registry.setCurrentStrategy("Fine");
    registry.setCurrentStrategy("Fine");
    EXPECT_EQ(log.events, (std::vector<std::string>{"current Easy", "current Fine"}));

    registry.addStrategy("E1", EntryType::Custom, StrategyType::Easy);
    registry.addObjectColor("New color#1", {0.1f, 0.2f, 0.3f}, EntryType::Custom);
    EXPECT_EQ(names(registry.strategiesByType(StrategyType::Easy)), (std::vector<std::string>{"Easy", "E1"}));
    log.events.clear();
    // Clearing takes the custom colour away, from eight back to the seven factory ones, while the
    // strategy list still counts three, as before the call. The current strategy goes from "Fine"
    // back to "Easy" without a signal of its own; listeners get just the three list signals.
    registry.clear();
    EXPECT_EQ(registry.currentStrategy(), "Easy");
    EXPECT_EQ(registry.objectColors().size(), 7u);
    EXPECT_EQ(registry.strategyList().size(), 3u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"strategies", "roles", "colors"}));
}

TEST_F(Registry, TheJsonFormRoundTrips)
{
    registry.addStrategy("Mine", EntryType::Custom, StrategyType::Smart);
    registry.addRole("New role#1", EntryType::Custom);
    registry.addObjectColor("New color#1", {0.1f, 0.2f, 0.3f}, EntryType::Custom);
    const nlohmann::json json = registry.serializeToJson();
    EXPECT_TRUE(json["Strategies"][0].contains("color")) << "strategies keep their colours";
    EXPECT_FALSE(json["Roles"][0].contains("color"));
    // The seven factory colours take the indices 0 to 6, so the custom one is at 7. The channels
    // are stored as x, y and z, which makes y the green 0.2.
    EXPECT_EQ(json["ObjectColors"][7]["color"]["y"], 0.2f);

    RegistryLog log(registry);
    // The registry already holds "Mine", so this also shows that reading replaces the lists
    // instead of adding to them. There is one signal per list and no "added" for the single
    // entries.
    registry.deserializeFromJson(json);
    EXPECT_EQ(log.events, (std::vector<std::string>{"strategies", "roles", "colors"}));
    EXPECT_EQ(names(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy", "Mine"}));
    EXPECT_EQ(registry.strategyByName("Mine")->strategyType, StrategyType::Smart);
    EXPECT_EQ(registry.strategyByName("Mine")->type, EntryType::Custom);
    EXPECT_EQ(registry.roleByName("Contour")->viewName, "Perimeter") << "the factory role keeps its view name";
    EXPECT_EQ(registry.objectColorByName("New color#1")->color, glm::vec3(0.1f, 0.2f, 0.3f));

    // Older documents: no strategy type, an "Expert" entry; colours against the list before reading.
    const nlohmann::json older = nlohmann::json::parse(R"({
        "Strategies": [{"name": "Smart"}, {"name": "Expert"}, {"name": "X", "type": 1}, {"name": "Y", "type": 1}],
        "Roles": null,
        "ObjectColors": []})");
    registry.deserializeFromJson(older);
    // "Expert" is dropped on reading, and "Smart" gets its strategy type back although the
    // document names none.
    EXPECT_EQ(names(registry.strategyList()), (std::vector<std::string>{"Smart", "X", "Y"}));
    EXPECT_EQ(registry.strategyByName("Smart")->strategyType, StrategyType::Smart);
    // Neither entry stores a colour. Both are chosen against the list as it was before reading,
    // where neither X nor Y takes up a colour, so both get the same one.
    EXPECT_EQ(registry.strategyByName("X")->color, registry.strategyByName("Y")->color);
    // A null list reads as an empty one, without the factory roles being put back. A list whose
    // key is absent is an error instead, as the test of bad documents shows.
    EXPECT_TRUE(registry.roles().empty());
}

// The colours a project's strategies were given come back with it, whatever the list before.
TEST_F(Registry, StrategyColoursComeBackAsStored)
{
    struct Case {
        const char* name;
        glm::vec3 color;
    };
    // The third colour is the one "Smart" already has, so it can come back only if the stored
    // value is taken as it is, even where two entries share it.
    const Case cases[] = {{"Custom#1", {0.3f, 0.9f, 0.6f}},
                          {"Custom#2", {0.9f, 0.6f, 0.3f}},
                          {"Custom#3", registry.strategyByName("Smart")->color}};
    // The returned pointer leads to the registry's own entry, so the assignment changes the colour
    // in the list that is stored below.
    for (const Case& c : cases)
        registry.addStrategy(c.name, EntryType::Custom, StrategyType::Expert)->color = c.color;
    const nlohmann::json json = registry.serializeToJson();
    // Read into a fresh registry, whose list would give other colours.
    app::ApplicationServices fresh;
    SequenceIdHandler& other = fresh.sequenceIdHandler();
    other.deserializeFromJson(json);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(other.strategyByName(c.name), nullptr);
        EXPECT_EQ(other.strategyByName(c.name)->color, c.color);
    }
}

TEST_F(Registry, ABadDocumentThrowsAndLeavesTheRegistryAsItWas)
{
    registry.addStrategy("Mine", EntryType::Custom, StrategyType::Expert);
    // All of these are valid JSON, so it is the reading that throws and not the parser. They fail
    // in turn by a top level that is no object, an absent list, an entry that is no object, a name
    // that is a number, a type that is text, a colour channel that is text, and a list that is an
    // object. The bad channel lies in the last list, after an empty and valid "Strategies", so a
    // reader that replaced list by list would already have lost "Mine".
    const char* documents[] = {
        R"([])",
        R"({"Strategies": [], "Roles": []})",
        R"({"Strategies": [1], "Roles": [], "ObjectColors": []})",
        R"({"Strategies": [], "Roles": [{"name": 5}], "ObjectColors": []})",
        R"({"Strategies": [{"name": "A", "type": "1"}], "Roles": [], "ObjectColors": []})",
        R"({"Strategies": [], "Roles": [], "ObjectColors": [{"name": "C", "color": {"x": 1, "y": "g", "z": 0}}]})",
        R"({"Strategies": {"name": "A"}, "Roles": [], "ObjectColors": []})",
    };
    for (const char* document : documents) {
        // A new log for each document, so that a signal is reported with the document that caused
        // it.
        RegistryLog log(registry);
        EXPECT_THROW(registry.deserializeFromJson(nlohmann::json::parse(document)), nlohmann::json::exception)
            << document;
        EXPECT_TRUE(log.events.empty());
        EXPECT_EQ(names(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy", "Mine"})) << document;
        EXPECT_EQ(registry.roles().size(), 4u);
    }
}

TEST_F(Registry, ApplyingStrategiesAndRoles)
{
    ProjectBase& page = *services.project();
    ProjectObject* a = makeObject("A", &page);
    ProjectObject* b = makeObject("B", &page);
    RegistryLog log(registry);

    registry.applyStrategy(ProjectObjectSet{a, b}, "Easy");
    registry.applyStrategy(ProjectObjectSet{a, b}, "Easy");
    EXPECT_EQ(log.events, std::vector<std::string>{"objects 2 Easy"}) << "design mode: the second call changes nothing";

    const test::FixedViewOptions strategyColours(test::FixedViewOptions::Kind::Strategy);
    services.setViewOptions(&strategyColours);
    log.events.clear();
    // The object already has this strategy, but its colour does not yet show it under the new view
    // options. The repaint alone counts as a change and is signalled; the next call finds name and
    // colour right and sends nothing.
    registry.applyStrategy(*a, "Easy");
    EXPECT_EQ(a->colors().currentColor, glm::vec4(0.6f, 0.6f, 0.9f, 1.0f));
    registry.applyStrategy(*a, "Easy");
    EXPECT_EQ(log.events, std::vector<std::string>{"objects 1 Easy"}) << "only the repaint counted";
    // An unknown name is kept on the object and shown in red, where an unknown role, further down,
    // leaves the role empty.
    registry.applyStrategy(*b, "Unknown");
    EXPECT_EQ(b->strategy(), "Unknown");
    EXPECT_EQ(b->colors().currentColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    log.events.clear();
    registry.applyRole(ProjectObjectSet{a, b}, "Support");
    registry.applyRole(ProjectObjectSet{a, b}, "Not a role");
    EXPECT_EQ(a->role(), "");
    // The signal carries the name that was asked for, even where the objects end up with an empty
    // role.
    EXPECT_EQ(log.events, (std::vector<std::string>{"roles of 2 Support", "roles of 2 Not a role"}));
}

TEST_F(Registry, ChoosingAStrategyForObjectsIsOneUndoableStep)
{
    ProjectBase& page = *services.project();
    ProjectObject* a = makeObject("A", &page);
    ProjectObject* b = makeObject("B", &page);
    ProjectObject* c = makeObject("C", &page);
    registry.addStrategy("Fine", EntryType::Custom, StrategyType::Expert);
    registry.addStrategy("Draft", EntryType::Custom, StrategyType::Expert);
    registry.applyStrategy(ProjectObjectSet{a, b, c}, "Draft");
    // Gives one object the coming strategy beforehand, so the later choice for three objects
    // changes just two of them.
    c->setStrategy("Fine");
    registry.setCurrentStrategy("Draft");

    registry.setCurrentStrategyAndApply("Fine", ProjectObjectSet{c});
    turnEventLoop();
    // This also shows that applying and setting strategies directly, as done above, leaves nothing
    // to undo.
    EXPECT_FALSE(services.undoEngine().canUndo()) << "no object changed its strategy";

    // The call before made "Fine" current. Going back to "Draft" gives the undo below a different
    // current strategy to return to.
    registry.setCurrentStrategy("Draft");
    registry.setCurrentStrategyAndApply("Fine", ProjectObjectSet{a, b, c});
    turnEventLoop();
    // Has to stop the test on failure, since the next line takes the last element of the stack.
    ASSERT_EQ(services.undoEngine().undoStack().size(), 1u);
    auto* group = static_cast<app::UndoOperationGroup*>(services.undoEngine().undoStack().back());
    EXPECT_EQ(group->name(), "Object(s) strategy change");
    // Counts a and b; c had "Fine" already. For the same reason the undo leaves c at "Fine".
    EXPECT_EQ(group->operations()[0]->displayName(), "Strategy change on 2 object(s)");

    services.undoEngine().undo();
    EXPECT_EQ(a->strategy(), "Draft");
    EXPECT_EQ(c->strategy(), "Fine");
    EXPECT_EQ(registry.currentStrategy(), "Draft");
    services.undoEngine().redo();
    EXPECT_EQ(a->strategy(), "Fine");
    EXPECT_EQ(registry.currentStrategy(), "Fine");

    // Undo after the previous current strategy is gone keeps the current one.
    registry.removeStrategy("Draft");
    services.undoEngine().undo();
    // The objects get their old strategy name back even though the list no longer has an entry for
    // it.
    EXPECT_EQ(b->strategy(), "Draft");
    EXPECT_EQ(registry.currentStrategy(), "Fine");
}

TEST_F(Registry, SliceJobsReadTheInstalledRegistryInItsOrder)
{
    // Added against the alphabet, so an order sorted by name would put "Alpha" before "Zeta" and
    // fail the comparison below.
    registry.addStrategy("Zeta", EntryType::Custom, StrategyType::Easy);
    registry.addStrategy("Alpha", EntryType::Custom, StrategyType::Expert);
    EXPECT_EQ(app::strategyRegistry(), &registry);
    // No registry is passed in, so the job has to take its strategies from the installed one.
    const auto job = app::SlicerConfigurator::captureJob(app::SlicerConfigurator::Printer(), app::SlicerSettingParams(),
                                                         app::SlicerConfigurator::SliceMeshes());
    ASSERT_TRUE(job.strategies.has_value());
    std::vector<std::string> captured;
    for (const Entry& entry : *job.strategies)
        captured.push_back(entry.name);
    EXPECT_EQ(captured, (std::vector<std::string>{"Smart", "Easy", "Zeta", "Alpha"}));
    // The factory "Easy" and the custom "Zeta".
    EXPECT_EQ(app::SlicerConfigurator::strategiesByType(StrategyType::Easy).size(), 2u);
}

// The inner block ends the life of the services before the last check. The accessor must then give
// null, not the address of a registry that is gone.
TEST(RegistryInstallation, TheServicesUninstallTheirRegistry)
{
    {
        app::ApplicationServices services;
        EXPECT_EQ(app::strategyRegistry(), &services.sequenceIdHandler());
    }
    EXPECT_EQ(app::strategyRegistry(), nullptr);
}

} // namespace
} // namespace tarn::test
