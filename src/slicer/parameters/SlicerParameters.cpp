/*
 * Compiles the reflection entry points for the float parameter set and adds a read that works on a
 * copy first.
 */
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
    // An exception from the reading leaves before this line.
    parameters = std::move(scratch);
}

} // namespace tarn::slicer

TARN_INSTANTIATE_REFLECTION(tarn::slicer::SlicerParameters<float>)
