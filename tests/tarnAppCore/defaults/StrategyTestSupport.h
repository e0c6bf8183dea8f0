#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../slicer/rules/RulesTestSupport.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace tarn::app {

// Runs single steps of a setup on a handler of the test's own (apply runs them all, in its order)
// and reaches the step settings that the class keeps to itself.
struct SetupStepTestAccess {
    using Handler = SlicerDefaultSetup::Handler;
    using Step = void (SlicerDefaultSetup::*)() const;

    static void run(SlicerDefaultSetup& setup, Handler& handler, Step step)
    {
        setup.mHandler = &handler;
        (setup.*step)();
    }
    static void defaultStrategy(SlicerDefaultSetup& setup, Handler& handler)
    {
        run(setup, handler, &SlicerDefaultSetup::setupDefaultStrategy);
    }
    static void fineStrategy(SlicerDefaultSetup& setup, Handler& handler)
    {
        run(setup, handler, &SlicerDefaultSetup::setupFineStrategy);
    }
    static void draftStrategy(SlicerDefaultSetup& setup, Handler& handler)
    {
        run(setup, handler, &SlicerDefaultSetup::setupDraftStrategy);
    }
    static void ironing(SlicerDefaultSetup& setup, Handler& handler)
    {
        run(setup, handler, &SlicerDefaultSetup::setupIroning);
    }
    static void vaseStrategy(SlicerDefaultSetup& setup, Handler& handler, float bottomHeight, float speedFactor,
        const ScalarRange<float>& layers, float zStepFactor, float expansion, float shrinking, const std::string& name)
    {
        setup.mHandler = &handler;
        setup.setupVaseStrategy(bottomHeight, speedFactor, layers, zStepFactor, expansion, shrinking, name);
    }

    static PerimeterSettings& perimeter(SlicerDefaultSetup& setup) { return setup.mPerimeter; }
    static LeadInOutSettings& leadInOut(SlicerDefaultSetup& setup) { return setup.mLeadInOut; }
    static SkirtSettings& skirt(SlicerDefaultSetup& setup) { return setup.mSkirt; }
    static IroningSettings& ironingSettings(SlicerDefaultSetup& setup) { return setup.mIroning; }
    static slicer::EntryAreaProcessor<float>& entry(SlicerDefaultSetup& setup) { return setup.mEntryProcessor; }
};

} // namespace tarn::app

namespace tarn::test::strategies {

using app::SetupStepTestAccess;
using app::SlicerDefaultSetup;
using slicer::SlicerParamsOverride;

// The start-up work of the program that the factory strategies rely on: the value types of stored
// bindings, the area processor classes, the contour rules, and "Contour" as the first role.
// Repeating it changes nothing.
inline void prepareFactoryStrategies()
{
    app::installApplicationValueTypes();
    slicer::installAreaProcessingTypes();
    slicer::registerContourRules();
    SequenceId::objectRoleIdx("Contour");
}

class FactoryStrategyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareFactoryStrategies(); }
};

// A rule of the type that publishes the rule properties, each on an operator of its own at the
// field given: "enabled" (the rule's switch), "operation" (a summary), or a field of an offset
// ("ew", "loopCount", "density"). It lets a test read what the overrides wrote into the rules.
inline Rule probeRule(const std::string& type, std::initializer_list<std::pair<std::string, std::string>> properties)
{
    Rule rule(type);
    for (const auto& [name, field] : properties) {
        if (field == "enabled") {
            rule.addProperty(name, -1, "enabled");
            continue;
        }
        if (field == "operation")
            rule.push_back(new slicer::SummaryContourOperator<float>(slicer::ContourSummaryOperation::Intersection, 0));
        else
            rule.push_back(new slicer::OffsetContourOperator<float>());
        rule.addProperty(name, field);
    }
    return rule;
}

inline void addRules(Handler& handler, std::initializer_list<Rule> rules)
{
    RuleSet& set = RuleSet::of(handler.baseParameters().contourCreationRules);
    for (const Rule& rule : rules)
        set.push_back(rule);
    set.updatePropertyCache();
}

