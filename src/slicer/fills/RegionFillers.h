#pragma once

#include "slicer/fills/AreaFillerBase.h"
#include "slicer/parameters/FillParameters.h"

namespace tarn::slicer {

template <typename T>
class Polygon2D;

// Concentric loops width / density apart, the first half that inside the boundary; which contours
// get loops follows the inclusion behaviour (0 all, 1 outer contours, 2 holes and outer contours
// without holes).
template <typename T>
class ConcentricAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    ConcentricAreaFiller() { this->mBoundingBoxFiller = false; }
    Paths fillPoly(const FillPolygon2D<T>& polygon, const T& density, const T& width) const override;

    int mInclusionBehavior = 0;
    T mMinOffsetFactor = T(0.5);
    int mOffsetStepCount = 0;

protected:
    // One inset pass of the region by `step`: appends its loops (point widths times widthFactor)
    // and returns the remaining region (owned by the caller; null when nothing remains).
    Polygon2D<T>* insetPass(Polygon2D<T>& region, T step, T widthFactor, Paths& out) const;
};

// Eats a thin region away loop by loop and fills a compact one with lines at 45 degrees.
template <typename T>
class SmartAreaFiller : public ConcentricAreaFiller<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    Paths fill(const FillPolygon2D<T>& polygon, const int& layer, const T& height, const T& density,
               const T& width) const override;

    T mThinRatio = T(0.025);
    FillParameters<T> mFillParameters;
};

// The loops of the region inset by half a width, joined at their closest points through gaps
// into one closed path.
template <typename T>
class MeanderAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    MeanderAreaFiller() { this->mBoundingBoxFiller = false; }
    Paths fillPoly(const FillPolygon2D<T>& polygon, const T& density, const T& width) const override;
};

// The working region of the polygon fillers: an empty non-contour root holding a copy of the
// polygon and its nested polygons (owned by the caller).
template <typename T>
Polygon2D<T>* workingRegion(const Polygon2D<T>& polygon);
// The region's area as the polygon fillers measure it (own contour negated when not a contour,
// plus the contour areas of its direct children).
template <typename T>
T regionArea(const Polygon2D<T>& region);

extern template class ConcentricAreaFiller<float>;
extern template class SmartAreaFiller<float>;
extern template class MeanderAreaFiller<float>;

} // namespace tarn::slicer
