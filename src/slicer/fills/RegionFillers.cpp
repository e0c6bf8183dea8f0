/*
 * Fills a polygon by working inwards from its outline instead of laying a pattern over its box.
 * The concentric and smart fillers copy the polygon into a working region and replace that region
 * with what an inset pass leaves, until nothing remains or the smart filler finds the rest compact
 * enough for straight lines. The meander filler insets once and then merges the loops pair by
 * pair. Paths are passed on as raw pointers, so each loop taken from an offseter ends up in the
 * returned list or is deleted.
 */
#include "slicer/fills/RegionFillers.h"

#include <cmath>
#include <limits>
#include <memory>

#include "geometry/Offseter.h"
#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"
#include "slicer/areas/GapAreaProcessor.h"
#include "slicer/fills/FillPolygon2D.h"
#include "slicer/fills/FillerBase.h"
#include "slicer/fills/PatternFillers.h"

namespace tarn::slicer {

// The passes work on this copy, so the caller's polygon stays as it was. Clearing the parent first
// leaves the copy without a link up into the tree it came from.
template <typename T>
Polygon2D<T>* workingRegion(const Polygon2D<T>& polygon)
{
    auto* root = new Polygon2D<T>();
    root->isContour = false;
    Polygon2D<T>* copy = polygon.clone();
    copy->parent = nullptr;
    root->attach(copy);
    return root;
}

// Nested levels below the direct children are not counted: an outline of area 100 that holds its
// own hole still measures 100.
template <typename T>
T regionArea(const Polygon2D<T>& region)
{
    double own = region.contour.area();
    float total = static_cast<float>(region.isContour ? own : -own);
    for (const Polygon2D<T>* child : region.children)
        total = static_cast<float>(double(total) + child->contour.area());
    return total;
}

namespace {

// More passes than this cannot be needed for the region (each insets by at least `step`); the
// bound keeps a degenerate offset from looping for ever.
template <typename T>
int passBound(const Polygon2D<T>& region, T step)
{
    const AABBox2T<T> box = region.BoundingBox();
    const double extent = std::max(double(box.max.x - box.min.x), double(box.max.y - box.min.y));
    if (!std::isfinite(extent) || !(step > T(0)))
        return 0;
    return static_cast<int>(std::min(1.0e5, extent / double(step) + 2.0));
}

} // namespace

// The offseter points into region, so region must live until this returns. The callers' reset
// keeps to that: it frees the old region after the new one has been handed back.
template <typename T>
Polygon2D<T>* ConcentricAreaFiller<T>::insetPass(Polygon2D<T>& region, T step, T widthFactor, Paths& out) const
{
    Offseter<T> offseter(step, mOffsetStepCount, mMinOffsetFactor * step);
    offseter.mMode = mInclusionBehavior;
    offseter.mOriginalPoly = &region;
    offseter.Offset();
    for (Path2D<T>* loop : offseter.TakeToolPaths()) {
        if (loop->hasProperty(PathPropType::Width))
            for (int i = 0; i < static_cast<int>(loop->size()); ++i)
                loop->width(i) *= widthFactor;
        out.push_back(loop);
    }
    return offseter.TakeResultPoly();
}

template <typename T>
typename ConcentricAreaFiller<T>::Paths ConcentricAreaFiller<T>::fillPoly(const FillPolygon2D<T>& polygon,
                                                                         const T& density, const T& width) const
{
    Paths out;
    if (!(density > T(0)) || !(width > T(0)) || !std::isfinite(density) || !std::isfinite(width))
        return out;
    // With width 0.4 and density 0.5 the step is 0.4; twice the step is 0.8, and the width factor
    // 0.5 passed below turns 0.8 back into 0.4.
    const T step = width * T(0.5) / density;
    std::unique_ptr<Polygon2D<T>> region(workingRegion<T>(polygon));
    const int bound = passBound(*region, step);
    for (int pass = 0; pass < bound && region && regionArea(*region) > T(0); ++pass)
        region.reset(insetPass(*region, step, density, out));
    return out;
}

// Overrides fill rather than fillPoly because the line filler at the end needs the layer and
// height. Each round judges the region afresh, so one that starts thin can turn compact after some
// loops.
template <typename T>
typename SmartAreaFiller<T>::Paths SmartAreaFiller<T>::fill(const FillPolygon2D<T>& polygon, const int& layer,
                                                           const T& height, const T& density,
                                                           const T& width) const
{
    Paths out;
    const T k = this->mDensityFactor;
    if (!(density > T(0)) || !(width > T(0)) || !std::isfinite(density) || !std::isfinite(width) || !(k > T(0)))
        return out;
    const T step = width * T(0.5) / density / k;
    std::unique_ptr<Polygon2D<T>> region(workingRegion<T>(polygon));
    const int bound = passBound(*region, step);
    for (int pass = 0; pass < bound && region; ++pass) {
        const T area = regionArea(*region);
        if (!(area > T(0)))
            break;
        const T perimeter = region->perimeter();
        // Area over squared perimeter does not depend on size. With the default ratio 0.025, area
        // 10 with perimeter 22 gives 0.021 and is thin; a square gives 0.0625 and is compact.
        if (this->mThinRatio > area / (perimeter * perimeter)) {
            region.reset(this->insetPass(*region, step, density / k, out));
            // A region that fell apart is filled piece by piece, each judged on its own.
            if (region && region->children.size() >= 2) {
                // The recursive call makes its own working copy of the piece. It is reached only
                // after an inset pass, so the pieces keep shrinking.
                for (const Polygon2D<T>* piece : region->children) {
                    const FillPolygon2D<T> pieceToFill(*piece, T(0));
                    for (Path2D<T>* path : this->fill(pieceToFill, layer, height, density, width))
                        out.push_back(path);
                }
                break;
            }
            continue;
        }
        // A compact region: lines at 45 degrees over all of what is left.
        FillerBase<T> lines;
        lines.mWidth = width;
        lines.mDensity = density / k;
        lines.mContourConnect = mFillParameters.contourConnect;
        // For width 0.4 the allowance is 0.2 with contour connection and about 0.086 without.
        const T allowance = mFillParameters.contourConnect ? width * T(0.5) : width * T(0.2146018);
        lines.mOuterOffset = allowance;
        lines.mInnerOffset = allowance;
        // A plain pointer to the region, which is declared further out and so outlives lines.
        // Polygon, offsets and generator must all be set before lines.fill, and the paths are
        // fetched after it.
        lines.mPolygon = region.get();
        auto* generator = new LineAreaFiller<T>();
        generator->mTransform.mRotation = mFillParameters.baseRotation + T(0.7853982);
        generator->mTransform.mRotationStep = T(1.5707964);
        generator->mTransform.mOffset = mFillParameters.baseOffset;
        lines.addAreaFiller(generator);
        lines.fill(layer, height);
        // Polygon fillers' paths carry absolute widths, as these do.
        for (Path2D<T>* path : lines.createExtrusionPaths())
            out.push_back(path);
        break;
    }
    return out;
}

// Density has no effect here. A region that yields no loop or a single one is returned as it is,
// without a gap; three loops take two rounds to become one path.
template <typename T>
typename MeanderAreaFiller<T>::Paths MeanderAreaFiller<T>::fillPoly(const FillPolygon2D<T>& polygon, const T&,
                                                                   const T& width) const
{
    Paths result;
    if (!(width > T(0)) || !std::isfinite(width))
        return result;
    {
        // The region is needed just for this offset; the loops are taken out before the block
        // frees it.
        std::unique_ptr<Polygon2D<T>> region(workingRegion<T>(polygon));
        Offseter<T> offseter(width * T(0.5), 0, T(0.1));
        offseter.mOriginalPoly = region.get();
        offseter.Offset();
        result = offseter.TakeToolPaths();
    }
    GapAreaProcessor<T> gap;
    gap.gapDistance = width;
    while (result.size() >= 2) {
        T best = std::numeric_limits<T>::max();
        // These defaults still name a valid pair if no distance compares smaller, so each round
        // removes one loop and the search ends.
        std::size_t a = 0, b = 1;
        int ia = 0, ib = 0;
        for (std::size_t p = 0; p < result.size(); ++p)
            for (std::size_t q = p + 1; q < result.size(); ++q)
                for (int i = 0; i < static_cast<int>(result[p]->size()); ++i)
                    for (int k = 0; k < static_cast<int>(result[q]->size()); ++k) {
                        // Compares points with points, not with the segments between them, and
                        // leaves the distance squared since only the order matters. Because q
                        // starts after p, a is less than b.
                        const glm::vec<2, T> d = result[p]->pos(i) - result[q]->pos(k);
                        const T distance = d.x * d.x + d.y * d.y;
                        if (distance < best) {
                            best = distance;
                            a = p;
                            b = q;
                            ia = i;
                            ib = k;
                        }
                    }
        Path2D<T>& A = *result[a];
        Path2D<T>& B = *result[b];
        // The order matters: both loops are first turned to their closest points, so that the gaps
        // and the join are made there.
        A.rotateTo(static_cast<unsigned long>(ia));
        B.rotateTo(static_cast<unsigned long>(ib));
        using Position = typename GapAreaProcessor<T>::GapPosition;
        // The gap side follows the loop's own winding, read from the sign of its area, as outlines
        // and holes may run opposite ways.
        gap.gapPosition = A.area() > 0.0 ? Position::Forward : Position::Backward;
        gap.createGap(A);
        gap.gapPosition = B.area() > 0.0 ? Position::Forward : Position::Backward;
        gap.createGap(B);
        A.appendBack(B);
        A.close();
        // B's points are already in A, so B can go. Erasing b leaves index a valid because a is
        // smaller.
        delete result[b];
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(b));
    }
    return result;
}

template Polygon2D<float>* workingRegion(const Polygon2D<float>&);
template float regionArea(const Polygon2D<float>&);
template class ConcentricAreaFiller<float>;
template class SmartAreaFiller<float>;
template class MeanderAreaFiller<float>;

} // namespace tarn::slicer
