// The sets of the catalogue templates, compiled once.
#include "tarnAppCore/settings/SettingSetImpl.h"

// The reflection lines stand outside the namespace and therefore spell out every type in full;
// each template needs one for its entry and one for its set.
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::FdmPrinterTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::ExtruderTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::BedTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SetEntry<tarn::slicer::FilamentTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::FdmPrinterTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::ExtruderTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::BedTemplate<float>>)
TARN_INSTANTIATE_REFLECTION(tarn::app::SettingSet<tarn::slicer::FilamentTemplate<float>>)

namespace tarn::app {
// Explicit instantiation makes the compiler emit the members of each set here, which requires
// their definitions to be visible at this point.
template class SettingSet<slicer::FdmPrinterTemplate<float>>;
template class SettingSet<slicer::ExtruderTemplate<float>>;
template class SettingSet<slicer::BedTemplate<float>>;
template class SettingSet<slicer::FilamentTemplate<float>>;
} // namespace tarn::app
