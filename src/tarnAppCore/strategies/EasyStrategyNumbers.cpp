/*
 * Derives the step, expansion and infill numbers of an easy strategy from its speed factor and
 * infill range.
 */
#include "tarnAppCore/strategies/EasyStrategyNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn::app {

EasyStrategyNumbers EasyStrategyNumbers::derive(float speedFactor, const ScalarRange<float>& infillRange)
{
    EasyStrategyNumbers numbers;
    numbers.stepMultiplier = static_cast<int>(std::lround(8.0f * speedFactor + 1.0f));
    numbers.expansionFactor = 1.5f * speedFactor;
    numbers.shrinkingFactor = 3.0f * speedFactor;

    const float dmin = infillRange.min;
    const float dmax = infillRange.max;
    numbers.subdivisionLevel = 0;
    numbers.topDensity = dmax;
    if (dmin <= dmax && dmax - dmin >= std::numeric_limits<float>::epsilon()) {
        // No lightest density: as many halvings as the levels allow (log2 of an infinite ratio).
        if (dmin <= 0.0f) {
            numbers.subdivisionLevel = 6;
            return numbers;
        }
        // Rounds the halvings up and raises the top density to match: 0.1 to 0.3 gives k = 2,
        // density 0.4, level 2. Above six, 0.01 to 1 gives k = 7, so the density stays 1 and the
        // level 6.
        const float k = std::ceil(std::log2(dmax / dmin));
        if (k <= 6.0f)
            numbers.topDensity = std::min(1.0f, std::exp2(k) * dmin);
        numbers.subdivisionLevel = static_cast<int>(std::min(6.0f, k));
    }
    return numbers;
}

} // namespace tarn::app
