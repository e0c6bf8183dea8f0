#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"

namespace tarn::slicer {

// Removes the points of a path that contribute little to its shape, judged by a weight of the
// point and its two kept neighbours. Removal runs in iterations whose thresholds rise from just
// above the smallest weight to the final threshold, so that the least important points go first
// and a removal changes its neighbours' weights before they are judged.
template <typename T>
class PathSimplifierBase {
public:
    using Vec2 = glm::vec<2, T>;

    virtual ~PathSimplifierBase() = default;

    virtual void onBeginIteration(int) {}
    virtual void onEndIteration(int) {}
    // The weight of cur between its kept neighbours; 0 marks the point as gone.
    virtual T calculateWeight(const Vec2& prev, const Vec2& cur, const Vec2& next) = 0;
    // Removes mCur when its weight is below the threshold.
    virtual void evaluate(int iteration, T threshold);

    // The simplified path as a new path; the input is not changed.
    Path2D<T> simplifyPath(Path2D<T>& path, bool trackArea);
    void removeCurrentSegment();

    // Set by the caller: the last iteration's threshold and the number of removing iterations.
    T mThreshold = 0;
    std::uint8_t mIterations = 0;
    bool mTrackArea = false;
    // Per point: -1 not computed yet, 0 removed, otherwise the weight.
    std::vector<T> mWeights;
    // The path being simplified; not owned, alive for the call.
    Path2D<T>* mPath = nullptr;
    std::size_t mPrev = 0;
    std::size_t mCur = 0;
    std::size_t mNext = 0;
    std::size_t mRemovedCount = 0;
    T mRemovedRatio = 0;
    T mSignedAreaSum = 0;
    T mAbsAreaSum = 0;
    T mRelativeSignedArea = 0;
    T mRelativeAbsArea = 0;

private:
    // The first index from `from` on (wrapping when asked) whose weight is not 0, or the point
    // count when there is none.
    std::size_t nextKept(std::size_t from) const;
    void judge(int iteration, std::vector<T>& thresholds);
};

// Weight: twice the area of the triangle of the point and its neighbours.
template <typename T>
class AreaPathSimplifier : public PathSimplifierBase<T> {
public:
    T calculateWeight(const glm::vec<2, T>& prev, const glm::vec<2, T>& cur, const glm::vec<2, T>& next) override;
};

// Weight: the smaller of twice the triangle area and the sine of the corner angle, small both for
// nearly straight points and for spikes.
template <typename T>
class AreaAnglePathSimplifier : public PathSimplifierBase<T> {
public:
    T calculateWeight(const glm::vec<2, T>& prev, const glm::vec<2, T>& cur, const glm::vec<2, T>& next) override;
};

extern template class PathSimplifierBase<float>;
extern template class AreaPathSimplifier<float>;
extern template class AreaAnglePathSimplifier<float>;

} // namespace tarn::slicer
