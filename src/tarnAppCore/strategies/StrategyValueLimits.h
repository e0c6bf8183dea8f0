#pragma once

#include <string>

#include "reflection/ScalarRange.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

// The values of an easy strategy as fractions (the form the overrides are built from).
struct EasyStrategyValues {
    ScalarRange<float> layerRange{0.4f, 0.6f}; // of the nozzle diameter
    float wallThickness = 1.0f;                // mm
    ScalarRange<float> infillRange{0.15f, 0.3f};
    float speedFactor = 1.0f;
};

// The ranges of the easy and smart values, as fractions (the panels show the easy fractions as
// percent).
namespace StrategyLimits {
inline constexpr float MinLayerFactor = 0.1f;
inline constexpr float MaxLayerFactor = 1.0f;
inline constexpr float MinWallThickness = 0.1f;
inline constexpr float MaxWallThickness = 5.0f;
inline constexpr float MinInfill = 0.0f;
inline constexpr float MaxInfill = 1.0f;
inline constexpr float MinSpeedFactor = 0.5f;
inline constexpr float MaxSpeedFactor = 1.5f;
inline constexpr float MinSmart = 0.0f;
inline constexpr float MaxSmart = 1.0f;
} // namespace StrategyLimits

// Strategies also arrive in packs and projects, not only from the panels that limit them: every
// value is brought into the panels' range (layer thickness 10 to 100 % of the nozzle, wall
// thickness 0.1 to 5 mm, infill 0 to 100 %, speed 50 to 150 %; quality and strength 0 to 1), and a
// value that is not a number takes its default. Each change is logged as a warning naming the
// strategy.
EasyStrategyValues limitedEasyValues(const EasyStrategyValues& values, const std::string& strategy);
SmartSettingParams limitedSmartValues(const SmartSettingParams& values, const std::string& strategy);

} // namespace tarn::app
