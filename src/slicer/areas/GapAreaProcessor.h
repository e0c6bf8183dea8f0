#pragma once

#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/parameters/AreaProcessor.h"
#include "slicer/parameters/ExtruderParameters.h"

namespace tarn::slicer {

template <typename T>
class Path2D;

// Opens every closed path at its first point (clockwise, non-negative area) and cuts gapDistance
// mm off its end, its start or half off each, so that a loop leaves a gap at its seam.
template <typename T>
class GapAreaProcessor : public AreaProcessor<T> {
public:
    enum class GapPosition : int {
        Backward = 0,
        Center = 1,
        Forward = 2,
    };
    TARN_ENUM_NAMES_IN_CLASS(GapPosition,
        {GapPosition::Backward, "Backward"},
        {GapPosition::Center, "Center"},
        {GapPosition::Forward, "Forward"})

    GapAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::AfterPathFinding) {}

    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new GapAreaProcessor(*this); }

    // Cuts the gap into one path; a path not longer than the gap (1.5 gaps when centred) is
    // emptied.
    void createGap(Path2D<T>& path) const;

    T gapDistance = T(0.2);
    GapPosition gapPosition = GapPosition::Backward;
    bool onlyClosed = true;

    TARN_PROPERTIES_WITH_BASE(GapAreaProcessor, AreaProcessor<T>,
        TARN_PROP(gapDistance),
        TARN_PROP(gapPosition),
        TARN_PROP(onlyClosed))
};

// After the gap, retraces the beginning of the path (as it was before the gap) for wipeLength mm
// at the wipe width; a width of 0 makes the wipe a dry move.
template <typename T>
class WipeAreaProcessor : public GapAreaProcessor<T> {
public:
    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new WipeAreaProcessor(*this); }

    // Appends the wipe built from uncut (the path before its gap) to path.
    void createWipe(Path2D<T>& path, const Path2D<T>& uncut) const;

    SegmentParameters<T> wipeParameters; // speed 60, ew 0.4
    T wipeLength = T(2.0);

    TARN_PROPERTIES_WITH_BASE(WipeAreaProcessor, GapAreaProcessor<T>,
        TARN_PROP(wipeParameters),
        TARN_PROP(wipeLength))
};

extern template class GapAreaProcessor<float>;
extern template class WipeAreaProcessor<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::GapAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::WipeAreaProcessor<float>)