// Rebuilds the rule property cache of the handler's rules, as apply does after its steps.
inline void refreshRuleCache(Handler& handler)
{
    RuleSet::of(handler.baseParameters().contourCreationRules).updatePropertyCache();
}

// A slicer for a one-head printer with a 0.4 mm nozzle, a z step of 0.04 and a drawing speed limit
// of 60 mm/s (the head itself is never slower), which received a copy of the handler.
struct StrategyRig {
    explicit StrategyRig(const Handler& handler)
    {
        Printer printer(1);
        auto& head = printer.heads[0];
        head.extruder.nozzleDiameter = 0.4f;
        head.extruder.maxTorque = 1e6f;
        head.extruder.maxSpeed = 1e6f;
        head.filament.diameter = 1.75f;
        printer.zStep = 0.04f;
        printer.xyDrawSpeed = 60.0f;
        printer.xyMaxSpeed = 200.0f;
        slicer.state().setPrinter(printer);
        slicer.setParams(handler);
    }

    // Moves to an area of the type of an object of the strategy and role, on the layer.
    void at(const std::string& strategy, const std::string& role, const std::string& area,
        const Range& layer = Range(0.0f, 0.2f))
    {
        slicer.emitChangeLayer(layer, 0);
        slicer.emitChangeSequence(SequenceId(strategy, 0, role));
        slicer.emitChangeArea(PolyId(area, PolyId::Contour), layer);
    }

    template <typename T> T live(const std::string& path)
    {
        return getProperty(slicer.actualParameters(), path).as<T>();
    }
    float live(const std::string& path) { return live<float>(path); }
    // The base parameters as the strategy-wide overrides left them.
    float base(const std::string& path)
    {
        return getProperty(slicer.paramsHandler().baseParameters(), path).as<float>();
    }

    // Bindings to rule properties that the test's rules do not publish are only logged.
    LogCapture quiet;
    FdmSlicer slicer;
};

// The area processors of a parameter set, in order.
inline std::vector<const slicer::AreaProcessor<float>*> processorsOf(const Parameters& parameters)
{
    std::vector<const slicer::AreaProcessor<float>*> result;
    for (const slicer::AreaProcessor<float>* processor : parameters.areaGenerationParams.processors.items)
        result.push_back(processor);
    return result;
}

// The overrides of the handler whose conditions hold for the rig's current position, by position
// in the handler's list.
inline std::vector<std::size_t> holding(const Handler& handler, FdmSlicer& slicer)
{
    std::vector<std::size_t> result;
    std::size_t i = 0;
    for (const SlicerParamsOverride& entry : handler.overrides()) {
        if (holds(*entry.condition(), slicer))
            result.push_back(i);
        ++i;
    }
    return result;
}

// The target paths of an override's bindings, in order.
inline Paths targets(const SlicerParamsOverride& entry)
{
    Paths result;
    for (const TarnBinding& binding : entry.bindings())
        result.push_back(binding.targetPath());
    return result;
}

// The binding of the override with that target path.
inline const TarnBinding& bindingOf(const SlicerParamsOverride& entry, const std::string& target)
{
    for (const TarnBinding& binding : entry.bindings()) {
        if (binding.targetPath() == target)
            return binding;
    }
    throw std::out_of_range("no binding of " + target);
}

// The constant of a binding's source, which must be exactly a T.
template <typename T> T constantOf(const SlicerParamsOverride& entry, const std::string& target)
{
    const TarnBinding& binding = bindingOf(entry, target);
    EXPECT_NE(dynamic_cast<const TarnConstValueBase*>(binding.source()), nullptr) << target;
    return binding.sourceValue<T>();
}

