#pragma once

#include <string>
#include <vector>

#include <QString>

#include "tarnAppCore/settings/SettingSet.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"

namespace tarn::app {

class TraySnapshot;

// A model of a tray whose strategy the active slicer setting does not have: the slice would give
// it the program's factory values, which nobody chose, so the tray is not sliced and the model is
// named instead.
struct ModelWithoutStrategy {
    std::string model;
    std::string strategy;
};

// The models of the snapshot (each once, in tree order) whose strategy, their own or the current
// one for a model without, the strategies lack. Without strategies (no application) none is.
std::vector<ModelWithoutStrategy> modelsWithoutStrategy(const TraySnapshot& snapshot, const StrategySnapshot& strategies);

// The warning's text (markup): the models of the tray with their strategies, the active slicer
// setting that lacks them, and what to do: give them one of its strategies, or make a slicer
// setting that has theirs (named) the active one.
QString missingStrategyWarning(const std::string& tray, const std::vector<ModelWithoutStrategy>& models,
                               const SettingSet<SlicerSettingParams>& settings);

} // namespace tarn::app
