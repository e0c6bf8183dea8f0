// The factory overrides that every component template carries (copied into each component made
// from it): the filament ties temperatures, fan, speed and retraction to itself, the extruder sets
// the retraction lengths, the printer takes the face slicer's z step from the printer in the slicer
// state and sets the z-hop of travels. Beds carry none.
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"
#include "tarnAppCore/profiles/TemplatePaths.h"

namespace tarn::app {

namespace {

using slicer::HeightRange;
using slicer::SlicerParameters;
using slicer::SlicerParamsOverride;

TarnBinding constant(float value, const std::string& path)
{
    return TarnBinding::createValued<SlicerParameters<float>, float>(value, path);
}

// The temperature a filament prints at: the middle of its range. A range whose minimum lies above
// its maximum (or that is not finite) has none; it is refused rather than bound as NaN, which would
// reach the G-code as a temperature.
float printTemperature(const ScalarRange<float>& range, const std::string& templateId, const char* what)
{
    const float middle = slicer::rangeCentre(range);
    if (!(range.min <= range.max) || !std::isfinite(middle))
        throw std::invalid_argument(fmt::format(
            "The filament template \"{}\" has a {} range from {} to {}: its minimum must not be above its maximum",
            templateId, what, range.min, range.max));
    return middle;
}

} // namespace

void ProfileGenerator::addOverrides(FilamentTemplate& filament)
{
    using namespace tarnValueHelpers;
    // Both checked before anything is appended: a refused filament keeps its overrides.
    const float temperature = printTemperature(filament.temperatureRange, filament.id(), "temperature");
    const float bedTemperature = printTemperature(filament.bedTemperatureRange, filament.id(), "bed temperature");

    DynamicArray<TarnBinding> always;
    always.push_back(constant(temperature, paths::temperature));
    always.push_back(constant(bedTemperature, paths::bedTemperature));
    always.push_back(constant(1.0f, paths::fan));
    always.push_back(createBased(paths::speed, 1.0f, 0.0f));
    for (const char* path : paths::retractAndPrime)
        always.push_back(createBased(path, 1.0f, 0.0f));
    filament.overrides().push_back(SlicerParamsOverride(slicer::TrueCondition(), always));

    // The first layer (the one whose bottom lies at height 0) at half speed.
    filament.overrides().push_back(SlicerParamsOverride(
        slicer::LayerEventCondition<float>(0.0f, HeightRange<float>::BottomIncluded),
        {createBased(paths::speed, 0.5f, 0.0f)}));
    // No fan on the layers that overlap the first millimetre.
    filament.overrides().push_back(SlicerParamsOverride(
        slicer::LayerEventRangeCondition<float>(HeightRange<float>(0.0f, 1.0f), HeightRange<float>::Partial),
        {createBased(paths::fan, 0.0f, 0.0f)}));
}

void ProfileGenerator::addOverrides(BedTemplate& /*bed*/)
{
}

void ProfileGenerator::addOverrides(ExtruderTemplate& extruder)
{
    // Plain travels do not retract; far travels retract and prime by 1 mm.
    DynamicArray<TarnBinding> lengths;
    const float values[] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t index = 0; index < std::size(paths::retractAndPrime); ++index)
        lengths.push_back(constant(values[index], paths::retractAndPrime[index]));
    extruder.overrides().push_back(SlicerParamsOverride(slicer::TrueCondition(), lengths));
}

void ProfileGenerator::addOverrides(PrinterTemplate& printer)
{
    using namespace tarnValueHelpers;
    printer.overrides().push_back(SlicerParamsOverride(
        slicer::TrueCondition(),
        {createTargeted("faceSlicerParams.zStep", getStateValue("printer.zStep", 1.0f, 0.0f)),
         constant(0.0f, "travelParameters.travel.zHop"),
         constant(0.0f, "travelParameters.nonCrossingFarTravel.travel.zHop"),
         constant(0.2f, "travelParameters.crossingFarTravel.travel.zHop")}));
}

} // namespace tarn::app
