/*
 * Brings strategy values into their ranges, one number at a time, through limited(), which does
 * the comparing and the logging. The two public functions pair each field with its bounds from
 * StrategyLimits and with the default that replaces NaN, and return a new record while the input
 * stays unchanged.
 */
#include "tarnAppCore/strategies/StrategyValueLimits.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace tarn::app {

namespace {

float limited(float value, float low, float high, float fallback, const char* what, const char* kind,
              const std::string& strategy)
{
    float result = value;
    // Has to come before the range checks: comparisons with NaN are false, so it would otherwise
    // pass through as a value in range.
    if (std::isnan(value)) {
        spdlog::warn("{} strategy {}: {} is not a number; using {}", kind, strategy, what, fallback);
        return fallback;
    }
    // The bounds themselves are allowed and return without a warning. With a range of 0.5 to 1.5,
    // a value of 1.8 or infinity becomes 1.5 and is logged.
    if (value < low)
        result = low;
    else if (value > high)
        result = high;
    else
        return value;
    spdlog::warn("{} strategy {}: {} {} lies outside {} to {}; using {}", kind, strategy, what, value, low, high, result);
    return result;
}

} // namespace

EasyStrategyValues limitedEasyValues(const EasyStrategyValues& values, const std::string& strategy)
{
    // A default-constructed record supplies the fallbacks, so a NaN wall thickness becomes 1.0 mm.
    const EasyStrategyValues defaults;
    EasyStrategyValues result;
    result.layerRange.min = limited(values.layerRange.min, StrategyLimits::MinLayerFactor, StrategyLimits::MaxLayerFactor, defaults.layerRange.min,
                                    "minimum layer thickness factor", "Easy", strategy);
    result.layerRange.max = limited(values.layerRange.max, StrategyLimits::MinLayerFactor, StrategyLimits::MaxLayerFactor, defaults.layerRange.max,
                                    "maximum layer thickness factor", "Easy", strategy);
    result.wallThickness = limited(values.wallThickness, StrategyLimits::MinWallThickness, StrategyLimits::MaxWallThickness, defaults.wallThickness, "wall thickness",
                                   "Easy", strategy);
    result.infillRange.min = limited(values.infillRange.min, StrategyLimits::MinInfill, StrategyLimits::MaxInfill, defaults.infillRange.min,
                                     "minimum infill density", "Easy", strategy);
    result.infillRange.max = limited(values.infillRange.max, StrategyLimits::MinInfill, StrategyLimits::MaxInfill, defaults.infillRange.max,
                                     "maximum infill density", "Easy", strategy);
    result.speedFactor = limited(values.speedFactor, StrategyLimits::MinSpeedFactor, StrategyLimits::MaxSpeedFactor, defaults.speedFactor, "speed factor", "Easy",
                                 strategy);
    return result;
}

SmartSettingParams limitedSmartValues(const SmartSettingParams& values, const std::string& strategy)
{
    const SmartSettingParams defaults;
    // Starts as a copy, so that whatever else the record carries is kept; only the two sliders are
    // replaced below.
    SmartSettingParams result = values;
    result.quality = limited(values.quality, StrategyLimits::MinSmart, StrategyLimits::MaxSmart, defaults.quality, "quality", "Smart", strategy);
    result.strength = limited(values.strength, StrategyLimits::MinSmart, StrategyLimits::MaxSmart, defaults.strength, "strength", "Smart", strategy);
    return result;
}

} // namespace tarn::app
