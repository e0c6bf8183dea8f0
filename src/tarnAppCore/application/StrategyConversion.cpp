/*
 * Turns an easy or smart strategy into overrides of a new strategy that the user can edit. The
 * panel's values are applied as overrides of the source, these are duplicated to the target and
 * marked protected, and the erase step for the generated strategies runs last. Both conversions
 * change the working strategy's handler in place and connect the overrides again after each change
 * of their set. The easy conversion also replaces computed loop counts by constants.
 */
#include <exception>
#include <memory>

#include <spdlog/spdlog.h>

#include "tarnAppCore/application/TarnApplication.h"
#include "reflection/TarnConstValue.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/paths/SequenceId.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/strategies/SmartStrategyGenerator.h"

namespace tarn::app {

namespace {

using Handler = SlicerSettingParams::Handler;

// The overrides of target become the user's: marked protected.
void protectStrategy(Handler& handler, const std::string& target)
{
    for (slicer::SlicerParamsOverride* entry : handler.overrides().overridesByStrategy(target))
        entry->setProtected(true);
}

// A computed loop count depends on the widths the slice finds: it is evaluated once against a
// slicer set up with the strategy and kept as the constant it gives.
void freezeLoopCounts(Handler& handler, const SlicerSettingParams& setting, const AppSettings& settings,
                      const std::string& target)
{
    // The evaluation needs a printer to set the slicer up with; without an active one the loop
    // counts stay computed.
    if (!settings.printers.hasActSetting())
        return;
    slicer::SlicerImpl<slicer::FdmPrinter<float>> slicer;
    SlicerSettingParams evaluated = setting;
    evaluated.paramsHandler = handler;
    SlicerConfigurator::setupSlicer(slicer, settings.printers.getActSetting(), evaluated, {});
    // The slicer is switched to the target strategy before the loop, so that the counts are read
    // with that strategy current.
    slicer.emitChangeStrategy(slicer::SequenceId::strategyIdx(target));
    for (slicer::SlicerParamsOverride* entry : handler.overrides().overridesByStrategy(target)) {
        for (TarnBinding& binding : entry->bindings().items) {
            const auto* computed = dynamic_cast<const ComputedLoopCount*>(binding.source());
            if (computed == nullptr)
                continue;
            // A clone is connected and evaluated, so the binding keeps its own source until a
            // number has been obtained.
            std::unique_ptr<TarnValueBase> connected(computed->clone());
            slicer::SlicerImpl<slicer::FdmPrinter<float>>::connectTarnValue(&slicer, *connected);
            try {
                const int loops = connected->value().as<int>();
                binding.setSource(TarnConstValue<int>(loops));
            } catch (const std::exception& error) {
                spdlog::warn("The loop count of strategy {} stays computed: {}", target, error.what());
            }
        }
    }
}

} // namespace

void TarnApplication::duplicateEasyStrategy(const std::string& source, const std::string& target)
{
    // A source without easy parameters ends the call before anything is changed.
    const EasySettingParams* values = mWorkingStrategy->easyParams(source);
    if (values == nullptr)
        return;
    Handler& handler = mWorkingStrategy->paramsHandler;
    SlicerConfigurator::applyEasyStrategy(handler, *values, source);
    handler.overrides().duplicateStrategy(source, target);
    handler.connectOverrides();
    protectStrategy(handler, target);
    // Runs before the erase step, while the duplicated overrides are connected.
    freezeLoopCounts(handler, *mWorkingStrategy, *mSettings, target);
    SlicerConfigurator::eraseEasyStrategies(handler);
    handler.connectOverrides();
}

void TarnApplication::duplicateSmartStrategy(const std::string& source, const std::string& target)
{
    const SmartSettingParams* values = mWorkingStrategy->smartParams(source);
    if (values == nullptr)
        return;
    Handler& handler = mWorkingStrategy->paramsHandler;
    SmartStrategyGenerator::applySmartStrategy(handler, *values, source);
    handler.overrides().duplicateStrategy(source, target);
    handler.connectOverrides();
    protectStrategy(handler, target);
    SlicerConfigurator::eraseSmartStrategies(handler);
    handler.connectOverrides();
}

} // namespace tarn::app
