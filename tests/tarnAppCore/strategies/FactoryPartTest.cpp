#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "StrategiesTestSupport.h"
#include "reflection/Reflection.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::test {
namespace {

using slicer::SlicerParamsOverride;

std::string strategyText(const Handler& handler)
{
    return createPropertiesJson(handler).dump();
}

int overridesOf(Handler handler, const std::string& strategy)
{
    return static_cast<int>(handler.overrides().overridesByStrategy(strategy).size());
}

TEST(FactoryPart, RegeneratedInFrontOfTheStoredOverridesAndErasedAgain)
{
    Handler factory;
    app::SlicerDefaultSetup().apply(factory);
    std::size_t unnamed = 0;
    for (const SlicerParamsOverride& override : factory.overrides()) {
        Handler one;
        one.overrides().push_back(override);
        const std::size_t before = one.overrides().size();
        for (const char* name : {"Default", "Fine", "Draft", "Vase"})
            one.overrides().eraseStrategy(name);
        unnamed += one.overrides().size() == before ? 1 : 0;
    }

    Handler stored;
    stored.overrides().push_back(strategyOverride("Mine", 0.1f));
    stored.overrides().push_back(strategyOverride("Mine", 0.2f));
    SlicerConfigurator::regenerateFactoryStrategy(stored);
    ASSERT_EQ(stored.overrides().size(), unnamed + 2);
    EXPECT_EQ(overridesOf(stored, "Mine"), 2);
    for (const char* name : {"Default", "Fine", "Draft", "Vase"})
        EXPECT_EQ(overridesOf(stored, name), 0) << name;
    // The stored overrides come last, in their order; the base parameters are the factory's.
    auto last = stored.overrides().end();
    EXPECT_EQ(std::prev(last)->bindings().items.front().sourceValue<float>(), 0.2f);
    EXPECT_EQ(std::prev(last, 2)->bindings().items.front().sourceValue<float>(), 0.1f);
    EXPECT_EQ(createPropertiesJson(stored.baseParameters()), createPropertiesJson(factory.baseParameters()));
    const std::string first = strategyText(stored);

    SlicerConfigurator::eraseFactoryStrategy(stored);
    EXPECT_EQ(stored.overrides().size(), 2u);
    EXPECT_TRUE(stored.baseParameters().contourCreationRules.empty());

    // Saving and loading again: the same strategy as the first time.
    SlicerConfigurator::regenerateFactoryStrategy(stored);
    EXPECT_EQ(strategyText(stored), first);
}

TEST(FactoryPart, StoredOverridesAreExactlyThoseTheErasureKeeps)
{
    // The factory overrides, an expert strategy's, and those of an easy and a smart strategy of the
    // registry; without a registry the strategies named "Easy" and "Smart" are the generated ones.
    Handler all;
    app::SlicerDefaultSetup().apply(all);
    std::set<std::uint32_t> added;
    for (const char* name : {"Mine", "Quick", "Clever", "Easy", "Smart"}) {
        all.overrides().push_back(strategyOverride(name, 0.1f));
        added.insert(all.overrides().back().uid());
    }
    StrategySnapshot registry = DynamicArray<app::SequenceId::Entry>();
    registry->push_back(entry("Mine", StrategyType::Expert));
    registry->push_back(entry("Quick", StrategyType::Easy));
    registry->push_back(entry("Clever", StrategyType::Smart));

    for (const StrategySnapshot& strategies : {registry, StrategySnapshot()}) {
        Handler kept = all;
        SlicerConfigurator::eraseFactoryStrategy(kept, strategies);
        std::size_t stored = 0;
        for (const SlicerParamsOverride& override : all.overrides()) {
            const bool isKept = kept.overrides().find_id(override.uid()) != kept.overrides().end();
            EXPECT_EQ(SlicerConfigurator::isStoredOverride(override, strategies), isKept)
                << createPropertiesJson(override).dump();
            stored += isKept && added.count(override.uid()) != 0 ? 1 : 0;
        }
        // Of those added: "Mine", "Easy" and "Smart" with the registry; "Mine", "Quick" and "Clever"
        // without it.
        EXPECT_EQ(stored, 3u);
    }
}

TEST(FactoryPart, AnEasyVaseStrategyGetsOnlyTheVaseOverrides)
{
    Handler handler;
    app::EasySettingParams values;
    values.vase = true;
    values.ironing = true;
    SlicerConfigurator::applyEasyStrategy(handler, values, "Spiral");
    // The vase routine's thirteen overrides and nothing of the easy tables.
    EXPECT_EQ(overridesOf(handler, "Spiral"), 13);
    EXPECT_EQ(handler.overrides().size(), 13u);
}

} // namespace
} // namespace tarn::test
