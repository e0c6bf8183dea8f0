#pragma once

#include <nlohmann/json_fwd.hpp>

#include "reflection/Property.h"
#include "slicer/parameters/ExtruderParameters.h"

namespace tarn::slicer {

template <typename T>
struct ExtruderSegmentParameters;

// Reads the stored form with the generic reader; a head beyond the range of int is clamped with a
// warning.
void readStoredForm(ExtruderSegmentParameters<float>& parameters, const nlohmann::json& json);

// The printed segments' speed and width with the tool head, the temperatures and the fan.
template <typename T>
struct ExtruderSegmentParameters : SegmentParameters<T> {
    // A head index, or a special head: -2 prints with several heads together.
    int head = 0;
    // Degrees Celsius of the active head's nozzle.
    T temperature = T(200);
    // Part-cooling fan of the active head, 0 to 1.
    T fan = T(0);
    T bedTemperature = T(60);
    // Used only when the printer has a heated chamber.
    T chamberTemperature = T(60);

    TARN_PROPERTIES_WITH_BASE(ExtruderSegmentParameters, SegmentParameters<T>,
        TARN_PROP(head),
        TARN_PROP(temperature),
        TARN_PROP(fan),
        TARN_PROP(bedTemperature),
        TARN_PROP(chamberTemperature))

    // The reader of the reflection's walks, found by argument-dependent lookup.
    friend void fillPropertiesFromJson(ExtruderSegmentParameters& parameters, const nlohmann::json& json)
    {
        readStoredForm(parameters, json);
    }
};

} // namespace tarn::slicer
