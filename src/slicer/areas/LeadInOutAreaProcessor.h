#pragma once

#include "slicer/areas/GapAreaProcessor.h"

namespace tarn::slicer {

// Gives each path a short entry move before its first point and an exit move after its last
// point, placed from the geometry at the seam; a lead-out cut to 80 % of its length or less gives
// way to the inherited wipe. Angles in radians, lengths in mm.
template <typename T>
class LeadInOutAreaProcessor : public WipeAreaProcessor<T> {
public:
    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new LeadInOutAreaProcessor(*this); }

    SegmentParameters<T> leadInParameters;
    T leadInAngle = T(0.2617994);
    T leadInLength = T(1.0);
    SegmentParameters<T> leadOutParameters;
    T leadOutAngle = T(0.2617994);
    T leadOutLength = T(1.0);

    TARN_PROPERTIES_WITH_BASE(LeadInOutAreaProcessor, WipeAreaProcessor<T>,
        TARN_PROP(leadInParameters),
        TARN_PROP(leadInAngle),
        TARN_PROP(leadInLength),
        TARN_PROP(leadOutParameters),
        TARN_PROP(leadOutAngle),
        TARN_PROP(leadOutLength))

private:
    void processPath(Path2D<T>& path) const;
};

extern template class LeadInOutAreaProcessor<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::LeadInOutAreaProcessor<float>)
