#pragma once

#include <cstddef>
#include <functional>

#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

// The slicer configuration's work on a strategy's factory part (the overrides, easy and smart
// strategies and contour rules the program generates from its default setup), which the settings
// store needs around every strategy that leaves or enters a file. The slicer configuration lives
// above the settings store, so the application installs these functions at start-up; without them
// the store keeps strategies as they are.
struct StrategyFactoryHooks {
    // Removes the factory part from a strategy's parameter handler (before saving or exporting).
    std::function<void(SlicerSettingParams::Handler&)> eraseFactoryStrategy;
    // Removes and rebuilds the factory part (after reading a strategy).
    std::function<void(SlicerSettingParams::Handler&)> regenerateFactoryStrategy;
    // Removes the bindings that do not fit the strategy's parameters; how many went. Throws when
    // the bindings could not all be checked: the strategy is then not to be stored.
    std::function<std::size_t(SlicerSettingParams&)> cleanUpBindingMistakes;
};

// Installs the hooks for the process (GUI thread, before the settings are loaded).
void setStrategyFactoryHooks(StrategyFactoryHooks hooks);
const StrategyFactoryHooks& strategyFactoryHooks();

// The hooks, each doing nothing when unset.
void eraseFactoryStrategy(SlicerSettingParams::Handler& handler);
void regenerateFactoryStrategy(SlicerSettingParams::Handler& handler);
std::size_t cleanUpBindingMistakes(SlicerSettingParams& strategy);

} // namespace tarn::app
