#pragma once

namespace tarn::app {

// The type names of the area processor kinds the editors offer, in the order they are listed and
// matched.
inline constexpr const char* AreaProcessorKinds[] = {
    "CutAreaProcessor",           "EntryAreaProcessor",          "LeadInOutAreaProcessor",
    "WipeAreaProcessor",          "GapAreaProcessor",            "ConditionerAreaProcessor",
    "FuzzyFunctionAreaProcessor", "WobbleFunctionAreaProcessor", "PolkaDotFunctionAreaProcessor",
    "PyramidFunctionAreaProcessor", "FunctionAreaProcessor",     "HelicalAreaProcessor"};

} // namespace tarn::app
