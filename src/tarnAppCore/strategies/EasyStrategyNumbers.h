#pragma once

#include "reflection/ScalarRange.h"

namespace tarn::app {

// The numbers an easy strategy derives from its speed factor and infill range.
struct EasyStrategyNumbers {
    int stepMultiplier = 9;       // 8 × speed + 1, rounded half away from zero
    float expansionFactor = 1.5f; // 1.5 × speed
    float shrinkingFactor = 3.0f; // 3 × speed
    // The densest infill level and the number of halvings from it down to the lightest: the infill
    // is subdivided where it carries more.
    float topDensity = 0.3f;
    int subdivisionLevel = 1;

    static EasyStrategyNumbers derive(float speedFactor, const ScalarRange<float>& infillRange);
};

} // namespace tarn::app
