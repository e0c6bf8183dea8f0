#include "slicer/contours/OffsetContourOperator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "geometry/Offseter.h"
#include "geometry/SimpleOffseter.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/PrivatePolygon.h"
#include "slicer/contours/WallFitting.h"

namespace tarn::slicer {

namespace {

template <typename T>
Contour<T> takeLastOperand(ContourEvaluator<T>& evaluator)
{
    Contour<T> last = evaluator.operands().back();
    evaluator.operands().pop_back();
    return last;
}

// Takes the last operand as the working contour, recorded as generation 0 when `record` is set.
// With nothing to offset (no width, no loops, no polygon) the operand goes back unchanged and the
// result is false; a negative loop count consumes it. Otherwise the working contour gets a private copy of its polygon: offsetters add
// their working properties and lane records to their input, and the first ring is built from it,
// while the layer tree and other evaluators may be reading the polygon the operand came with. What
// was recorded keeps sharing that polygon.
template <typename T>
bool startLoops(ContourEvaluator<T>& evaluator, T ew, int loops, bool record, Contour<T>& working)
{
    working = takeLastOperand(evaluator);
    if (record)
        evaluator.addResultContour(working, T(0));
    if (ew == T(0) || loops == 0 || !working.polygon) {
        evaluator.operands().push_back(working);
        return false;
    }
    if (loops < 0)
        return false; // consumed
    working.polygon = privatePolygonCopy(*working.polygon);
    return true;
}

// The working contour with the polygon of the loop (null when the offsetter gave none).
template <typename T>
Contour<T> loopContour(const Contour<T>& previous, Polygon2D<T>* polygon)
{
    Contour<T> loop = previous;
    loop.polygon.reset(polygon);
    return loop;
}

// The box of every outline of the tree (the paths keep theirs up to date).
template <typename T>
AABBox2T<T> outlineBox(const Polygon2D<T>& polygon)
{
    AABBox2T<T> box;
    if (!polygon.contour.empty())
        box.extend(polygon.contour.boundingBox());
    for (const Polygon2D<T>* child : polygon.children)
        box.extend(outlineBox(*child));
    return box;
}

// The loops an offset operator made. Their paths carry the offsetter's working properties (offset
// caches, lane-changer caches, parent handles: about seven times the points' own size), which only
// the offset of the next loop and its lane records read; once the operator has made its last loop
// the loops keep their points alone, before anyone else sees them (an offsetter given one later
// computes what it needs afresh).
template <typename T>
class MadeLoops {
public:
    MadeLoops() = default;
    MadeLoops(const MadeLoops&) = delete;
    MadeLoops& operator=(const MadeLoops&) = delete;
    ~MadeLoops()
    {
        for (const std::shared_ptr<Polygon2D<T>>& loop : mLoops) {
            loop->forAllContours([](Path2D<T>& path) {
                path.releaseProperties(PathPropType::OffsetCache | PathPropType::LaneChangerCache | PathPropType::Parent);
            });
        }
    }
    void add(const std::shared_ptr<Polygon2D<T>>& loop)
    {
        if (loop)
            mLoops.push_back(loop);
    }

private:
    std::vector<std::shared_ptr<Polygon2D<T>>> mLoops;
};

} // namespace

template <typename T>
void OffsetContourOperator<T>::apply(ContourEvaluator<T>& evaluator) const
{
    if (!TARN_ASSERT_TEXT(!evaluator.operands().empty(), "!evaluator.operands.empty()", ""))
        return;
    const bool areaOffset = !areaType.empty();
    // Offset distances and widths must stay finite whatever the stored settings say.
    const bool usable = std::isfinite(ew)
        && (!areaOffset
            || (std::isfinite(minEw) && density > T(0) && std::isfinite(ew * T(0.5) / density)
                && std::isfinite(minEw * T(0.5) / density)));
    if (!usable) {
        log::error("Offset of the {} contour skipped: width {}, minimum width {} and density {} give no finite "
                   "offset; the contour stays as it was",
                   areaOffset ? areaType : std::string("simple offset"), ew, minEw, density);
        return;
    }
    int loops = loopCount;
    if (!TARN_ASSERT(loops <= maxLoops, "Too many offset loops, using the maximum"))
        loops = maxLoops;
    // Inward loops end where the outline is used up: no more of them than fit across its box.
    const Contour<T>& last = evaluator.operands().back();
    if (ew > T(0) && loops > 1 && last.polygon) {
        const AABBox2T<T> box = outlineBox(*last.polygon);
        const double across = std::max(0.0, std::max(double(box.max.x) - box.min.x, double(box.max.y) - box.min.y));
        const double step = areaOffset ? double(ew) / double(density) : double(ew);
        if (std::isfinite(across) && step > 0.0)
            loops = static_cast<int>(std::min(double(loops), std::floor(across / (2.0 * step)) + 2.0));
    }
    if (areaOffset)
        applyAreaOffset(evaluator, loops);
    else
        applySimpleOffset(evaluator, loops);
}

template <typename T>
void OffsetContourOperator<T>::applySimpleOffset(ContourEvaluator<T>& evaluator, int loops) const
{
    OffseterBase<T> settings;
    settings.joinType = 3;
    settings.sharpCornerAngle = T(1.5707964);
    settings.miterLimitAngle = T(0.62831855);
    settings.offset = ew;
    SimpleOffseter<T> offseter(settings, nullptr);

    Contour<T> working;
    if (!startLoops(evaluator, ew, loops, storeResult, working))
        return;
    MadeLoops<T> made;
    for (int i = 1; i <= loops; ++i) {
        Polygon2D<T>* input = working.polygon.get();
        offseter.mOriginalPoly = input;
        {
            std::lock_guard lock(input->polyMutex);
            offseter.Offset();
        }
        working = loopContour(working, offseter.TakeResultPoly());
        made.add(working.polygon);
        if (storeResult)
            evaluator.addResultContour(working, static_cast<T>(i) * ew);
        if ((!working.polygon && i < loops) || (!storeResult && i == loops)) {
            evaluator.operands().push_back(working);
            return;
        }
    }
}

template <typename T>
void OffsetContourOperator<T>::applyAreaOffset(ContourEvaluator<T>& evaluator, int loops) const
{
    Offseter<T> offseter(ew * T(0.5) / density, ewSteps, minEw * T(0.5) / density);
    // Inward loops of one width are fitted to the wall they lie in (see fitLoopsToWall): the
    // smallest strip worth a line of its own is half the minimum width, or a quarter of the width
    // when the minimum width is smaller than half of it.
    const bool fitToWall = ew > T(0) && offseter.mOffsets.size() == 1;
    const T halfWidth = ew * T(0.5) / density;
    const T minGap = std::max(minEw, ew * T(0.5)) * T(0.5) / density;

    Contour<T> working;
    if (!startLoops(evaluator, ew, loops, true, working))
        return;
    MadeLoops<T> made;
    for (int i = 1; i <= loops; ++i) {
        offseter.clear();
        // Offset() holds the input's polyMutex while it runs.
        offseter.mOriginalPoly = working.polygon.get();
        offseter.Offset();
        Contour<T> loop = loopContour(working, offseter.TakeResultPoly());
        made.add(loop.polygon);
        const T generation = static_cast<T>(i) * ew;
        evaluator.addResultContour(loop, generation);

        DynamicArray<Path2D<T>*> paths = offseter.TakeToolPaths();
        if (fitToWall)
            fitLoopsToWall(*working.polygon, paths, halfWidth, minGap);
        for (Path2D<T>* path : paths) {
            const int points = static_cast<int>(path->size());
            if (path->hasProperty(PathPropType::Width)) {
                for (int p = 0; p < points; ++p)
                    path->width(p) *= density;
            }
            path->requestProperties(PathPropType::SegmentWidth);
            path->calculateSegmentWidths();
        }
        if (ew > T(0))
            evaluator.addImplicitArea(working, loop, std::move(paths), areaType, generation);
        else
            evaluator.addImplicitArea(loop, working, std::move(paths), areaType, generation);

        working = loop;
        if (!working.polygon) {
            if (i < loops)
                evaluator.operands().push_back(working);
            return;
        }
    }
}

template class OffsetContourOperator<float>;

} // namespace tarn::slicer
