/*
 * Finds out what a parameter would be without one given override, by setting up a real slicer and
 * reading the live value from it. The condition of the override is first boiled down to a
 * situation: a strategy, an area type and a layer. One slicer then serves all paths: the values
 * are connected, the strategy is announced once, and each path is read after its own descriptor
 * has been applied. What cannot be read stays empty in the result.
 */
#include "tarnAppCore/strategies/PrintedValueProbe.h"

#include <exception>
#include <memory>
#include <utility>

#include <spdlog/spdlog.h>

#include "reflection/TarnValue.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/driver/StrategyEvaluator.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/paths/SequenceId.h"
#include "tarnAppCore/strategies/AreaRankCompanions.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

namespace {

using slicer::CompositeEventCondition;
using slicer::EventCondition;

// The situation of the condition's members: its strategy, its first area type, a layer it holds for.
struct Situation {
    // Stays -1 until a condition names exactly one strategy; without one nothing is read.
    int strategy = -1;
    slicer::StrategyStateDescriptor<float> descriptor;
    bool areaNamed = false;
};

// Collects the situation recursively. When conditions of the same kind repeat, the last strategy
// and the last layer win, but the first area is kept.
void describe(const EventCondition* condition, Situation& situation)
{
    if (condition == nullptr)
        return;
    if (const auto* composite = dynamic_cast<const CompositeEventCondition*>(condition)) {
        // Members of an And hold together, so each may add to the situation. Under another
        // operator no single member is sure to hold, so nothing is taken from it.
        if (composite->logicalOperator() == CompositeEventCondition::And)
            for (const auto& child : composite->container())
                describe(child.get(), situation);
        return;
    }
    if (const auto* object = dynamic_cast<const slicer::ObjectEventCondition*>(condition)) {
        if (object->id.strategyOp == slicer::AddresserId::Exactly)
            situation.strategy = object->id.id.strategy();
    } else if (const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(condition)) {
        if (!situation.areaNamed && !area->areaTypes.empty()) {
            situation.descriptor.areaType = area->areaTypes.front();
            situation.areaNamed = true;
        }
    } else if (const auto* range = dynamic_cast<const slicer::LayerEventRangeCondition<float>*>(condition)) {
        if (range->range.isValid()) {
            const float middle = range->range.middle();
            // A thin layer round the middle lies well inside a wide range: 0 to 0.6 gives 0.2 to
            // 0.4.
            situation.descriptor.heightRange = slicer::HeightRange<float>(middle - 0.1f, middle + 0.1f);
        }
    } else if (const auto* height = dynamic_cast<const slicer::LayerEventCondition<float>*>(condition)) {
        // The condition's height is taken as the top of the layer: 1.0 gives 0.8 to 1.0.
        situation.descriptor.heightRange = slicer::HeightRange<float>(height->layerHeight - 0.2f, height->layerHeight);
    } else if (const auto* index = dynamic_cast<const slicer::LayerIndexEventCondition*>(condition)) {
        // A negative index keeps the descriptor's default.
        if (index->layerIndex >= 0)
            situation.descriptor.layerIndex = index->layerIndex;
    } else if (const auto* indices = dynamic_cast<const slicer::LayerIndexRangeEventCondition*>(condition)) {
        if (indices->minLayerIndex >= 0)
            situation.descriptor.layerIndex = indices->minLayerIndex;
    }
}

} // namespace

std::optional<heterogenous_value> PrintedValueProbe::printedValue(const slicer::FdmPrinter<float>& printer,
                                                                  const SlicerSettingParams& setting,
                                                                  const slicer::SlicerParamsOverride& override,
                                                                  const std::string& path)
{
    // The result has one entry per path, even after a failure, so front() exists.
    return printedValues(printer, setting, override, {path}).front();
}

std::vector<std::optional<heterogenous_value>>
PrintedValueProbe::printedValues(const slicer::FdmPrinter<float>& printer, const SlicerSettingParams& setting,
                                 const slicer::SlicerParamsOverride& override, const std::vector<std::string>& paths)
{
    // Starts with an empty entry for each path, so early returns and failures keep the positions
    // in step with the paths.
    std::vector<std::optional<heterogenous_value>> read(paths.size());
    Situation situation;
    describe(override.condition(), situation);
    const std::string strategy = situation.strategy >= 0 ? slicer::SequenceId::strategyString(situation.strategy)
                                                         : std::string();
    if (strategy.empty() || paths.empty())
        return read;
    try {
        // Works on a copy, so the caller's setting keeps the override.
        SlicerSettingParams without = setting;
        without.paramsHandler.overrides().remove_id(override.uid());
        slicer::SlicerImpl<slicer::FdmPrinter<float>> slicer;
        SlicerConfigurator::SliceMeshes meshes;
        // A key without meshes is enough: setupSlicer goes by the keys when it drops unused
        // strategies and generates easy and smart ones.
        meshes[strategy];
        SlicerConfigurator::setupSlicer(slicer, printer, without, meshes);
        // The pointers keep each connected value at a fixed address while the vector grows.
        // Declared after the slicer, the values are also destroyed before it.
        std::vector<std::unique_ptr<TarnValue<slicer::SlicerParameters<float>>>> values;
        for (const std::string& path : paths) {
            values.push_back(std::make_unique<TarnValue<slicer::SlicerParameters<float>>>(nullptr, path, "ActualParameters"));
            slicer::Slicer<slicer::FdmPrinter<float>>::connectTarnValue(&slicer, *values.back());
        }
        slicer.state().reset();
        slicer.emitChangeStrategy(situation.strategy);
        // Each path in its own situation, walked through the one slicer as a strategy evaluation
        // walks its queries.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // A fresh copy for each path, so that the area meant by one does not leak into the
            // next.
            slicer::StrategyStateDescriptor<float> descriptor = situation.descriptor;
            if (!situation.areaNamed) {
                const auto meant = AreaRankCompanions::meantAreas(paths[i]);
                if (!meant.empty())
                    descriptor.areaType = meant.front();
            }
            // A failure here costs just this path; one in the setup outside leaves all entries
            // empty.
            try {
                descriptor.setSlicer(slicer);
                heterogenous_value value = values[i]->value();
                if (value.has_value())
                    read[i] = std::move(value);
            } catch (const std::exception& error) {
                spdlog::warn("The printed value of {} could not be read: {}", paths[i], error.what());
            }
        }
    } catch (const std::exception& error) {
        spdlog::warn("The printed values of an override could not be read: {}", error.what());
    }
    return read;
}

} // namespace tarn::app
