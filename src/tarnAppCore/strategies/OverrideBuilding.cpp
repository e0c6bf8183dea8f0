/*
 * Computes the height condition for the layers nearest the bed.
 */
#include "tarnAppCore/strategies/OverrideBuilding.h"

#include <algorithm>

namespace tarn::app::overrideBuilding {

slicer::LayerEventRangeCondition<float> lowestLayers(const slicer::SlicerParameters<float>& base)
{
    const float top = 3.0f * base.faceSlicerParams.baseLayerThickness;
    // A negative thickness makes top negative; min and max keep the bounds in order.
    const slicer::HeightRange<float> range(std::min(0.0f, top), std::max(0.0f, top));
    return slicer::LayerEventRangeCondition<float>(range, slicer::HeightRange<float>::Partial);
}

} // namespace tarn::app::overrideBuilding
