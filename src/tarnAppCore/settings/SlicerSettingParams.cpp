#include "tarnAppCore/settings/SlicerSettingParams.h"

#include <limits>

namespace tarn::app {

namespace {

// A percentage as a factor; the open bounds stay as they are.
float factor(float percent)
{
    constexpr float open = std::numeric_limits<float>::max();
    if (percent == open || percent == -open)
        return percent;
    return percent / 100.0f;
}

ScalarRange<float> factors(const ScalarRange<float>& percent)
{
    return {factor(percent.min), factor(percent.max)};
}

template <typename Map>
DynamicArray<std::string> keysOf(const Map& map)
{
    DynamicArray<std::string> names;
    names.reserve(map.size());
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

template <typename Map>
auto* find(Map& map, const std::string& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

ScalarRange<float> EasySettingParams::layerThicknessFactor() const
{
    return factors(layerThickness);
}

ScalarRange<float> EasySettingParams::infillDensityFactor() const
{
    return factors(infillDensity);
}

float EasySettingParams::speedFactor() const
{
    return factor(speed);
}

DynamicArray<std::string> SlicerSettingParams::easyStrategies() const
{
    return keysOf(easyParamsMap);
}

DynamicArray<std::string> SlicerSettingParams::smartStrategies() const
{
    return keysOf(smartParamsMap);
}

EasySettingParams* SlicerSettingParams::easyParams(const std::string& name)
{
    return find(easyParamsMap, name);
}

const EasySettingParams* SlicerSettingParams::easyParams(const std::string& name) const
{
    return find(easyParamsMap, name);
}

SmartSettingParams* SlicerSettingParams::smartParams(const std::string& name)
{
    return find(smartParamsMap, name);
}

const SmartSettingParams* SlicerSettingParams::smartParams(const std::string& name) const
{
    return find(smartParamsMap, name);
}

} // namespace tarn::app
