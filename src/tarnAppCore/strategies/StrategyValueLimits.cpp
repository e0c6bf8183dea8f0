#include "tarnAppCore/strategies/StrategyValueLimits.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace tarn::app {

namespace {

float limited(float value, float low, float high, float fallback, const char* what, const char* kind,
              const std::string& strategy)
{
    float result = value;
    if (std::isnan(value)) {
        spdlog::warn("{} strategy {}: {} is not a number; using {}", kind, strategy, what, fallback);
        return fallback;
    }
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
    const EasyStrategyValues defaults;
    EasyStrategyValues result;
    result.layerRange.min = limited(values.layerRange.min, 0.1f, 1.0f, defaults.layerRange.min,
                                    "minimum layer thickness factor", "Easy", strategy);
    result.layerRange.max = limited(values.layerRange.max, 0.1f, 1.0f, defaults.layerRange.max,
                                    "maximum layer thickness factor", "Easy", strategy);
    result.wallThickness = limited(values.wallThickness, 0.1f, 5.0f, defaults.wallThickness, "wall thickness",
                                   "Easy", strategy);
    result.infillRange.min = limited(values.infillRange.min, 0.0f, 1.0f, defaults.infillRange.min,
                                     "minimum infill density", "Easy", strategy);
    result.infillRange.max = limited(values.infillRange.max, 0.0f, 1.0f, defaults.infillRange.max,
                                     "maximum infill density", "Easy", strategy);
    result.speedFactor = limited(values.speedFactor, 0.5f, 1.5f, defaults.speedFactor, "speed factor", "Easy",
                                 strategy);
    return result;
}

SmartSettingParams limitedSmartValues(const SmartSettingParams& values, const std::string& strategy)
{
    const SmartSettingParams defaults;
    SmartSettingParams result = values;
    result.quality = limited(values.quality, 0.0f, 1.0f, defaults.quality, "quality", "Smart", strategy);
    result.strength = limited(values.strength, 0.0f, 1.0f, defaults.strength, "strength", "Smart", strategy);
    return result;
}

} // namespace tarn::app
