#include "slicer/machine/ComponentVariants.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace tarn::slicer {

template <typename T>
std::string ExtruderVariant<T>::variantId() const
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << static_cast<double>(diameter);
    return text.str();
}

template class ExtruderVariant<float>;

} // namespace tarn::slicer
