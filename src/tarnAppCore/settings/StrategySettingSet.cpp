// The strategy set and the JSON form of strategies, compiled once.
#include "tarnAppCore/settings/SettingSetImpl.h"

TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntryBase)
TARN_INSTANTIATE_REFLECTION(tarn::app::EasySettingParams)
TARN_INSTANTIATE_REFLECTION(tarn::app::SmartSettingParams)
TARN_INSTANTIATE_REFLECTION(tarn::app::SlicerSettingParams)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::app::SlicerSettingParams>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::app::SlicerSettingParams>)

namespace tarn::app {
template class SettingSet<SlicerSettingParams>;
} // namespace tarn::app
