#pragma once

#include "reflection/Property.h"

namespace tarn::slicer {

// A heater described by two numbers; held by the extruder and by the bed.
template <typename T>
struct HeatedElement {
    T roomTemperatureHeatingSpeed = T(0.1);
    T balanceTemperature = T(100);

    TARN_PROPERTIES(HeatedElement,
        TARN_PROP(roomTemperatureHeatingSpeed),
        TARN_PROP(balanceTemperature))
};

} // namespace tarn::slicer
