#include "slicer/machine/ComponentTemplates.h"

#include "core/log.h"

namespace tarn::slicer {

template <typename T>
void ExtruderTemplate<T>::checkVariantIds() const
{
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const std::string id = variants[i].variantId();
        for (std::size_t j = i + 1; j < variants.size(); ++j) {
            if (variants[j].variantId() == id) {
                spdlog::warn("Extruder template \"{}\": the nozzle variants of diameter {} and {} share the id \"{}\"",
                             this->id(), variants[i].diameter, variants[j].diameter, id);
            }
        }
    }
}

template class BedTemplate<float>;
template class ExtruderTemplate<float>;
template class FilamentTemplate<float>;
template class FdmPrinterTemplate<float>;

} // namespace tarn::slicer
