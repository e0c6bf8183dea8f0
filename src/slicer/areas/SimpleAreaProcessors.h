#pragma once

#include <limits>

#include <glm/vec2.hpp>

#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/parameters/AreaProcessor.h"

namespace tarn::slicer {

// Gives every point of a path a height rising evenly with the distance travelled, from the
// bottom of the area's height range at the first point to its top at the last; closed loops are
// opened at their first point first.
template <typename T>
class HelicalAreaProcessor : public AreaProcessor<T> {
public:
    HelicalAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::AfterPathFinding) {}
    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new HelicalAreaProcessor(*this); }

    // The property list names the base's timing a second time under the same name.
    TARN_PROPERTIES_WITH_BASE(HelicalAreaProcessor, AreaProcessor<T>,
        TARN_PROP_NAMED("timing", timing))
};

// Keeps the stretch of the polygon's run of paths between a front and a back length (mm along
// the run). With areaTypeScope the running positions carry over from call to call, so that the
// stretch spans several polygons; the live parameter set restores the configured object on every
// change event.
template <typename T>
class CutAreaProcessor : public AreaProcessor<T> {
public:
    CutAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::BeforePathFinding) {}
    using AreaProcessor<T>::processArea;
    // Const like every processor's, but moves the running positions on.
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new CutAreaProcessor(*this); }
    bool readsEarlierCalls() const override { return areaTypeScope; }

    T frontCutPosition = T(0);
    T backCutPosition = T(3.4028235e38);
    bool areaTypeScope = true;
    mutable T actFrontCutPosition = T(0);
    mutable T actBackCutPosition = T(3.4028235e38);

    TARN_PROPERTIES_WITH_BASE(CutAreaProcessor, AreaProcessor<T>,
        TARN_PROP(areaTypeScope),
        TARN_PROP(actFrontCutPosition),
        TARN_PROP(actBackCutPosition),
        TARN_PROP(frontCutPosition),
        TARN_PROP(backCutPosition))
};

// Evens out the segment lengths of paths (or, timed OnContours, of the polygon's contours):
// splits long segments, with smoothing merges short ones, and empties paths shorter than
// minimumPathLength; emptied paths are removed from the area.
template <typename T>
class ConditionerAreaProcessor : public AreaProcessor<T> {
public:
    ConditionerAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::AfterPathFinding) {}
    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new ConditionerAreaProcessor(*this); }

    T minSegmentLength = T(0);
    T maxSegmentLength = T(0);
    T pathSmoothing = T(0);
    T minimumPathLength = T(0);

    TARN_PROPERTIES_WITH_BASE(ConditionerAreaProcessor, AreaProcessor<T>,
        TARN_PROP(minSegmentLength),
        TARN_PROP(maxSegmentLength),
        TARN_PROP(pathSmoothing),
        TARN_PROP(minimumPathLength))
};

// Rotates every closed path so that it starts at the point with the best score of weighted
// criteria (corner angle, facing, extremum, nearness along the loop to a seed point and to the
// previous start point, randomness).
template <typename T>
class EntryAreaProcessor : public AreaProcessor<T> {
public:
    EntryAreaProcessor() : AreaProcessor<T>(AreaProcessor<T>::ProcessorTiming::BeforePathFinding) {}
    using AreaProcessor<T>::processArea;
    void processArea(Area<T>& area, Polygon2D<T>& polygon) const override;
    AreaProcessor<T>* clone() const override { return new EntryAreaProcessor(*this); }
    // The previous start is weighed only with a weight for it.
    bool readsEarlierCalls() const override { return prevWeight != T(0); }

    // The start point chosen last by an entry processor of the running slice; (NaN, NaN) for none.
    // It belongs to the slice: one per slicing thread (each slice runs its processor passes on
    // its own thread), reset by the slicing driver once per slice before its sequential pass.
    // The slot lives in the processor's own source file, so every caller reaches the same one.
    static glm::vec<2, T>& prevPos();
    static void resetPrevPos();

    T destAngle = T(6.2831855);
    T destAngleWeight = T(0.8);
    T blockAngle = T(3.1415927);
    T blockAngleWeight = T(1.0);
    T facingDir = T(0);
    T facingWeight = T(0);
    T extremaDir = T(1.5707964);
    T extremaWeight = T(0.05);
    glm::vec<2, T> seedPos{T(0), T(0)};
    T seedDistance = T(0);
    T seedWeight = T(0);
    T prevDistance = T(0);
    T prevWeight = T(0);
    T randomWeight = T(0);
    T offset = T(0);

    TARN_PROPERTIES_WITH_BASE(EntryAreaProcessor, AreaProcessor<T>,
        TARN_PROP(destAngle),
        TARN_PROP(destAngleWeight),
        TARN_PROP(blockAngle),
        TARN_PROP(blockAngleWeight),
        TARN_PROP(facingDir),
        TARN_PROP(facingWeight),
        TARN_PROP(extremaDir),
        TARN_PROP(extremaWeight),
        TARN_PROP(seedPos),
        TARN_PROP(seedDistance),
        TARN_PROP(seedWeight),
        TARN_PROP(prevDistance),
        TARN_PROP(prevWeight),
        TARN_PROP(randomWeight),
        TARN_PROP(offset))
};

extern template class HelicalAreaProcessor<float>;
extern template class CutAreaProcessor<float>;
extern template class ConditionerAreaProcessor<float>;
extern template class EntryAreaProcessor<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::HelicalAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::CutAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::ConditionerAreaProcessor<float>)
TARN_EXTERN_REFLECTION(tarn::slicer::EntryAreaProcessor<float>)
