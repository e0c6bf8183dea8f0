// Which machine components of a printer win over a strategy override's binding.
#include <gtest/gtest.h>

#include <memory>

#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/overridesEditor/OverridePriorityEvaluator.h"

namespace tarn::test {
namespace {

using app::OverridePriorityEvaluator;

// The path the strategy override binds and every evaluation below asks about. A component binding
// on another path yields no finding for it.
constexpr const char* Speed = "segmentParams.speed";

// Binds the path to a fixed number that reads no other parameter, which is what makes a
// component's binding count as overwriting rather than modifying.
TarnBinding constant(const std::string& path, float value)
{
    using namespace slicer;
    return TarnBinding::createValued<SlicerParameters<float>>(value, path);
}

// Builds an override with exactly one binding. A null condition skips setCondition and leaves the
// override as constructed.
slicer::SlicerParamsOverride overrideOf(const slicer::EventCondition* condition, const TarnBinding& binding)
{
    using namespace slicer;
    SlicerParamsOverride override;
    if (condition != nullptr)
        override.setCondition(*condition);
    override.bindings().items.push_back(binding);
    return override;
}

TEST(OverridePriorityEvaluator, ConditionCompatibility)
{
    using namespace slicer;
    const TrueCondition always;
    const HeadCondition head(0);
    const LayerIndexEventCondition layer(1, -1);
    const LayerIndexRangeEventCondition range(2, 5);
    const AreaEventCondition perimeter("Perimeter");
    const AreaEventCondition ab({"A", "B"});
    const AreaEventCondition ba({"B", "A"});
    const ObjectEventCondition strategy = ObjectEventCondition::anyRoleStrategyEventCondition("Fine");
    const ObjectEventCondition role = ObjectEventCondition::roleEventCondition("Support");
    const CompositeEventCondition empty;
    // The composite gets clones, so head and layer stay usable on their own in the other rows of
    // the table.
    const CompositeEventCondition headAndLayer({head.clone(), layer.clone()});
    // s is the strategy's condition and m the machine component's. The sides are not
    // interchangeable: nothing against true gives 2, while true against nothing gives 0.
    struct Case {
        const char* what;
        const EventCondition* s;
        const EventCondition* m;
        int expected;
    };
    // Only 0 and 2 are expected here. Areas compare in order, so {"A", "B"} against {"B", "A"}
    // gives 0, while two layer conditions of different kinds give 2 although one is a single layer
    // and the other a range. For a composite, one fitting part is enough: the area against head
    // plus layer gives 2, as it does against the head condition alone.
    const Case cases[] = {
        {"true against a head condition", &always, &head, 0},
        {"a layer against a head condition", &layer, &head, 2},
        {"an area against a head condition", &perimeter, &head, 2},
        {"two without conditions", nullptr, nullptr, 0},
        {"none against true", nullptr, &always, 2},
        {"true against none", &always, nullptr, 0},
        {"true against true", &always, &always, 2},
        {"true against a pure strategy condition", &always, &strategy, 2},
        {"true against a role condition", &always, &role, 0},
        {"areas in another order", &ab, &ba, 0},
        {"the same areas", &ab, &ab, 2},
        {"layer kinds meet", &layer, &range, 2},
        {"a layer against an area", &layer, &perimeter, 0},
        {"an empty composite", &layer, &empty, 0},
        {"a composite holding a head condition", &perimeter, &headAndLayer, 2},
        {"a strategy composite against a layer", &headAndLayer, &range, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverridePriorityEvaluator::compatibleConditions(c.s, c.m), c.expected) << c.what;
}

TEST(OverridePriorityEvaluator, FindingsOfTheComponents)
{
    using namespace slicer;
    // Two heads, because the filament of heads[1] gets an override below.
    FdmPrinter<float> printer(2);
    const LayerIndexEventCondition layer(1, -1);
    const SlicerParamsOverride strategyOverride = overrideOf(&layer, constant(Speed, 40.0f));
    const TrueCondition always;
    // With no component overrides at all the result is an empty list, not an entry per component.
    EXPECT_TRUE(OverridePriorityEvaluator::evaluate(printer, strategyOverride, Speed).empty());

    // A constant overwrites; a scaled read of the parameter itself uses it.
    printer.bed.overrides().push_back(overrideOf(&always, constant(Speed, 20.0f)));
    // This binding scales the parameter's own value by 0.5, so the strategy's value still has an
    // effect and overwrites is expected to be false.
    printer.heads[1].filament.overrides().push_back(
        overrideOf(&always, app::tarnValueHelpers::createBased(Speed, 0.5f, 0.0f)));
    // Bound to another parameter, so the printer contributes no finding yet: three overrides are
    // in place, but only two findings are expected.
    printer.overrides().push_back(overrideOf(&always, constant("layerParams.height", 0.1f)));
    auto findings = OverridePriorityEvaluator::evaluate(printer, strategyOverride, Speed);
    // An assertion rather than an expectation, since the indexing below would run past a shorter
    // list.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].componentType, OverridePriorityEvaluator::Bed);
    EXPECT_TRUE(findings[0].overwrites);
    // The finding points at the component inside printer itself, so it is usable only while
    // printer lives.
    EXPECT_EQ(findings[0].component, &printer.bed);
    EXPECT_EQ(findings[1].componentType, OverridePriorityEvaluator::Filament);
    EXPECT_EQ(findings[1].component, &printer.heads[1].filament);
    EXPECT_FALSE(findings[1].overwrites);

    // Findings keep the order printer, bed, extruder 1, filament 1, extruder 2, filament 2.
    printer.heads[0].extruder.overrides().push_back(overrideOf(&always, constant(Speed, 1.0f)));
    // Added last but reported first, so the order comes from the component and not from insertion.
    // The printer's earlier override for the layer height does not hide this one.
    printer.overrides().push_back(overrideOf(&always, constant(Speed, 2.0f)));
    findings = OverridePriorityEvaluator::evaluate(printer, strategyOverride, Speed);
    // Printer, bed, extruder 1 and filament 2. Filament 1 and extruder 2 have no overrides and
    // leave no gap in the list.
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].componentType, OverridePriorityEvaluator::Printer);
    EXPECT_EQ(findings[1].componentType, OverridePriorityEvaluator::Bed);
    EXPECT_EQ(findings[2].componentType, OverridePriorityEvaluator::Extruder);
    EXPECT_EQ(findings[3].componentType, OverridePriorityEvaluator::Filament);

