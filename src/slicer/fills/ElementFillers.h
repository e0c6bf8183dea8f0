#pragma once

#include "core/DynamicArray.h"
#include "slicer/fills/AreaFillerBase.h"

namespace tarn::slicer {

// Places element paths column by column over the box (an element climbs one unit and drifts
// sideways by mDrift: 2 right, 3 straight up, 4 left) and merges the paths whose ends touch.
template <typename T>
class ZigZagAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const override;
    virtual void updateBaseDensity(T baseDensity) = 0;
    // A new path of count elements starting at start (owned by the caller).
    virtual Path2D<T>* generatePath(int count, const glm::vec<2, T>& start, const int& layer,
                                    const T& stepHeight) const = 0;

    T mElementOffset = T(0);
    T mElementWidth = T(1);
    int mDrift = 3;
};

// An element made of straight segments given by turn, length and relative width.
template <typename T>
class SegmentsAreaFiller : public ZigZagAreaFiller<T> {
public:
    template <typename U>
    struct Segment {
        U turn;
        U length;
        U widthFactor;
    };
    void updateBaseDensity(T baseDensity) override;
    Path2D<T>* generatePath(int count, const glm::vec<2, T>& start, const int& layer,
                            const T& stepHeight) const override;

    DynamicArray<Segment<T>> mSegments;
};

// S-shaped double arcs whose radii swell and shrink with the height.
template <typename T>
class SphericalAreaFiller : public ZigZagAreaFiller<T> {
public:
    void updateBaseDensity(T) override {}
    Path2D<T>* generatePath(int count, const glm::vec<2, T>& start, const int& layer,
                            const T& stepHeight) const override;

    int mArcPoints = 4;
    T mMinRadius = T(0.01);
    T mPeriod = T(10);
    T mPhase = T(0);
};

extern template class ZigZagAreaFiller<float>;
extern template class SegmentsAreaFiller<float>;
extern template class SphericalAreaFiller<float>;

} // namespace tarn::slicer
