#pragma once

#include "mesh/AABBox3.h"
#include "reflection/Property.h"

// The 3D box as a reflected value: "min" and "max", each a 3-float vector, in this order.
TARN_PROPERTIES_OF(tarn::AABBox3T<float>,
    ::tarn::makeProperty("min", &tarn::AABBox3T<float>::min),
    ::tarn::makeProperty("max", &tarn::AABBox3T<float>::max))