    // Switched off, a component finds nothing.
    printer.bed.setEnableOverrides(false);
    // The bed keeps its override but drops out, so four findings become three.
    EXPECT_EQ(OverridePriorityEvaluator::evaluate(printer, strategyOverride, Speed).size(), 3u);
}

TEST(OverridePriorityEvaluator, TheFirstCompatibleOverrideDecides)
{
    using namespace slicer;
    FdmPrinter<float> printer(1);
    const TrueCondition always;
    // The scaling override goes in before the constant one. If the later or the stronger override
    // decided, overwrites would come out true.
    printer.bed.overrides().push_back(overrideOf(&always, app::tarnValueHelpers::createBased(Speed, 2.0f, 0.0f)));
    printer.bed.overrides().push_back(overrideOf(&always, constant(Speed, 5.0f)));
    const SlicerParamsOverride strategyOverride = overrideOf(&always, constant(Speed, 40.0f));
    const auto result = OverridePriorityEvaluator::evaluateComponent(printer.bed, strategyOverride, Speed);
    EXPECT_EQ(result.compatibility, 2);
    // Compares addresses: the result refers to the element in the bed's own list, not to an equal
    // override.
    EXPECT_EQ(result.componentOverride, &printer.bed.overrides().front());
    EXPECT_FALSE(result.overwrites);
}

} // namespace
} // namespace tarn::test
