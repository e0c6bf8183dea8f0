#pragma once

#include "reflection/Property.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/FillParameters.h"
#include "slicer/parameters/MidTraveled.h"

namespace tarn::slicer {

// What applies to each generation of an area: the generation level's ordering and travel
// settings, the fill pattern, and the processors that rework the generation's paths. The processor
// list owns its processors: copies clone them, and replacing or dropping one deletes it.
template <typename T>
struct AreaGenerationParameters : MidTraveled<T> {
    FillParameters<T> fill;
    // Subscripted by the processor's type tag in paths: processors[GapAreaProcessor].gapDistance.
    TypeKeyedList<AreaProcessor<T>> processors;

    TARN_PROPERTIES_WITH_BASE(AreaGenerationParameters, MidTraveled<T>,
        TARN_PROP(fill),
        TARN_PROP(processors))
};

} // namespace tarn::slicer
