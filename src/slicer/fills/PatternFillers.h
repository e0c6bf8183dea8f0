#pragma once

#include "slicer/fills/AreaFillerBase.h"

namespace tarn::slicer {

// Vertical lines at every integer x of the box, alternating in direction (a serpentine).
template <typename T>
class LineAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const override;
};

// Lines of slope 1 through the integer values of x - y (1/sqrt 2 apart), alternating.
template <typename T>
class DiagonalAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const override;
};

// Lines across the shorter side of the box.
template <typename T>
class SmartParallelAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const override;
};

// Solved gyroid curves: rows half a unit apart alternating between the even and the odd curve,
// running along x or y depending on the height.
template <typename T>
class GyroidAreaFiller : public AreaFillerBase<T> {
public:
    using typename AreaFillerBase<T>::Paths;
    using typename AreaFillerBase<T>::Box;
    Paths fillBB(const Box& box, const int& layer, const T& stepHeight) const override;
};

extern template class LineAreaFiller<float>;
extern template class DiagonalAreaFiller<float>;
extern template class SmartParallelAreaFiller<float>;
extern template class GyroidAreaFiller<float>;

} // namespace tarn::slicer
