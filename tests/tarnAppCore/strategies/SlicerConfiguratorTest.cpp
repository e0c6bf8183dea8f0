/*
 * Checks how a slicer's parameter handler is put together from a printer, a strategy setting and
 * the meshes on the tray. Most tests build small inputs, run setupSlicer() and count the resulting
 * overrides by strategy, head or scope, so the expected totals are sums of what each source adds.
 * Others cover the registry that decides which strategies are easy or smart, a job captured for
 * another thread, and the removal of bindings without a valid target. The registry is in effect
 * only while a TestRegistry object lives, so its scope within a test matters.
 */
#include <atomic>
#include <thread>

#include "StrategiesTestSupport.h"

namespace tarn::test {
namespace {

using slicer::CompositeEventCondition;
using slicer::ConditionScope;
using slicer::HeadCondition;
using slicer::SlicerParamsOverride;
using Slicer = SlicerConfigurator::Slicer;
using Meshes = SlicerConfigurator::SliceMeshes;

// A strategy setting with overrides of "Fine" and "Draft" and one that names no strategy.
SlicerSettingParams storedStrategy()
{
    // The order is relied on: the test of invalid bindings uses front() for the "Fine" override
    // and back() for the one without a strategy.
    SlicerSettingParams setting;
    setting.paramsHandler.overrides().push_back(strategyOverride("Fine", 0.1f));
    setting.paramsHandler.overrides().push_back(strategyOverride("Draft", 0.2f));
    setting.paramsHandler.overrides().push_back(
        SlicerParamsOverride(slicer::AreaEventCondition("Perimeter"), {constantBinding("segmentParams.fan", 0.3f)}));
    return setting;
}

// A component override without condition scope of its own (TrueCondition) and one on a layer.
void giveOverrides(slicer::MachineComponent& component, float value)
{
    // Without this switch setupSlicer() ignores the overrides of a component, as the bed in a
    // later test shows.
    component.setEnableOverrides(true);
    component.overrides().push_back(
        SlicerParamsOverride(slicer::TrueCondition(), {constantBinding("segmentParams.temperature", value)}));
    component.overrides().push_back(SlicerParamsOverride(
        slicer::LayerEventCondition<float>(0.0f, slicer::HeightRange<float>::BottomIncluded),
        {constantBinding("segmentParams.fan", value)}));
}

// The overrides whose condition holds a head condition of the index (directly or in a composite).
int overridesOfHead(const Handler& handler, int head)
{
    int found = 0;
    for (const SlicerParamsOverride& override : handler.overrides()) {
        bool matches = false;
        // An override counts once, however many head conditions its composite holds; the "or"
        // keeps an earlier match when a later head condition has another index.
        CompositeEventCondition::for_each<HeadCondition>(
            override.condition(), [&](const HeadCondition* condition) { matches = matches || condition->head == head; });
        found += matches ? 1 : 0;
    }
    return found;
}

int overridesOfStrategy(Handler handler, const std::string& strategy)
{
    // The handler is a copy, so erasing here leaves the caller's overrides alone. The count is the
    // difference in size, which means it follows the same idea of belonging to a strategy as
    // eraseStrategy() itself.
    const std::size_t before = handler.overrides().size();
    handler.overrides().eraseStrategy(strategy);
    return static_cast<int>(before - handler.overrides().size());
}

TEST(SlicerConfigurator, EmptyMeshMapKeepsEveryStoredOverrideAndAddsTheComponents)
{
    Printer printer(1);
    giveOverrides(printer, 1.0f);
    giveOverrides(printer.heads[0].extruder, 2.0f);
    Slicer slicer;
    // With no meshes there is no strategy in use to filter by, so "Fine" and "Draft" both stay.
    SlicerConfigurator::setupSlicer(slicer, printer, storedStrategy(), Meshes());
    const Handler& handler = slicer.paramsHandler();
    // Three stored, two of the printer, two of the extruder; none with a head condition.
    EXPECT_EQ(handler.overrides().size(), 7u);
    EXPECT_EQ(overridesOfStrategy(handler, "Fine"), 1);
    EXPECT_EQ(overridesOfStrategy(handler, "Draft"), 1);
    EXPECT_EQ(overridesOfHead(handler, 0), 0);
}

TEST(SlicerConfigurator, ATrayOfOneStrategyDropsTheOtherNamedStrategies)
{
    Meshes meshes;
    // The key of the map is the strategy name. As "Fine" is the only key, "Draft" counts as unused
    // and is dropped.
    meshes["Fine"].push_back(meshRecord("Fine", 1));
    Slicer slicer;
    SlicerConfigurator::setupSlicer(slicer, Printer(1), storedStrategy(), meshes);
    const Handler& handler = slicer.paramsHandler();
    EXPECT_EQ(overridesOfStrategy(handler, "Fine"), 1);
    EXPECT_EQ(overridesOfStrategy(handler, "Draft"), 0);
    // The override without a strategy stays.
    EXPECT_EQ(handler.overrides().size(), 2u);
    EXPECT_EQ(slicer.sliceMeshes().size(), 1u);
}

TEST(SlicerConfigurator, ComponentOverridesAreRescopedAndTiedToTheirHead)
{
    // One head and two heads are treated differently: with a single head no head condition is
    // added, with two each override is tied to its own head.
    for (const std::size_t heads : {std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE(heads);
        Printer printer(heads);
        for (std::size_t i = 0; i < heads; ++i) {
            giveOverrides(printer.heads[i].extruder, 1.0f);
            giveOverrides(printer.heads[i].filament, 2.0f);
        }
        // A component that does not enable its overrides contributes nothing.
        printer.bed.overrides().push_back(strategyOverride("Bed"));
        // The bed has an override but does not enable it, so the total stays at four per head: two
        // of the extruder and two of the filament.
        printer.bed.setEnableOverrides(false);
        Slicer slicer;
        SlicerConfigurator::setupSlicer(slicer, printer, SlicerSettingParams(), Meshes());
        const Handler& handler = slicer.paramsHandler();
        ASSERT_EQ(handler.overrides().size(), 4u * heads);
        if (heads == 1) {
            EXPECT_EQ(overridesOfHead(handler, 0), 0);
        } else {
            // Four for each head and eight in total, so no override is tied to both heads.
            EXPECT_EQ(overridesOfHead(handler, 0), 4);
            EXPECT_EQ(overridesOfHead(handler, 1), 4);
        }
        // Half of the overrides end up in each of the two scopes: with two heads, four of the
        // eight in MachineComponents and four in ConditionScopeMax.
        int machineScope = 0;
        int topScope = 0;
        for (const SlicerParamsOverride& override : handler.overrides()) {
            machineScope += override.scopeKey() == static_cast<int>(ConditionScope::MachineComponents) ? 1 : 0;
            topScope += override.scopeKey() == static_cast<int>(ConditionScope::ConditionScopeMax) ? 1 : 0;
        }
        EXPECT_EQ(machineScope, static_cast<int>(2 * heads));
        EXPECT_EQ(topScope, static_cast<int>(2 * heads));
    }
}

TEST(SlicerConfigurator, AMeshWithAHeadGetsAHeadOverride)
{
    Meshes meshes;
    // The last argument is the head: the first mesh asks for head 1, while -1 in the second stands
    // for no head of its own and must not produce an override.
    meshes["Default"].push_back(meshRecord("Default", 1, 1));
    meshes["Default"].push_back(meshRecord("Default", 2, -1));
    Slicer slicer;
    SlicerConfigurator::setupSlicer(slicer, Printer(2), SlicerSettingParams(), meshes);
    int headOverrides = 0;
    for (const SlicerParamsOverride& override : slicer.paramsHandler().overrides()) {
        // The size is tested first, so front() is not called on an override without bindings.
        if (override.bindings().items.size() == 1 && targets(override).front() == "segmentParams.head") {
            ++headOverrides;
            EXPECT_EQ(override.bindings().items.front().sourceValue<int>(), 1);
            const auto* condition = dynamic_cast<const slicer::ObjectEventCondition*>(override.condition());
            ASSERT_NE(condition, nullptr);
            // The head has to be tied to the single object; a wider scope would move the second
            // mesh to head 1 as well.
            EXPECT_EQ(condition->scope(), ConditionScope::ObjectIndex);
        }
    }
    EXPECT_EQ(headOverrides, 1);
}

TEST(SlicerConfigurator, EasyAndSmartStrategiesAreWrittenAnewFromTheRegistry)
{
    SlicerSettingParams setting;
    setting.easyParamsMap["Quick"] = app::EasySettingParams();
    setting.smartParamsMap["Clever"] = app::SmartSettingParams();
    // Stale overrides of both, from an earlier configuration.
    setting.paramsHandler.overrides().push_back(strategyOverride("Quick"));
    // One stale override per strategy is enough to tell replacing from adding: had they stayed,
    // the counts below would be 12 and 10 instead of 11 and 9.
    setting.paramsHandler.overrides().push_back(strategyOverride("Clever"));
    Meshes meshes;
    meshes["Quick"].push_back(meshRecord("Quick", 1));
    meshes["Clever"].push_back(meshRecord("Clever", 2));

    {
        // The inner block ends the life of the registry before the second half of the test, which
        // needs to run without one.
        TestRegistry registry({entry("Quick", StrategyType::Easy), entry("Clever", StrategyType::Smart)});
        Slicer slicer;
        SlicerConfigurator::setupSlicer(slicer, Printer(1), setting, meshes);
        EXPECT_EQ(overridesOfStrategy(slicer.paramsHandler(), "Quick"), 11);
        EXPECT_EQ(overridesOfStrategy(slicer.paramsHandler(), "Clever"), 9);
    }
    // Without an application no strategy counts as easy or smart: the stored overrides stay.
    Slicer slicer;
    SlicerConfigurator::setupSlicer(slicer, Printer(1), setting, meshes);
    // The setting still holds the easy and smart values of both names, but they are not used here:
    // what remains is the one stored override of each.
    EXPECT_EQ(overridesOfStrategy(slicer.paramsHandler(), "Quick"), 1);
    EXPECT_EQ(overridesOfStrategy(slicer.paramsHandler(), "Clever"), 1);
}

TEST(SlicerConfigurator, EraseEasyAndSmartFallBackToTheirNamesWithoutRegistryEntries)
{
    Handler handler;
    for (const char* name : {"Easy", "Smart", "Quick", "Other"})
        handler.overrides().push_back(strategyOverride(name));
    // Without a registry only the literal names "Easy" and "Smart" are erased, so "Quick" and
    // "Other" remain.
    SlicerConfigurator::eraseEasyStrategies(handler);
    SlicerConfigurator::eraseSmartStrategies(handler);
    EXPECT_EQ(handler.overrides().size(), 2u);

    TestRegistry registry({entry("Quick", StrategyType::Easy)});
    // Now the registry lists "Quick" as easy, so it is erased as well and only "Other" is left.
    SlicerConfigurator::eraseEasyStrategies(handler);
    EXPECT_EQ(handler.overrides().size(), 1u);
    // The first form filters the given names by type, the second takes all strategies of that type
    // from the registry.
    EXPECT_EQ(SlicerConfigurator::strategiesByType({"Other", "Quick"}, StrategyType::Easy),
              (std::set<std::string>{"Quick"}));
    EXPECT_EQ(SlicerConfigurator::strategiesByType(StrategyType::Easy).size(), 1u);
}

TEST(SlicerConfigurator, AJobConfiguredFromCopiesIgnoresLaterEdits)
{
    Printer printer(1);
    giveOverrides(printer, 1.0f);
    SlicerSettingParams setting = storedStrategy();
    Meshes meshes;
    meshes["Fine"].push_back(meshRecord("Fine", 1));
    // The job has to hold copies of the printer, the setting and the meshes, because the originals
    // are changed below while the worker reads the job.
    const auto job = SlicerConfigurator::captureJob(printer, setting, meshes);

    // The GUI thread edits the originals while the worker configures its job.
    std::atomic<bool> done{false};
    // The lambda captures by reference but touches only the job, which nobody changes, and the
    // atomic flag. The job outlives the thread because of the join below.
    std::thread worker([&] {
        Slicer slicer;
        SlicerConfigurator::setupSlicer(slicer, job);
        // Two stored overrides remain, "Fine" and the one without a strategy, plus two of the
        // printer; "Draft" is dropped because no mesh uses it.
        EXPECT_EQ(slicer.paramsHandler().overrides().size(), 4u);
        done = true;
    });
    // Edits go on until the worker is done, with an upper limit so that the two lists cannot grow
    // without end.
    for (int i = 0; !done && i < 1000; ++i) {
        setting.paramsHandler.overrides().push_back(strategyOverride("Fine"));
        printer.overrides().push_back(strategyOverride("Printer"));
    }
    // The thread has to be joined before it goes out of scope, or its destructor would end the
    // program.
    worker.join();
    EXPECT_EQ(job.printer.overrides().size(), 2u);
    EXPECT_EQ(job.setting.paramsHandler.overrides().size(), 3u);
}

TEST(SlicerConfigurator, BindingsThatNoLongerResolveAreRemovedAndLogged)
{
    LogCapture log;
    SlicerSettingParams setting = storedStrategy();
    // A first run on valid bindings shows that nothing is removed or logged without a reason.
    EXPECT_TRUE(SlicerConfigurator::cleanUpBindingMistakes(setting).empty());
    EXPECT_EQ(log.count("Binding is invalid"), 0);

    // The unknown parameter is put next to a valid binding in the same override, so that the test
    // can tell removing one binding from removing the whole override.
    setting.paramsHandler.overrides().front().bindings().items.push_back(
        constantBinding("segmentParams.noSuchParameter", 1.0f));
    setting.paramsHandler.overrides().back().bindings().items.push_back(
        constantBinding("areaGenerationParams.processors[GapAreaProcessor].gapDistance", 0.2f));
    const auto removed = SlicerConfigurator::cleanUpBindingMistakes(setting);
    ASSERT_EQ(removed.size(), 1u);
    // The returned override holds only the removed binding, not the valid one beside it.
    EXPECT_EQ(targets(removed.front()), (std::vector<std::string>{"segmentParams.noSuchParameter"}));
    // Nothing stands before the arrow because the source is a constant and has no path to print.
    EXPECT_EQ(log.count("Binding is invalid, and deleted:  -> segmentParams.noSuchParameter"), 1);
    // The valid bindings stay, also the one into a processor the parameters do not hold.
    EXPECT_EQ(targets(setting.paramsHandler.overrides().front()), (std::vector<std::string>{"segmentParams.fan"}));
    EXPECT_EQ(setting.paramsHandler.overrides().back().bindings().items.size(), 2u);
    // No binding is left connected to the scratch slicer.
    for (const SlicerParamsOverride& override : setting.paramsHandler.overrides()) {
        for (const TarnBinding& binding : override.bindings().items) {
            // A target without an object is only a path. The setting lives longer than the slicer
            // used for the check, so a pointer kept here would lead to a destroyed object.
            const auto* target = dynamic_cast<const TarnValue<Parameters>*>(binding.target());
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->object(), nullptr);
        }
    }
}

} // namespace
} // namespace tarn::test
