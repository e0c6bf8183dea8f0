#pragma once

#include <cstdint>
#include <string>

#include "tarnAppCore/tools/Indicators.h"

namespace tarn::app {

// One layer pause of the active G-code: the G197 leaf at a state index, in front of a layer.
struct GCodeLayerPauseData {
    // The plane in the view (owned by the indicator handler); null without a drawable box.
    QuadIndicator* indicator = nullptr;
    unsigned layerIndex = 0;
    // The pause command's state index (its line in the G-code text).
    std::uint64_t commandIndex = 0;
    std::string comment;
};

} // namespace tarn::app