// One override in a line: the strategy and role of its object condition ("*" for any role), its
// area types, "first" for the first-layer condition, the target of its first binding and the
// number of its bindings; "heights" stands for a layer range condition.
inline std::string describe(const SlicerParamsOverride& entry)
{
    std::string text;
    slicer::CompositeEventCondition::for_each(entry.condition(), [&](const slicer::EventCondition* leaf) {
        if (const auto* object = dynamic_cast<const slicer::ObjectEventCondition*>(leaf)) {
            text += object->id.id.strategyString() + "/";
            text += object->id.roleOp == AddresserId::Any ? std::string("*") : object->id.id.objectRoleString();
        } else if (const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(leaf)) {
            for (const std::string& type : area->areaTypes)
                text += " " + type;
        } else if (dynamic_cast<const slicer::LayerEventCondition<float>*>(leaf) != nullptr) {
            text += " first";
        } else if (dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(leaf) != nullptr) {
            text += " heights";
        } else {
            text += " ?";
        }
    });
    return text + " | " + entry.bindings().items.front().targetPath() + " | "
        + std::to_string(entry.bindings().items.size());
}

inline std::set<std::string> holdingDescriptions(const Handler& handler, FdmSlicer& slicer)
{
    std::set<std::string> result;
    for (const SlicerParamsOverride& entry : handler.overrides()) {
        if (holds(*entry.condition(), slicer))
            result.insert(describe(entry));
    }
    return result;
}

// An override as describe writes it, with the scope of its condition.
struct OverrideRow {
    std::string text;
    slicer::ConditionScope scope;
};

// The rows as the handler orders them: by scope, equal scopes in the order given.
inline std::vector<OverrideRow> inScopeOrder(std::vector<OverrideRow> rows)
{
    std::stable_sort(
        rows.begin(), rows.end(), [](const OverrideRow& a, const OverrideRow& b) { return a.scope < b.scope; });
    return rows;
}

// Checks the overrides of a named strategy against the rows in the order they were added: the
// handler's order is that of the rows sorted by scope. Every object condition names its strategy
// exactly; the area overrides are composites (And) whose first member is the object condition,
// the others bare object conditions; none is protected yet (apply protects them). Gives the number
// of bindings in all.
inline std::size_t expectOverrideShapes(const Handler& handler, const std::vector<OverrideRow>& rows)
{
    const std::vector<OverrideRow> expected = inScopeOrder(rows);
    EXPECT_EQ(handler.overrides().size(), expected.size());
    std::size_t bindings = 0;
    auto wanted = expected.begin();
    for (const SlicerParamsOverride& entry : handler.overrides()) {
        if (wanted == expected.end())
            break;
        EXPECT_EQ(describe(entry), wanted->text);
        EXPECT_EQ(entry.scopeKey(), static_cast<int>(wanted->scope)) << wanted->text;
        EXPECT_FALSE(entry.isProtected()) << wanted->text;
        slicer::CompositeEventCondition::for_each(entry.condition(), [&](const slicer::EventCondition* leaf) {
            if (const auto* object = dynamic_cast<const slicer::ObjectEventCondition*>(leaf)) {
                EXPECT_EQ(object->id.strategyOp, AddresserId::Exactly) << wanted->text;
            }
        });
        const auto* composite = dynamic_cast<const slicer::CompositeEventCondition*>(entry.condition());
        EXPECT_EQ(composite != nullptr, wanted->scope == slicer::ConditionScope::Area) << wanted->text;
        if (composite != nullptr) {
            EXPECT_EQ(composite->logicalOperator(), slicer::CompositeEventCondition::And);
            EXPECT_NE(dynamic_cast<const slicer::ObjectEventCondition*>(composite->container().front().get()), nullptr);
        }
        bindings += entry.bindings().items.size();
        ++wanted;
    }
    return bindings;
}

// The first override of the list with a binding of the target.
inline const SlicerParamsOverride& withTarget(const Handler& handler, const std::string& target)
{
    for (const SlicerParamsOverride& entry : handler.overrides()) {
        for (const TarnBinding& binding : entry.bindings()) {
            if (binding.targetPath() == target)
                return entry;
        }
    }
    throw std::out_of_range("no override binds " + target);
}

} // namespace tarn::test::strategies
