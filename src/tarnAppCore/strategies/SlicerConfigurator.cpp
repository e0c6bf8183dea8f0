/*
 * Prepares a slicer for a job and maintains the list of overrides behind it. setupSlicer is the
 * centre: it loads a prepared copy of the person's overrides, drops strategies no mesh uses,
 * generates the easy and smart ones anew, and then adds the overrides of mesh heads, printer, bed,
 * extruders and filaments. Overloads without a strategy snapshot take the registry's current one
 * and forward. The factory functions work on a handler's list instead, separating stored overrides
 * from those that can be made again.
 */
#include "tarnAppCore/strategies/SlicerConfigurator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/MachineComponent.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/strategies/SmartStrategyGenerator.h"
#include "tarnAppCore/strategies/StrategyRegistry.h"

namespace tarn::app {

using slicer::CompositeEventCondition;
using slicer::ConditionScope;
using slicer::EventCondition;
using slicer::HeadCondition;
using slicer::ObjectEventCondition;
using slicer::ScopedCondition;
using slicer::SlicerParamsOverride;

namespace {

// The registry strategies of the type whose overrides are generated, not stored; the fallback name
// when the registry has none of the type (also without a registry).
std::vector<std::string> generatedStrategyNames(
    const StrategySnapshot& strategies, SequenceId::StrategyType type, const std::string& fallback)
{
    std::vector<std::string> names;
    if (strategies) {
        for (const SequenceId::Entry& entry : *strategies) {
            if (entry.strategyType == type)
                names.push_back(entry.name);
        }
    }
    // The result is thus not empty, and erasing reaches at least the fallback strategy. A registry
    // whose one easy strategy is "Fine" gives just "Fine", not "Easy" as well.
    if (names.empty())
        names.push_back(fallback);
    return names;
}

std::vector<std::string> easyStrategyNames(const StrategySnapshot& strategies)
{
    return generatedStrategyNames(strategies, SequenceId::StrategyType::Easy, "Easy");
}

std::vector<std::string> smartStrategyNames(const StrategySnapshot& strategies)
{
    return generatedStrategyNames(strategies, SequenceId::StrategyType::Smart, "Smart");
}

void eraseStrategies(slicer::SlicerOverrides& overrides, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        overrides.eraseStrategy(name);
}

bool belongsToAny(const SlicerParamsOverride& override, const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(),
        [&](const std::string& name) { return slicer::SlicerOverrides::belongsToStrategy(override, name); });
}

// A null condition fails the cast and counts as naming no strategy.
bool namesStrategy(const EventCondition* condition)
{
    const auto* object = dynamic_cast<const ObjectEventCondition*>(condition);
    return object != nullptr && object->isStrategyCondition();
}

// An override of a named strategy: its condition is a strategy condition or a composite with one
// among its members.
bool belongsToNamedStrategy(const SlicerParamsOverride& override)
{
    const EventCondition* condition = override.condition();
    if (namesStrategy(condition))
        return true;
    // Looks at direct members alone, whatever the composite's operator is.
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        for (const auto& child : composite->container()) {
            if (namesStrategy(child.get()))
                return true;
        }
    }
    return false;
}

} // namespace

// Without a registry there is no snapshot: the names to erase fall back to "Easy" and "Smart",
// while strategiesByType finds nothing, so nothing is generated.
StrategySnapshot SlicerConfigurator::currentStrategies()
{
    if (const StrategyRegistry* registry = strategyRegistry())
        return registry->strategies();
    return std::nullopt;
}

// Records the strategies together with the job. Setting up a slicer from the job uses this
// snapshot and does not ask the registry again.
SlicerConfigurator::SliceJobInput SlicerConfigurator::captureJob(const Printer& printer,
                                                                 const SlicerSettingParams& setting,
                                                                 const SliceMeshes& meshes)
{
    return SliceJobInput{printer, setting, meshes, currentStrategies()};
}

void SlicerConfigurator::setupSlicer(Slicer& slicer, const Printer& printer, const SlicerSettingParams& setting,
                                     const SliceMeshes& meshes)
{
    setupSlicer(slicer, printer, setting, meshes, currentStrategies());
}

void SlicerConfigurator::setupSlicer(Slicer& slicer, const SliceJobInput& job)
{
    setupSlicer(slicer, job.printer, job.setting, job.meshes, job.strategies);
}

