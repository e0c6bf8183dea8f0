// The sets of the user's printers, extruders, beds and filaments, compiled once.
#include "tarnAppCore/settings/SettingSetImpl.h"

TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::FdmPrinter<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::Extruder<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::Bed<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::Filament<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::FdmPrinter<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::Extruder<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::Bed<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::Filament<float>>)

namespace tarn::app {
template class SettingSet<slicer::FdmPrinter<float>>;
template class SettingSet<slicer::Extruder<float>>;
template class SettingSet<slicer::Bed<float>>;
template class SettingSet<slicer::Filament<float>>;
} // namespace tarn::app
