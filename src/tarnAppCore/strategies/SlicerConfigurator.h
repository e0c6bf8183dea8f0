#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "slicer/driver/SliceMesh.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerOverrides.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/parameters/AdhesionType.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::slicer {
template <typename Printer>
class SlicerImpl;
class MachineComponent;
class EventCondition;
} // namespace tarn::slicer

namespace tarn::app {

// The strategy entries of the registry as one slice job sees them; no value: there is no
// application (only the strategies named "Easy" and "Smart" then count as easy and smart).
using StrategySnapshot = std::optional<DynamicArray<SequenceId::Entry>>;

// Turns the slicing input of one printer tray into a configured slice job, and keeps the factory,
// easy and smart parts of stored strategies regenerable. Stateless; every condition and binding it
// builds is a temporary that the override copies.
class SlicerConfigurator {
public:
    using Printer = slicer::FdmPrinter<float>;
    using Handler = slicer::SlicerParamsHandler<Printer>;
    using Slicer = slicer::SlicerImpl<Printer>;
    using SliceMeshes = std::map<std::string, DynamicArray<slicer::SliceMesh<float>>>;

    // What one slice job reads, copied on the GUI thread before its worker starts, so that edits of
    // the printer, the strategy setting or the registry during the slice do not reach it. The
    // meshes are records: they refer to the tray's meshes, which the tray keeps unchanged while it
    // slices.
    struct SliceJobInput {
        Printer printer;
        SlicerSettingParams setting;
        SliceMeshes meshes;
        StrategySnapshot strategies;
    };

    SlicerConfigurator() = delete;

    // The installed registry's strategy entries now (GUI thread).
    static StrategySnapshot currentStrategies();
    // Copies everything a slice job reads (GUI thread).
    static SliceJobInput captureJob(const Printer& printer, const SlicerSettingParams& setting,
                                    const SliceMeshes& meshes);

    // Loads printer, strategy and meshes into the slicer (the person's overrides with the area-rank
    // companions they need, see AreaRankCompanions), keeps the overrides of the strategies in use,
    // writes the easy and smart strategies anew, adds the head overrides of the meshes and the
    // machine components' overrides. The first form reads the registry as it is now (GUI thread);
    // the slice worker uses the job's copies.
    static void setupSlicer(Slicer& slicer, const Printer& printer, const SlicerSettingParams& setting,
                            const SliceMeshes& meshes);
    static void setupSlicer(Slicer& slicer, const SliceJobInput& job);

    // Remove the overrides of every easy (smart) strategy of the registry; of the strategy named
    // "Easy" ("Smart") when the registry has none of that type.
    static void eraseEasyStrategies(Handler& handler);
    static void eraseSmartStrategies(Handler& handler);
    static void eraseEasyStrategies(Handler& handler, const StrategySnapshot& strategies);
    static void eraseSmartStrategies(Handler& handler, const StrategySnapshot& strategies);

    // The names of the set whose registry entry has the type, in ascending order.
    static std::set<std::string> strategiesByType(const std::set<std::string>& names, SequenceId::StrategyType type);
    static std::set<std::string> strategiesByType(const std::set<std::string>& names, SequenceId::StrategyType type,
                                                  const StrategySnapshot& strategies);
    // The registry entries of the type, in registry order.
    static DynamicArray<SequenceId::Entry> strategiesByType(SequenceId::StrategyType type);

    // The overrides of an easy strategy (see EasyStrategyApplication.cpp).
    static void applyEasyStrategy(Handler& handler, const EasySettingParams& values, const std::string& name);
    static void applyEasyStrategy(Handler& handler, const std::string& name, ScalarRange<float> layerRange,
                                  float wallThickness, ScalarRange<float> infillRange, float speedFactor,
                                  slicer::AdhesionType adhesion, bool ironing, bool vase, int head);

    // "segmentParams.head" = the mesh's head under the mesh's own object condition.
    static void addHeadOverride(Handler& handler, const slicer::SliceMesh<float>& mesh);
    // Copies the component's overrides into the handler, rescoped: an unconditional one to the
    // machine components' scope, a conditional one to the highest scope. The head condition (may be
    // null) is cloned into each, never taken over.
    static void applyMachineComponent(const slicer::MachineComponent& component, Handler& handler,
                                      const slicer::EventCondition* headCondition);

    // Whether the override is kept in stored strategies: it belongs to a strategy that is neither
    // easy nor smart. The others are the factory part, rebuilt on every read and slice.
    static bool isStoredOverride(const slicer::SlicerParamsOverride& override);
    static bool isStoredOverride(const slicer::SlicerParamsOverride& override, const StrategySnapshot& strategies);
    // Leaves only the user's part of a strategy: the stored overrides (see isStoredOverride), less
    // the area-rank companions that earlier versions stored; the rule list of the base parameters
    // is emptied.
    static void eraseFactoryStrategy(Handler& handler);
    static void eraseFactoryStrategy(Handler& handler, const StrategySnapshot& strategies);
    // Rebuilds the factory part in front of the stored overrides: the factory base parameters and
    // the factory overrides that name no strategy.
    static void regenerateFactoryStrategy(Handler& handler);
    static void regenerateFactoryStrategy(Handler& handler, const StrategySnapshot& strategies);
    // Removes the bindings that no longer resolve from the setting's overrides; returns them,
    // grouped by the override they came from. An override whose check throws is left as it is
    // (disconnected, logged) and the next one is checked; complete, when given, then becomes false.
    static slicer::SlicerOverrides cleanUpBindingMistakes(SlicerSettingParams& setting, bool* complete = nullptr);

private:
    static void setupSlicer(Slicer& slicer, const Printer& printer, const SlicerSettingParams& setting,
                            const SliceMeshes& meshes, const StrategySnapshot& strategies);
};

} // namespace tarn::app
