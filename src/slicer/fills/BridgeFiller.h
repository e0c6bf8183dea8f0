#pragma once

#include "slicer/fills/FillerBase.h"

namespace tarn::slicer {

// Lines at the angle (of 32 tested) at which most test lines start and end on the platform, the
// layer's "BridgePlatform" polygon.
template <typename T>
class BridgeFiller : public FillerBase<T> {
public:
    using FillerBase<T>::fill;
    void fill(FillPolygon2D<T>& polygon, int layer, T height) override;

    // The rotation for the generator on the polygon at the sampling density.
    T bestAngle(AreaFillerBase<T>& filler, const FillPolygon2D<T>& polygon, T density);

    // Not owned: the platform belongs to the layer, which outlives the filler. Null: none.
    const Polygon2D<T>* mPlatform = nullptr;

private:
    T fitness(const DynamicArray<Path2D<T>*>& paths) const;
};

extern template class BridgeFiller<float>;

} // namespace tarn::slicer
