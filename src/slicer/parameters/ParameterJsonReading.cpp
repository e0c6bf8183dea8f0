// The readers of the parameter structures that hold int members: the generic reader, after the
// integers beyond the range of int have been clamped.
#include <nlohmann/json.hpp>

#include "reflection/PropertyJson.h"
#include "slicer/parameters/ExtruderSegmentParameters.h"
#include "slicer/parameters/FaceSlicerParameters.h"
#include "slicer/parameters/FillParameters.h"
#include "slicer/parameters/StoredIntegers.h"

namespace tarn::slicer {

void readStoredForm(FaceSlicerParameters<float>& parameters, const nlohmann::json& json)
{
    nlohmann::json storage;
    const nlohmann::json& source =
        clampStoredIntegers(json, {{"maxIterationCount"}, {"overrideLayerHeight", "key"}}, storage);
    ::tarn::fillPropertiesFromJson<FaceSlicerParameters<float>>(parameters, source);
}

void readStoredForm(FillParameters<float>& parameters, const nlohmann::json& json)
{
    nlohmann::json storage;
    const nlohmann::json& source = clampStoredIntegers(json, {{"subdivisionLevel"}}, storage);
    ::tarn::fillPropertiesFromJson<FillParameters<float>>(parameters, source);
}

void readStoredForm(ExtruderSegmentParameters<float>& parameters, const nlohmann::json& json)
{
    nlohmann::json storage;
    const nlohmann::json& source = clampStoredIntegers(json, {{"head"}}, storage);
    ::tarn::fillPropertiesFromJson<ExtruderSegmentParameters<float>>(parameters, source);
}

} // namespace tarn::slicer
