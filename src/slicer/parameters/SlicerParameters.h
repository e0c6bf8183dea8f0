#pragma once

#include <list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"
#include "reflection/PropertyFlatten.h"
#include "reflection/ReflectionInstances.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/machine/GcodeScripts.h"
#include "slicer/parameters/AreaGenerationParameters.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/parameters/ExtruderSegmentParameters.h"
#include "slicer/parameters/FaceSlicerParameters.h"
#include "slicer/parameters/IslandParameters.h"
#include "slicer/parameters/LayerParameters.h"
#include "slicer/parameters/MidTraveled.h"
#include "slicer/parameters/PathParameters.h"
#include "slicer/parameters/PrinterCommandProcessor.h"
#include "slicer/parameters/TravelParameters.h"

namespace tarn::slicer {

// The complete parameter set of one slicing strategy: every number, switch, rule, script and
// post-processor that tells the slicing engine how to turn a mesh into printer commands. A plain
// value: copies are deep (the processors of both lists are cloned), so every slice task works on
// a copy of its own; moving hands the lists over.
//
// Every slicer parameter path starts with a member name, in the reflection order below (the rules
// first): "layerParams.minimumTime", "areaGenerationParams.processors[GapAreaProcessor].gapDistance",
// "printerCommandProcessors[CoolingProfileCommandProcessor].coolingTime". The JSON form is one
// object with the sixteen member names as keys.
template <typename T>
struct SlicerParameters {
    FaceSlicerParameters<T> faceSlicerParams;
    ContourCreationRules<T> contourCreationRules;
    LayerParameters<T> layerParams;
    // The per-level ordering and travel settings of the tool-path tree, from the tool heads down.
    MidTraveled<T> toolHeadParams;
    MidTraveled<T> strategyParams;
    MidTraveled<T> objectParams;
    MidTraveled<T> roleParams;
    IslandParameters<T> islandParameters;
    MidTraveled<T> drawingGroupParams;
    MidTraveled<T> areaParameters;
    AreaGenerationParameters<T> areaGenerationParams;
    PathParameters<T> pathParams;
    ExtruderSegmentParameters<T> segmentParams;
    GcodeScripts scripts;
    TravelParameters<T> travelParameters;
    // Post-processors of the printer commands, owned; subscripted by type tag in paths.
    TypeKeyedList<PrinterCommandProcessor> printerCommandProcessors;

    TARN_PROPERTIES(SlicerParameters,
        TARN_PROP(contourCreationRules),
        TARN_PROP(faceSlicerParams),
        TARN_PROP(layerParams),
        TARN_PROP(toolHeadParams),
        TARN_PROP(strategyParams),
        TARN_PROP(objectParams),
        TARN_PROP(roleParams),
        TARN_PROP(islandParameters),
        TARN_PROP(drawingGroupParams),
        TARN_PROP(areaParameters),
        TARN_PROP(areaGenerationParams),
        TARN_PROP(pathParams),
        TARN_PROP(segmentParams),
        TARN_PROP(scripts),
        TARN_PROP(travelParameters),
        TARN_PROP(printerCommandProcessors))
};

// Reads a stored set all or nothing: the stored form is read into a copy of the set, which
// replaces the set only when the whole reading succeeded. On failure the exception of the reading
// propagates and the set is unchanged. (The reflection's fillPropertiesFromJson reads in place and
// keeps what it read before a failure.)
void fillPropertiesAllOrNothing(SlicerParameters<float>& parameters, const nlohmann::json& json);

} // namespace tarn::slicer

// The reflection entry points over the parameter set are compiled once, in this library.
TARN_EXTERN_REFLECTION(tarn::slicer::SlicerParameters<float>)
