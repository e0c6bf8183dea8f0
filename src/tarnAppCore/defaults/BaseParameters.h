#pragma once

#include "slicer/parameters/SlicerParameters.h"

namespace tarn::app {

// The factory base values a setup's own parameter set receives when the setup is made (the
// ordering and travel settings of each level of the tool-path tree, the fan, the travel moves);
// the rest follows in the first step of apply.
void setFactoryBaseValues(slicer::SlicerParameters<float>& parameters);

} // namespace tarn::app