// The order matters: parameters and meshes go in first, because the later steps edit the slicer's
// own handler and read its meshes. The caller's setting is not changed.
void SlicerConfigurator::setupSlicer(Slicer& slicer, const Printer& printer, const SlicerSettingParams& setting,
                                     const SliceMeshes& meshes, const StrategySnapshot& strategies)
{
    slicer.state().setPrinter(printer);
    {
        // The person's overrides as the job applies them: each with the companions that let its
        // values reach the areas they mean, made from the list as the person ordered it.
        Handler prepared = setting.paramsHandler;
        AreaRankCompanions::prepareForJob(prepared.overrides(), strategies);
        slicer.setParams(prepared);
    }
    slicer.sliceMeshes() = meshes;
    Handler& handler = slicer.paramsHandler();

    // Without meshes no strategy is dropped or generated, and the machine components are applied
    // to the overrides as prepared.
    if (!meshes.empty()) {
        std::set<std::string> used;
        for (const auto& entry : slicer.sliceMeshes())
            used.insert(entry.first);
        // With overrides for "A" and "B" but meshes under "A" alone, those of "B" are removed.
        for (const std::string& name : handler.overrides().strategies()) {
            if (used.count(name) == 0)
                handler.overrides().eraseStrategy(name);
        }

        // Erasing first keeps old generated overrides from standing beside the new ones. It covers
        // all easy strategies, so one without easy settings ends up with no overrides of its own.
        // The smart strategies below follow the same pattern.
        eraseEasyStrategies(handler, strategies);
        for (const std::string& name : strategiesByType(used, SequenceId::StrategyType::Easy, strategies)) {
            if (const EasySettingParams* values = setting.easyParams(name))
                applyEasyStrategy(handler, *values, name);
        }

        eraseSmartStrategies(handler, strategies);
        for (const std::string& name : strategiesByType(used, SequenceId::StrategyType::Smart, strategies)) {
            if (const SmartSettingParams* values = setting.smartParams(name))
                SmartStrategyGenerator::applySmartStrategy(handler, *values, name);
        }

        for (const auto& entry : slicer.sliceMeshes()) {
            for (const slicer::SliceMesh<float>& mesh : entry.second) {
                // A head of -1 means that the mesh asks for none. These overrides come after the
                // generated strategies, which may set segmentParams.head themselves, as the easy
                // one does.
                if (mesh.mHead != -1)
                    addHeadOverride(handler, mesh);
            }
        }
    }

    // Printer and bed are shared by all heads, hence no head condition.
    applyMachineComponent(printer, handler, nullptr);
    applyMachineComponent(printer.bed, handler, nullptr);

    // Must come before the single-head case, which reads heads[0].
    if (printer.heads.empty()) {
        spdlog::warn("Printer {} has no head: no extruder or filament overrides are applied", printer.id());
        return;
    }
    // With a single head there is nothing to tell apart, so extruder and filament go in without a
    // head condition.
    if (printer.heads.size() < 2) {
        applyMachineComponent(printer.heads[0].extruder, handler, nullptr);
        applyMachineComponent(printer.heads[0].filament, handler, nullptr);
        return;
    }
    // From two heads on, each extruder and filament is tied to its head's index; two heads give
    // the conditions 0 and 1. Without them the settings of one head would reach the other.
    for (std::size_t i = 0; i < printer.heads.size(); ++i) {
        const HeadCondition extruderHead(static_cast<int>(i));
        applyMachineComponent(printer.heads[i].extruder, handler, &extruderHead);
        const HeadCondition filamentHead(static_cast<int>(i));
        applyMachineComponent(printer.heads[i].filament, handler, &filamentHead);
    }
}

void SlicerConfigurator::eraseEasyStrategies(Handler& handler)
{
    eraseEasyStrategies(handler, currentStrategies());
}

void SlicerConfigurator::eraseSmartStrategies(Handler& handler)
{
    eraseSmartStrategies(handler, currentStrategies());
}

void SlicerConfigurator::eraseEasyStrategies(Handler& handler, const StrategySnapshot& strategies)
{
    eraseStrategies(handler.overrides(), easyStrategyNames(strategies));
}

void SlicerConfigurator::eraseSmartStrategies(Handler& handler, const StrategySnapshot& strategies)
{
    eraseStrategies(handler.overrides(), smartStrategyNames(strategies));
}

std::set<std::string> SlicerConfigurator::strategiesByType(const std::set<std::string>& names,
                                                           SequenceId::StrategyType type)
{
    return strategiesByType(names, type, currentStrategies());
}

// Returns the given names whose registry entry has the type. Unlike the names used for erasing,
// there is no fallback: no snapshot or an unknown name gives nothing.
std::set<std::string> SlicerConfigurator::strategiesByType(const std::set<std::string>& names,
                                                           SequenceId::StrategyType type,
                                                           const StrategySnapshot& strategies)
{
    std::set<std::string> result;
    if (!strategies)
        return result;
    for (const std::string& name : names) {
        for (const SequenceId::Entry& entry : *strategies) {
            if (entry.name != name)
                continue;
            // The first entry of a name is the one the registry answers with.
            if (entry.strategyType == type)
                result.insert(name);
            // Stops even when the type differs: if "A" is listed first as Expert and again as
            // Easy, it does not count as Easy.
            break;
        }
    }
    return result;
}

// Keeps the registry's order and any repeated names, unlike the overloads that return a set.
DynamicArray<SequenceId::Entry> SlicerConfigurator::strategiesByType(SequenceId::StrategyType type)
{
    DynamicArray<SequenceId::Entry> result;
    if (const StrategySnapshot strategies = currentStrategies()) {
        for (const SequenceId::Entry& entry : *strategies) {
            if (entry.strategyType == type)
                result.push_back(entry);
        }
    }
    return result;
}

