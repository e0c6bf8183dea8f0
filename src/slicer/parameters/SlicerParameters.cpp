#include "slicer/parameters/SlicerParameters.h"

#include <nlohmann/json.hpp>

#include "reflection/PropertyAccess.h"
#include "reflection/PropertyEqual.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/PropertyJson.h"

namespace tarn::slicer {

void fillPropertiesAllOrNothing(SlicerParameters<float>& parameters, const nlohmann::json& json)
{
    SlicerParameters<float> scratch(parameters);
    ::tarn::fillPropertiesFromJson(scratch, json);
    parameters = std::move(scratch);
}

} // namespace tarn::slicer

namespace tarn {

template heterogenous_value getProperty<slicer::SlicerParameters<float>>(const slicer::SlicerParameters<float>&,
                                                                        std::string_view);
template bool setProperty<slicer::SlicerParameters<float>>(slicer::SlicerParameters<float>&, std::string_view,
                                                          const heterogenous_value&);
template bool propertyEqual<slicer::SlicerParameters<float>>(const slicer::SlicerParameters<float>&,
                                                            std::string_view, const heterogenous_value&);
template std::list<std::string> flattenProperties<slicer::SlicerParameters<float>>(
    const slicer::SlicerParameters<float>&, std::string, bool);
template nlohmann::json createPropertiesJson<slicer::SlicerParameters<float>>(const slicer::SlicerParameters<float>&);
template void fillPropertiesFromJson<slicer::SlicerParameters<float>>(slicer::SlicerParameters<float>&,
                                                                     const nlohmann::json&);

} // namespace tarn
