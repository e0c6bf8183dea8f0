/*
 * Fills a hooks record with three lambdas that forward to SlicerConfigurator, then hands it over
 * in one call. The lambdas capture nothing, so they depend on no object's lifetime, and they use
 * the forms that take no strategy snapshot.
 */
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

#include <stdexcept>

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
        bool complete = true;
        std::size_t removed = 0;
        // The result is grouped by override, so bindings are added up: groups of 3 and 1 count as
        // 4.
        for (const auto& override : SlicerConfigurator::cleanUpBindingMistakes(strategy, &complete))
            removed += override.bindings().items.size();
        // A strategy whose bindings could not all be checked is never stored half-cleaned.
        if (!complete)
            throw std::runtime_error("the bindings of the strategy could not all be checked");
        return removed;
    };
    setStrategyFactoryHooks(std::move(hooks));
}

} // namespace tarn::app
