// The readers of the parameter structures that hold int members: the generic reader, after the
// integers beyond the range of int have been clamped.
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "reflection/PropertyJson.h"
#include "slicer/parameters/ExtruderSegmentParameters.h"
#include "slicer/parameters/FaceSlicerParameters.h"
#include "slicer/parameters/FillParameters.h"
#include "slicer/parameters/StoredIntegers.h"

namespace tarn::slicer {

namespace {

template <typename S>
void readWithClampedIntegers(S& parameters, const nlohmann::json& json, std::initializer_list<StoredInteger> integers)
{
    nlohmann::json storage;
    ::tarn::fillPropertiesFromJson<S>(parameters, clampStoredIntegers(json, integers, storage));
}

} // namespace

void readStoredForm(FaceSlicerParameters<float>& parameters, const nlohmann::json& json)
{
    readWithClampedIntegers(parameters, json, {{"maxIterationCount"}, {"overrideLayerHeight", "key"}});
}

void readStoredForm(FillParameters<float>& parameters, const nlohmann::json& json)
{
    readWithClampedIntegers(parameters, json, {{"subdivisionLevel"}});
}

void readStoredForm(ExtruderSegmentParameters<float>& parameters, const nlohmann::json& json)
{
    readWithClampedIntegers(parameters, json, {{"head"}});
}

} // namespace tarn::slicer
