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

// Strategies also arrive in packs and projects, not only from the panels that limit them: every
// value is brought into the panels' range (layer thickness 10 to 100 % of the nozzle, wall
// thickness 0.1 to 5 mm, infill 0 to 100 %, speed 50 to 150 %; quality and strength 0 to 1), and a
// value that is not a number takes its default. Each change is logged as a warning naming the
// strategy.
EasyStrategyValues limitedEasyValues(const EasyStrategyValues& values, const std::string& strategy);
SmartSettingParams limitedSmartValues(const SmartSettingParams& values, const std::string& strategy);

} // namespace tarn::app
