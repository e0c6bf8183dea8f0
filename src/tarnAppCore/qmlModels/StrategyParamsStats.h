#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/TarnValueBase.h"
#include "slicer/driver/StrategyEvaluator.h"
#include "tarnAppCore/strategies/SequenceIdEntry.h"

namespace tarn::app {

class AppSettings;
class PrepareProject;
class SlicerParameterDictionary;
class SlicerSettingParams;

// What the statistics read: the printer settings (the active printer), the prepare project (its
// trays), the strategy setting slices use and the parameter dictionary (names, units, decimals).
// Not owned; all must outlive the call.
struct StrategyStatsSources {
    const AppSettings* settings = nullptr;
    const PrepareProject* prepare = nullptr;
    const SlicerSettingParams* strategy = nullptr;
    const SlicerParameterDictionary* dictionary = nullptr;
};

// The key parameters of a strategy as a slice of the active printer computes them: a throw-away
// slicer configured with the strategy and no meshes is walked through the base, perimeter, loop,
// shell, infill and contraction situations (the base, perimeter and shell ones for a vase), and
// the live values are formatted as HTML fragments with the dictionary's names and units.
// Stateless; GUI thread.
class StrategyParamsStats {
public:
    using Evaluator = slicer::StrategyEvaluator<float>;

    StrategyParamsStats() = delete;

    // A new value reading the slicer's live parameters at the path (at "contourCreationRules." and
    // the name); the caller owns it.
    static TarnValueBase* getActValue(const std::string& path);
    static TarnValueBase* ruleValue(const std::string& name);

    static Evaluator createStandardEvaluator();
    static Evaluator createVaseEvaluator();

    // Empty without a printer or without a tray. An active printer name without its entry throws
    // the settings store's std::logic_error.
    static slicer::StrategyEvaluation evaluate(const Evaluator& evaluator, const std::string& strategyName,
                                               const StrategyStatsSources& sources);
    static DynamicArray<std::string> standardStats(const std::string& strategyName, const StrategyStatsSources& sources);
    static DynamicArray<std::string> vaseStats(const std::string& strategyName, const StrategyStatsSources& sources);
    // The vase groups for an easy strategy in vase mode, else the standard ones (a vase request for
    // another type is logged).
    static DynamicArray<std::string> stats(const std::string& strategyName, SequenceId::StrategyType type, bool vase,
                                           const StrategyStatsSources& sources);
    // One fragment per shown group, headed by the area type's label where the dictionary has one.
    // A value of another kind than its entry expects throws
    // std::bad_any_cast; a unit without a postfix the text "Unknown Slicer parameter Type".
    static DynamicArray<std::string> stats(const slicer::StrategyEvaluation& result,
                                           const SlicerParameterDictionary& dictionary);
};

} // namespace tarn::app
