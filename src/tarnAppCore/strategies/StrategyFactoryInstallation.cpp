#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

#include "tarnAppCore/settings/StrategyFactoryHooks.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

void installStrategyFactoryHooks()
{
    StrategyFactoryHooks hooks;
    hooks.eraseFactoryStrategy = [](SlicerSettingParams::Handler& handler) {
        SlicerConfigurator::eraseFactoryStrategy(handler);
    };
    hooks.regenerateFactoryStrategy = [](SlicerSettingParams::Handler& handler) {
        SlicerConfigurator::regenerateFactoryStrategy(handler);
    };
    hooks.cleanUpBindingMistakes = [](SlicerSettingParams& strategy) {
        std::size_t removed = 0;
        for (const auto& override : SlicerConfigurator::cleanUpBindingMistakes(strategy))
            removed += override.bindings().items.size();
        return removed;
    };
    setStrategyFactoryHooks(std::move(hooks));
}

} // namespace tarn::app
