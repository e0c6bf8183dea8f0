/*
 * Weighs the points of a path against their nearest kept neighbours and copies the survivors into
 * a new path. simplifyPath moves three indices along the path, judge fills in missing weights, and
 * evaluate decides whether the current point goes. The weights carry the state from pass to pass,
 * so a removal in one place shows up when its neighbours are next judged. The subclasses supply
 * only the weight formula. Indices, weights and sums live in members, so one object handles one
 * path at a time.
 */
#include "geometry/PathSimplifier.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tarn::slicer {

namespace {

template <typename T>
T simplifierCross(const glm::vec<2, T>& u, const glm::vec<2, T>& v)
{
    return u.x * v.y - u.y * v.x;
}

} // namespace

// Returning the point count doubles as the end mark that simplifyPath tests in its loop and early
// exits.
template <typename T>
std::size_t PathSimplifierBase<T>::nextKept(std::size_t from) const
{
    const std::size_t n = mWeights.size();
    for (std::size_t i = from; i < n; ++i)
        if (mWeights[i] != 0)
            return i;
    return n;
}

template <typename T>
void PathSimplifierBase<T>::evaluate(int, T threshold)
{
    // The comparison is strict: a point whose weight equals the threshold stays.
    if (threshold > mWeights[mCur])
        removeCurrentSegment();
}

template <typename T>
void PathSimplifierBase<T>::removeCurrentSegment()
{
    // Both neighbours' triangles included the point that goes, so -1 has them weighed anew. It
    // also differs from 0, so a neighbour that is not judged again still reaches the result.
    mWeights[mPrev] = -1;
    mWeights[mCur] = 0;
    mWeights[mNext] = -1;
    ++mRemovedCount;
    if (mTrackArea) {
        const Vec2 c = mPath->pos(static_cast<int>(mCur));
        // Twice the signed area of the triangle cut off: prev (-1,0), c (0,0) and next (0,1) give
        // -1. Cuts of opposite sign cancel in the signed sum but add up in the absolute one.
        const T cross = simplifierCross(mPath->pos(static_cast<int>(mPrev)) - c, mPath->pos(static_cast<int>(mNext)) - c);
        mSignedAreaSum += cross;
        mAbsAreaSum += std::abs(cross);
    }
}

// Weighs mCur when needed and, in iteration 0, lowers the first threshold to the smallest weight
// under it; later iterations remove by their threshold. A weight of exactly 0 means gone.
template <typename T>
void PathSimplifierBase<T>::judge(int iteration, std::vector<T>& thresholds)
{
    T& weight = mWeights[mCur];
    if (weight == -1)
        weight = calculateWeight(mPath->pos(static_cast<int>(mPrev)), mPath->pos(static_cast<int>(mCur)),
                                 mPath->pos(static_cast<int>(mNext)));
    if (weight == 0)
        return;
    if (iteration == 0) {
        if (weight > 0 && weight < thresholds[0])
            thresholds[0] = weight;
    } else {
        evaluate(iteration, thresholds[static_cast<std::size_t>(iteration)]);
    }
}

template <typename T>
Path2D<T> PathSimplifierBase<T>::simplifyPath(Path2D<T>& path, bool trackArea)
{
    mPath = &path;
    const std::size_t n = path.size();
    if (n < 4 || mIterations == 0)
        return Path2D<T>(path);
    mWeights.assign(n, T(-1));
    std::vector<T> thresholds(static_cast<std::size_t>(mIterations) + 1, mThreshold);
    mTrackArea = trackArea;
    mRemovedCount = 0;
    mRemovedRatio = 0;
    mSignedAreaSum = 0;
    mAbsAreaSum = 0;
    mRelativeSignedArea = 0;
    mRelativeAbsArea = 0;

    for (int iteration = 0; iteration <= mIterations; ++iteration) {
        onBeginIteration(iteration);
        std::size_t last = n;
        for (std::size_t i = n; i-- > 0;) {
            if (mWeights[i] != 0) {
                last = i;
                break;
            }
        }
        mPrev = last;
        mCur = nextKept(0);
        mNext = mCur < n ? nextKept(mCur + 1) : n;
        if (mPrev >= n || mCur >= n || mNext >= n)
            break;
        if (!path.closed()) {
            // The ends of an open path are never judged.
            mPrev = mCur;
            mCur = mNext;
            mNext = nextKept(mCur + 1);
            if (mNext >= n)
                break;
        }
        while (mNext < n) {
            judge(iteration, thresholds);
            // After a removal mPrev stays put, so the next point is measured from the last kept
            // one.
            if (mWeights[mCur] != 0)
                mPrev = mCur;
            mCur = mNext;
            mNext = nextKept(mCur + 1);
        }
        if (path.closed()) {
            // The loop ends with mCur on the last kept point; in a closed path its successor is
            // the first kept one.
            mNext = nextKept(0);
            if (mNext >= n || mNext == mCur)
                break;
            judge(iteration, thresholds);
        }
        if (iteration == 0) {
            if (thresholds[0] == mThreshold)
                break;
            // Each threshold lies halfway between the next one and the smallest weight: with 3
            // iterations, a final threshold of 8 and a smallest weight of 2, the passes use 3.5, 5
            // and 8.
            for (int r = mIterations - 1; r >= 1; --r)
                thresholds[static_cast<std::size_t>(r)] =
                    (thresholds[static_cast<std::size_t>(r) + 1] + thresholds[0]) * T(0.5);
        }
        onEndIteration(iteration);
    }

    mRemovedRatio = static_cast<T>(mRemovedCount) / static_cast<T>(n);
    if (trackArea) {
        const double area = path.area();
        if (area != 0) {
            mRelativeSignedArea = static_cast<T>(static_cast<double>(mSignedAreaSum) / area);
            mRelativeAbsArea = static_cast<T>(static_cast<double>(mAbsAreaSum) / area);
        }
    }
    Path2D<T> result(n - mRemovedCount, path.propertyFlags());
    for (std::size_t i = 0; i < n; ++i)
        if (mWeights[i] != 0)
            result.push_back(SegmentHandle<T>(&path, static_cast<int>(i)));
    if (path.closed())
        result.close();
    return result;
}

template <typename T>
T AreaPathSimplifier<T>::calculateWeight(const glm::vec<2, T>& prev, const glm::vec<2, T>& cur,
                                         const glm::vec<2, T>& next)
{
    if (cur == prev)
        return 0;
    return std::abs(simplifierCross(prev - cur, next - cur));
}

template <typename T>
T AreaAnglePathSimplifier<T>::calculateWeight(const glm::vec<2, T>& prev, const glm::vec<2, T>& cur,
                                              const glm::vec<2, T>& next)
{
    if (cur == prev)
        return 0;
    const T area = std::abs(simplifierCross(prev - cur, next - cur));
    if (next == cur)
        return area;
    // Both vectors are non-zero here, as normalize needs. The area is this sine times both side
    // lengths, so the sine wins once their product exceeds 1: sides 2 and 1 at a right angle give
    // min(2, 1) = 1.
    const T sine = std::abs(simplifierCross(glm::normalize(prev - cur), glm::normalize(next - cur)));
    return std::min(area, sine);
}

template class PathSimplifierBase<float>;
template class AreaPathSimplifier<float>;
template class AreaAnglePathSimplifier<float>;

} // namespace tarn::slicer
