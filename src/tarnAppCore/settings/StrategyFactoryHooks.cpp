#include "tarnAppCore/settings/StrategyFactoryHooks.h"

namespace tarn::app {

namespace {

StrategyFactoryHooks& installedHooks()
{
    static StrategyFactoryHooks hooks;
    return hooks;
}

} // namespace

void setStrategyFactoryHooks(StrategyFactoryHooks hooks)
{
    installedHooks() = std::move(hooks);
}

const StrategyFactoryHooks& strategyFactoryHooks()
{
    return installedHooks();
}

void eraseFactoryStrategy(SlicerSettingParams::Handler& handler)
{
    if (installedHooks().eraseFactoryStrategy)
        installedHooks().eraseFactoryStrategy(handler);
}

void regenerateFactoryStrategy(SlicerSettingParams::Handler& handler)
{
    if (installedHooks().regenerateFactoryStrategy)
        installedHooks().regenerateFactoryStrategy(handler);
}

std::size_t cleanUpBindingMistakes(SlicerSettingParams& strategy)
{
    if (installedHooks().cleanUpBindingMistakes)
        return installedHooks().cleanUpBindingMistakes(strategy);
    return 0;
}

} // namespace tarn::app
