/*
 * Tests the registry of strategies: renaming, erasing, duplicating and discovering entries, and
 * giving objects their colours, heads and roles. An edit has to reach the entry list, the objects
 * on all three pages and the overrides of the working setting, so the tests look at each of these
 * places after a change. A log turns the registry's signals into text in the order they arrive,
 * which checks both what was announced and what was not. Signals from preparing a test are kept
 * out by creating the log late or clearing it.
 */
#include <set>

#include "ProjectTestSupport.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnValue.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "FixedViewOptions.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::test {
namespace {

using app::SequenceIdHandler;
using Entry = SequenceIdHandler::Entry;
using EntryType = app::SequenceId::EntryType;
using StrategyType = app::SequenceId::StrategyType;

// An override of the strategy (any role) that sets the fan.
slicer::SlicerParamsOverride fanOverride(const std::string& strategy)
{
    return slicer::SlicerParamsOverride(
        slicer::ObjectEventCondition::anyRoleStrategyEventCondition(strategy),
        {TarnBinding::createValued<slicer::SlicerParameters<float>, float>(0.5f, "segmentParams.fan")});
}

// The names the overrides mention, sorted and without repeats, so the order in which overrides
// were added does not matter.
std::set<std::string> overrideStrategies(const app::SlicerSettingParams& setting)
{
    return setting.paramsHandler.overrides().strategies();
}

// Keeps the registry's order, since several tests are about where an entry is placed.
std::vector<std::string> listedNames(const SequenceIdHandler::Entries& entries)
{
    std::vector<std::string> result;
    for (const Entry& entry : entries)
        result.push_back(entry.name);
    return result;
}

// Records signals as short texts for as long as it lives. The connections hold its address, so it
// must stay where it was created and go before the registry does; a local of a test does, as the
// registry belongs to the fixture.
struct Events {
    explicit Events(SequenceIdHandler& registry) : mRegistry(registry)
    {
        registry.strategyRenamed.connect<&Events::onRenamed>(this);
        registry.strategyRemoved.connect<&Events::onRemoved>(this);
        registry.strategyAdded.connect<&Events::onAdded>(this);
        registry.currentStrategyChanged.connect<&Events::onCurrent>(this);
        registry.strategiesChanged.connect<&Events::onList>(this);
        registry.objectsColorChanged.connect<&Events::onColors>(this);
        registry.objectsHeadChanged.connect<&Events::onHeads>(this);
    }
    ~Events()
    {
        mRegistry.strategyRenamed.disconnect<&Events::onRenamed>(this);
        mRegistry.strategyRemoved.disconnect<&Events::onRemoved>(this);
        mRegistry.strategyAdded.disconnect<&Events::onAdded>(this);
        mRegistry.currentStrategyChanged.disconnect<&Events::onCurrent>(this);
        mRegistry.strategiesChanged.disconnect<&Events::onList>(this);
        mRegistry.objectsColorChanged.disconnect<&Events::onColors>(this);
        mRegistry.objectsHeadChanged.disconnect<&Events::onHeads>(this);
    }
    void onRenamed(const std::string& old, Entry entry) { events.push_back("renamed " + old + " " + entry.name); }
    void onRemoved(Entry entry) { events.push_back("removed " + entry.name); }
    // source is null for an entry that was not made from another one; the text then ends after the
    // name.
    void onAdded(Entry entry, const Entry* source)
    {
        events.push_back("added " + entry.name + (source != nullptr ? " from " + source->name : std::string()));
    }
    void onCurrent(const std::string& name) { events.push_back("current " + name); }
    void onList(const SequenceIdHandler::Entries&) { events.push_back("list"); }
    // Notes the number of objects and not their names, which keeps the text independent of the
    // order of the set.
    void onColors(const ProjectObjectSet& objects, const std::string& name)
    {
        events.push_back("colours of " + std::to_string(objects.size()) + " " + name);
    }
    void onHeads(const ProjectObjectSet& objects, int head)
    {
        events.push_back("heads of " + std::to_string(objects.size()) + " " + std::to_string(head));
    }

