#include "slicer/parameters/FillParameters.h"

#include "reflection/PropertyAccess.h"

namespace tarn::slicer {

bool writeByPath(FillParameters<float>& parameters, std::string_view path, const heterogenous_value& value)
{
    if (path == "baseOffset.x" || path == "baseOffset.y") {
        float& component = path.back() == 'x' ? parameters.baseOffset.x : parameters.baseOffset.y;
        const float incoming = value.ref<float>();
        const bool unchanged = component == incoming;
        component = incoming;
        return unchanged;
    }
    return ::tarn::setProperty<FillParameters<float>>(parameters, path, value);
}

} // namespace tarn::slicer
