#pragma once

#include <string>
#include <vector>

#include <QString>

#include "tarnAppCore/settings/SettingSet.h"

namespace tarn::app {

// The slicer settings, other than the active one and those hidden, that have the strategy: as an
// easy or smart strategy of theirs or as one their overrides name. In name order.
std::vector<std::string> slicerSettingsWithStrategy(const SettingSet<SlicerSettingParams>& settings,
                                                    const std::string& strategy);

// The end of a sentence that offers the strategies of the active slicer setting for models on
// strategies it lacks: the other way out, the slicer setting that has them, named (", or make the
// slicer setting “Mine”, which has “Fast”, the active one."), or that no other slicer setting has
// them. Names are escaped as markup when `markup` is set, else kept as written.
QString missingStrategyRemedy(const std::vector<std::string>& strategies,
                              const SettingSet<SlicerSettingParams>& settings, bool markup);

} // namespace tarn::app