    std::vector<std::string> events;

private:
    SequenceIdHandler& mRegistry;
};

// Sets up the custom strategy "Mine" with an override and one object on each page. The override
// for "Other" has no entry in the registry; it shows that edits leave the overrides of other
// strategies alone.
class RegistryEdits : public ::testing::Test {
protected:
    RegistryEdits()
    {
        // The registry's edits reach the overrides through this setting, so it is handed over
        // before any test changes a strategy.
        services.setWorkingStrategy(&setting);
        registry.addStrategy("Mine", EntryType::Custom, StrategyType::Expert);
        setting.paramsHandler.addOverride(fanOverride("Mine"));
        setting.paramsHandler.addOverride(fanOverride("Other"));
        // One object of the strategy on each page.
        design = makeObject("D", &services.designProject());
        prepare = makeObject("P", &services.prepareProject());
        gcode = makeObject("G", &services.gcodeProject());
        for (ProjectObject* object : {design, prepare, gcode})
            object->setStrategy("Mine");
    }

    // Declared before services, which holds its address: members are destroyed in reverse order,
    // so the setting outlives its user.
    app::SlicerSettingParams setting;
    app::ApplicationServices services;
    // Refers into services and must therefore be declared after it.
    SequenceIdHandler& registry = services.sequenceIdHandler();
    ProjectObject* design = nullptr;
    ProjectObject* prepare = nullptr;
    ProjectObject* gcode = nullptr;
};

TEST_F(RegistryEdits, RenamingReachesEveryPageTheOverridesAndTheNextSliceJob)
{
    Events log(registry);
    {
        LogCapture capture;
        EXPECT_FALSE(registry.renameStrategy("Easy", "Plain"));
        EXPECT_EQ(capture.count("'Factory' item is not renamable: Easy"), 1);
        EXPECT_FALSE(registry.renameStrategy("Mine", "Easy")) << "a name that is taken";
        EXPECT_FALSE(registry.renameStrategy("Mine", "Mine"));
        EXPECT_FALSE(registry.renameStrategy("Nobody", "Someone"));
        EXPECT_EQ(capture.count("Cannot find strategy by name: Nobody"), 1);
        // Four renames were refused, but two left a failed assertion: the one of the factory entry
        // and the one of an unknown name.
        EXPECT_EQ(capture.count("Assertion failed"), 2) << "taken names are refused silently";
    }
    EXPECT_TRUE(log.events.empty());

    // Making "Mine" current sends a signal of its own, so the log is cleared before the rename.
    registry.setCurrentStrategy("Mine");
    log.events.clear();
    ASSERT_TRUE(registry.renameStrategy("Mine", "Yours"));
    EXPECT_EQ(registry.strategyByName("Yours")->viewName, "Yours");
    EXPECT_EQ(registry.strategyByName("Mine"), nullptr);
    for (ProjectObject* object : {design, prepare, gcode})
        EXPECT_EQ(object->strategy(), "Yours") << object->name();
    EXPECT_EQ(overrideStrategies(setting), (std::set<std::string>{"Other", "Yours"}));
    // One signal for the whole rename; the three objects and the override change without any
    // further entry in the log.
    EXPECT_EQ(log.events, std::vector<std::string>{"renamed Mine Yours"});
    EXPECT_EQ(registry.currentStrategy(), "Mine") << "renaming leaves the current strategy";

    // A job captured after the rename carries its own list of entries and its own setting, and
    // both must already have the new name.
    const auto job = app::SlicerConfigurator::captureJob(app::SlicerConfigurator::Printer(), setting, {});
    ASSERT_TRUE(job.strategies.has_value());
    std::vector<std::string> captured;
    for (const Entry& entry : *job.strategies)
        captured.push_back(entry.name);
    EXPECT_EQ(captured, (std::vector<std::string>{"Smart", "Easy", "Yours"}));
    EXPECT_EQ(overrideStrategies(job.setting), (std::set<std::string>{"Other", "Yours"}));
}

TEST_F(RegistryEdits, ErasingMovesEveryPageToEasyAndRefusesEasy)
{
    {
        LogCapture capture;
        registry.eraseStrategy("Easy");
        EXPECT_EQ(capture.count("The default strategy cannot be erased: Easy"), 1);
        EXPECT_NE(registry.strategyByName("Easy"), nullptr);
    }
    // "Mine" is made current before the log exists, so the erase has to find another current
    // strategy and the log holds just what the erase sends.
    registry.setCurrentStrategy("Mine");
    Events log(registry);
    registry.eraseStrategy("Mine");
    EXPECT_EQ(registry.currentStrategy(), "Easy");
    EXPECT_EQ(listedNames(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy"}));
    for (ProjectObject* object : {design, prepare, gcode})
        EXPECT_EQ(object->strategy(), "Easy") << object->name();
    // The erased strategy takes its override with it, while its objects live on under "Easy".
    EXPECT_EQ(overrideStrategies(setting), std::set<std::string>{"Other"});
    EXPECT_EQ(log.events, std::vector<std::string>{"removed Mine"}) << "no current-strategy signal";
}

TEST_F(RegistryEdits, DuplicatingPlacesTheCopyBehindItsSource)
{
    struct Converted {
        std::string source, target;
        StrategyType type;
    };
    std::vector<Converted> conversions;
    // Stands in for the real converter and just notes each call, so the test can tell when a
    // conversion was asked for and with which type.
    services.setStrategyConverter([&](const std::string& source, const std::string& target, StrategyType type) {
        conversions.push_back({source, target, type});
    });
    // An entry behind "Mine" lets the test tell "right behind the source" from "at the end of the
    // list".
    registry.addStrategy("Last", EntryType::Custom, StrategyType::Expert);
    Events log(registry);

    registry.duplicateStrategy("Easy", "Easy copy", false);
    registry.duplicateStrategy("Mine", "Mine copy", false);
    registry.duplicateStrategy("Smart", "Smart converted", true);
    // The list starts as Smart, Easy, Mine, Last. Copies of Easy and Mine go right behind their
    // sources. The copy of Smart goes behind Easy and before the earlier "Easy copy", so Smart and
    // Easy keep the first two places.
    EXPECT_EQ(listedNames(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy", "Smart converted", "Easy copy",
                                                                         "Mine", "Mine copy", "Last"}));
    // A plain copy keeps the strategy type of its source but becomes a custom entry, whereas the
    // converted one below turns into an expert strategy.
    EXPECT_EQ(registry.strategyByName("Easy copy")->strategyType, StrategyType::Easy);
    EXPECT_EQ(registry.strategyByName("Easy copy")->type, EntryType::Custom);
    EXPECT_EQ(registry.strategyByName("Smart converted")->strategyType, StrategyType::Expert);
    // Only "Mine" had an override, so only its copy brings a new one.
    EXPECT_EQ(overrideStrategies(setting), (std::set<std::string>{"Mine", "Mine copy", "Other"}));
    ASSERT_EQ(conversions.size(), 1u) << "a plain easy copy converts nothing";
    EXPECT_EQ(conversions[0].source, "Smart");
    EXPECT_EQ(conversions[0].target, "Smart converted");
    // The converter is told the type of the source, Smart, not the Expert type the new entry ends
    // up with.
    EXPECT_EQ(conversions[0].type, StrategyType::Smart);
    EXPECT_EQ(log.events, (std::vector<std::string>{"added Easy copy from Easy", "added Mine copy from Mine",
                                                    "added Smart converted from Smart"}));

    LogCapture capture;
    registry.duplicateStrategy("Nobody", "X", false);
    EXPECT_EQ(capture.count("Cannot find strategy: Nobody"), 1);
    EXPECT_EQ(registry.strategyByName("X"), nullptr);
}

TEST_F(RegistryEdits, DiscoveryListsEachNameOnce)
{
    // Names come from three places: the easy map, the smart map and the overrides. Indexing a map
    // is enough to create an entry with default values.
    app::SlicerSettingParams discovered;
    discovered.easyParamsMap["Easy"];
    discovered.easyParamsMap["E1"];
    discovered.smartParamsMap["S1"];
    // "E1" and "Easy" are in the easy map as well and must not be listed twice; "E1" also keeps
    // the type the map gives it.
    for (const char* name : {"Fine", "Default", "E1", "Easy"})
        discovered.paramsHandler.addOverride(fanOverride(name));
    registry.setCurrentStrategy("Mine");
    Events log(registry);
    registry.discoverStrategies(discovered);
    // The fixed pair comes first, then the names from the maps, then those found only in
    // overrides, in sorted order although "Fine" was added before "Default". "Mine" is gone
    // because this setting does not know it.
    EXPECT_EQ(listedNames(registry.strategyList()), (std::vector<std::string>{"Smart", "Easy", "E1", "S1", "Default", "Fine"}));
    EXPECT_EQ(registry.strategyByName("E1")->strategyType, StrategyType::Easy);
    EXPECT_EQ(registry.strategyByName("S1")->strategyType, StrategyType::Smart);
    EXPECT_EQ(registry.strategyByName("Default")->color, glm::vec3(1.0f));
    EXPECT_EQ(registry.strategyByName("Fine")->color, glm::vec3(0.6f, 0.9f, 0.3f));
    EXPECT_EQ(registry.strategyByName("Fine")->type, EntryType::Custom);
    // A current strategy the setting lacks gives way to the default one, after the list.
    EXPECT_EQ(registry.currentStrategy(), "Easy");
    EXPECT_EQ(log.events, (std::vector<std::string>{"list", "current Easy"}));
    // One it has stays current.
    registry.setCurrentStrategy("Fine");
    log.events.clear();
    registry.discoverStrategies(discovered);
    EXPECT_EQ(registry.currentStrategy(), "Fine");
    EXPECT_EQ(log.events, std::vector<std::string>{"list"});

    LogCapture capture;
    log.events.clear();
    // A setting without any strategy is reported and otherwise ignored: the six entries found
    // before stay, and no signal is sent.
    registry.discoverStrategies(*std::make_unique<app::SlicerSettingParams>());
    EXPECT_EQ(capture.count("No strategies"), 1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(registry.strategyList().size(), 6u);
}

TEST(RegistryColours, TheSixthPoolColourIsTheSameOnEveryRun)
{
    // Each call starts with new services, so both runs begin from the same state. Five entries use
    // up the colour pool and the sixth colour is generated; equal results mean the generator
    // starts from the same point for each registry.
    const auto sixthColour = [] {
        app::ApplicationServices fresh;
        SequenceIdHandler& other = fresh.sequenceIdHandler();
        for (const char* name : {"A", "B", "C", "D", "E"})
            other.addStrategy(name, EntryType::Custom, StrategyType::Expert);
        // Listening starts after the first five entries, so the one message counted belongs to the
        // sixth.
        LogCapture capture;
        const glm::vec3 colour = other.addStrategy("F", EntryType::Custom, StrategyType::Expert)->color;
        EXPECT_EQ(capture.count("Maximum strategy colors exceeded. Generating random color."), 1);
        return colour;
    };
    EXPECT_EQ(sixthColour(), sixthColour());
}

TEST_F(RegistryEdits, ObjectColoursAndHeads)
{
    Events log(registry);
    // An unknown colour name is ignored without a signal, which is why the log further down has a
    // single entry.
    registry.applyObjectColor(ProjectObjectSet{design, prepare}, "Not a colour");
    EXPECT_EQ(design->colorSetting(), "Default");
    registry.applyObjectColor(ProjectObjectSet{design, prepare}, "Orange");
    EXPECT_EQ(design->colors().currentColor, glm::vec4(1.0f, 0.66f, 0.0f, 1.0f)) << "design mode paints";
    // Changes the paint but not the colour setting. Applying "Orange" again then has nothing to
    // change and sends no signal, yet must bring the paint back.
    design->setColor(glm::vec4(0.0f));
    registry.applyObjectColor(*design, "Orange");
    EXPECT_EQ(design->colors().currentColor, glm::vec4(1.0f, 0.66f, 0.0f, 1.0f)) << "repainted without a change";
    EXPECT_EQ(log.events, std::vector<std::string>{"colours of 2 Orange"});

    // Head colours: the active printer's heads, head 0 for none, red for a head it lacks.
    app::AppSettings settings;
    app::SlicerConfigurator::Printer printer(2);
    printer.heads[0].filament.color = glm::vec3(0.1f, 0.2f, 0.3f);
    printer.heads[1].filament.color = glm::vec3(0.4f, 0.5f, 0.6f);
    settings.printers.addSetting("Two heads", printer, app::SettingImportOptions::Replace);
    ASSERT_TRUE(settings.printers.setActSetting("Two heads"));
    // Without settings there is no printer to ask, so even head 0 gives red.
    EXPECT_EQ(registry.objectHeadColorByHead(0), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "no settings yet";
    services.setSettings(&settings);
    // -1 stands for no head and falls back to head 0. Other negative numbers do not: -2 is red, as
    // are 2 and 5 on a printer whose heads are 0 and 1.
    const std::pair<int, glm::vec4> cases[] = {
        {-1, {0.1f, 0.2f, 0.3f, 1.0f}}, {0, {0.1f, 0.2f, 0.3f, 1.0f}}, {1, {0.4f, 0.5f, 0.6f, 1.0f}},
        {2, {1.0f, 0.0f, 0.0f, 1.0f}}, {-2, {1.0f, 0.0f, 0.0f, 1.0f}}, {5, {1.0f, 0.0f, 0.0f, 1.0f}}};
    for (const auto& [head, colour] : cases)
        EXPECT_EQ(registry.objectHeadColorByHead(head), colour) << head;

    const test::FixedViewOptions headColours(test::FixedViewOptions::Kind::Head);
    services.setViewOptions(&headColours);
    log.events.clear();
    registry.applyHead(ProjectObjectSet{design, prepare}, 1);
    // design already has head 1 from the line before, so this call adds nothing to the log.
    registry.applyHead(*design, 1);
    EXPECT_EQ(prepare->head(), 1);
    EXPECT_EQ(prepare->colors().currentColor, glm::vec4(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(log.events, std::vector<std::string>{"heads of 2 1"});
    // Set directly on the object, which accepts a head the printer lacks. Painting it again is
    // what shows the problem, in red.
    prepare->setHead(5);
    registry.reApplyHead(services.prepareProject());
    EXPECT_EQ(prepare->colors().currentColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // settings is a local that ends before the fixture's services do, so the pointer to it is
    // withdrawn first.
    services.setSettings(nullptr);
}

TEST_F(RegistryEdits, ReApplyingSkipsPhantomsAndGroupsWithoutStrategy)
{
    const test::FixedViewOptions strategyColours(test::FixedViewOptions::Kind::Strategy);
    services.setViewOptions(&strategyColours);
    ProjectBase& page = services.prepareProject();
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    ProjectObject* mesh = makeObject("Mesh", group);
    ProjectObject* phantom = makeObject("Phantom", &page, ProjectObjectType::PhantomObject);
    // The phantom gets a valid strategy, so an unchanged colour below means it was skipped for its
    // type and not for want of a strategy.
    phantom->setStrategy("Mine");
    const glm::vec4 untouched = phantom->colors().currentColor;
    // Both colours are noted before the page is painted again, to tell "left alone" from "painted
    // the same".
    const glm::vec4 groupColour = group->colors().currentColor;
    registry.reApplyStrategy(page);
    EXPECT_EQ(mesh->colors().currentColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "a mesh without strategy";
    EXPECT_EQ(group->colors().currentColor, groupColour);
    EXPECT_EQ(phantom->colors().currentColor, untouched);
    // The entry's colour has three parts; the object gets it as fully opaque.
    EXPECT_EQ(prepare->colors().currentColor, glm::vec4(registry.strategyByName("Mine")->color, 1.0f));

    mesh->setRole("Gone");
    registry.reApplyRole(*mesh);
    EXPECT_EQ(mesh->role(), "") << "a role the registry no longer lists is cleared";
}

TEST_F(RegistryEdits, TheSelectionsStrategiesAndRoles)
{
    // The two queries name no page and go by the active one, so it has to be set to the page whose
    // objects are selected.
    services.setActivePage(app::PageType::Prepare);
    ProjectBase& page = services.prepareProject();
    ProjectObject* plain = makeObject("Plain", &page);
    ProjectObject* group = makeObject("Group", &page, ProjectObjectType::Group);
    ProjectObject* fine = makeObject("Fine", group);
    fine->setStrategy("Fine");
    fine->setRole("Support");
    page.addSelectedObject(plain, true);
    page.addSelectedObject(group, true);
    // "Plain" was given no strategy and counts as "Easy". "Fine" was never added to the selection
    // by name; it is reported because its group was.
    EXPECT_EQ(registry.strategiesFromProjectSelection(), (std::unordered_set<std::string>{"Easy", "Fine"}));
    // An object without a role contributes nothing here, so there is no empty name in the result.
    EXPECT_EQ(registry.rolesFromProjectSelection(), std::unordered_set<std::string>{"Support"});
}

} // namespace
} // namespace tarn::test