// Binds mHead as it is; the test for -1 lies with the caller. The condition comes from the mesh's
// own sequence id, not from a strategy name.
void SlicerConfigurator::addHeadOverride(Handler& handler, const slicer::SliceMesh<float>& mesh)
{
    const ObjectEventCondition condition(mesh.seqId());
    handler.addOverride(SlicerParamsOverride(
        condition, {TarnBinding::createValued<slicer::SlicerParameters<float>, int>(mesh.mHead, "segmentParams.head")}));
}

// Copies the component's overrides to the handler with their conditions put into a scope. A null
// head condition means that the component serves every head. A component with its overrides
// switched off adds nothing.
void SlicerConfigurator::applyMachineComponent(const slicer::MachineComponent& component, Handler& handler,
                                               const EventCondition* headCondition)
{
    if (!component.enableOverrides())
        return;
    for (const SlicerParamsOverride& override : component.overrides()) {
        CompositeEventCondition condition;
        // An always-true condition says nothing of its own, so the MachineComponents scope takes
        // its place. With a head condition the two are combined; without one the scope stands
        // alone and no composite is needed.
        if (override.hasCondition() && dynamic_cast<const slicer::TrueCondition*>(override.condition()) != nullptr) {
            if (headCondition == nullptr) {
                handler.addOverride(
                    SlicerParamsOverride(ScopedCondition(ConditionScope::MachineComponents), override.bindings()));
                continue;
            }
            condition.add(ScopedCondition(ConditionScope::MachineComponents));
            condition.add(*headCondition);
        } else {
            // Overrides with a real condition, and those with none at all, get the
            // ConditionScopeMax scope instead. Their own condition and the head follow where
            // present, so an override with neither carries just the scope.
            condition.add(ScopedCondition(ConditionScope::ConditionScopeMax));
            if (override.hasCondition())
                condition.add(*override.condition());
            if (headCondition != nullptr)
                condition.add(*headCondition);
        }
        handler.addOverride(SlicerParamsOverride(condition, override.bindings()));
    }
}

void SlicerConfigurator::eraseFactoryStrategy(Handler& handler)
{
    eraseFactoryStrategy(handler, currentStrategies());
}

bool SlicerConfigurator::isStoredOverride(const SlicerParamsOverride& override)
{
    return isStoredOverride(override, currentStrategies());
}

// Tells what has to be kept because it cannot be made again: overrides of a strategy that is
// neither easy nor smart. One for an expert strategy "Fine" is stored; one for "Easy", or without
// any strategy, is not.
bool SlicerConfigurator::isStoredOverride(const SlicerParamsOverride& override, const StrategySnapshot& strategies)
{
    return slicer::SlicerOverrides::belongsToAnyStrategy(override)
        && !belongsToAny(override, easyStrategyNames(strategies))
        && !belongsToAny(override, smartStrategyNames(strategies));
}

// Reduces the handler to its stored overrides. Generated strategies go as well as factory
// overrides, since neither counts as stored.
void SlicerConfigurator::eraseFactoryStrategy(Handler& handler, const StrategySnapshot& strategies)
{
    handler.overrides().container().remove_if(
        [&](const SlicerParamsOverride& override) { return !isStoredOverride(override, strategies); });
    // Companions that earlier versions stored are made for every slice job now.
    AreaRankCompanions::eraseStoredCompanions(handler.overrides());
    // Of the base parameters, the contour rules alone are reset here; the others keep their
    // values.
    handler.baseParameters().contourCreationRules = slicer::ContourCreationRules<float>();
}

void SlicerConfigurator::regenerateFactoryStrategy(Handler& handler)
{
    regenerateFactoryStrategy(handler, currentStrategies());
}

// Erases before inserting, so that a repeated call does not pile up factory overrides.
void SlicerConfigurator::regenerateFactoryStrategy(Handler& handler, const StrategySnapshot& strategies)
{
    eraseFactoryStrategy(handler, strategies);
    // The factory state is built in a handler of its own, so that its overrides can be filtered
    // before they join the stored ones.
    Handler factory;
    {
        SlicerDefaultSetup setup;
        setup.apply(factory);
    }
    // Replaces the base parameters as a whole, so changes made to them in this handler are lost.
    handler.baseParameters() = factory.baseParameters();

    // Inserted in front of what was the first stored override, in factory order; not re-sorted.
    slicer::SlicerOverrides& stored = handler.overrides();
    // Taken once, before the loop: every insert lands in front of the same element, so F1 and F2
    // before S1 give F1, F2, S1. This needs a container whose iterators survive insertion. With
    // nothing stored, begin is the end and the overrides are appended in order.
    const auto firstStored = stored.begin();
    for (const SlicerParamsOverride& override : factory.overrides()) {
        // Factory overrides that name a strategy are left out, so just the general ones are put in
        // front of the stored strategies.
        if (!belongsToNamedStrategy(override))
            stored.insert(firstStored, override);
    }
}

} // namespace tarn::app
