#pragma once

#include <string>
#include <vector>

#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

class TraySnapshot;

// A model of a tray whose strategy the strategy setting in use does not have: the slice would give
// it the program's factory values, which nobody chose, so the tray is not sliced and the model is
// named instead.
struct ModelWithoutStrategy {
    std::string model;
    std::string strategy;
};

// The models of the snapshot (each once, in tree order) whose strategy, their own or the current
// one for a model without, the strategies lack. Without strategies (no application) none is.
std::vector<ModelWithoutStrategy> modelsWithoutStrategy(const TraySnapshot& snapshot, const StrategySnapshot& strategies);

// The warning's text: the models, by tray and strategy setting, and what to do.
std::string modelsWithoutStrategyMessage(const std::string& tray, const std::string& setting,
                                         const std::vector<ModelWithoutStrategy>& models);

} // namespace tarn::app
