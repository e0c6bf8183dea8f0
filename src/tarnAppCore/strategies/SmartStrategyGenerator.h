#pragma once

#include <array>
#include <string>

#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerParamsHandler.h"
#include "slicer/parameters/FillType.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

// Turns the two sliders of a smart strategy (quality against speed, strength against economy)
// into overrides of one strategy name, through fixed tables over five slider positions.
class SmartStrategyGenerator {
public:
    using Handler = slicer::SlicerParamsHandler<slicer::FdmPrinter<float>>;
    using Row = std::array<float, 5>;
    using Table = std::array<Row, 5>;

    // What the sliders give.
    struct Values {
        float speedFactor = 1.0f;
        float widthFactor = 1.0f;
        float minLayerFactor = 0.5f;
        float maxLayerFactor = 0.75f;
        float expansionFactor = 0.7f;
        float shrinkingFactor = 2.5f;
        int loopCount = 1;
        bool contourConnect = false;
        float infillDensity = 0.15f;
        slicer::FillType fillType = slicer::FillType::Lines;
        int subdivisionLevel = 1;
        float shellFactor = 2.6f;
        float infillWidthFactor = 1.0f;
        bool ironing = false;
    };

    SmartStrategyGenerator() = delete;

    // The table values at the (limited) slider positions.
    static Values values(const SmartSettingParams& params);
    // Adds the overrides of the strategy; removes nothing.
    static void applySmartStrategy(Handler& handler, const SmartSettingParams& params, const std::string& name);

    // By quality.
    static const Row speeds;
    static const Row ews;
    static const Row minThickness;
    static const Row maxThickness;
    static const Row maxExpansion;
    static const Row maxShrinking;
    // By strength.
    static const Row loops;
    static const Row fillDensity;
    static const Row contourFollowing;
    static const Row fillType;
    // Rows by quality, columns by strength.
    static const Table fillEw;
    static const Table subdivision;
    static const Table shell;
};

} // namespace tarn::app
