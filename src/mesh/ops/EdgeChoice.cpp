/*
 * Each rule here compares the two triangles a loft band could add on the edge a-b and picks one of
 * them. ShortestDiagonal and SmallestCircumference judge by the four points alone.
 * SmallestProgress and SmallestAngle carry state from one call to the next, so an object serves
 * one band and must see its steps in order.
 */
#include "mesh/ops/EdgeChoice.h"

#include <glm/geometric.hpp>

namespace tarn {

template <typename T>
bool SmallestProgress<T>::operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext)
{
    const T firstStep = glm::length(aNext - a);
    const T secondStep = glm::length(bNext - b);
    // (first progress) / (second length) <= (second progress) / (first length), multiplied out
    // so that a loop of length 0 divides nothing.
    const bool first = (mFirstProgress + firstStep) * mFirstLength <= (mSecondProgress + secondStep) * mSecondLength;
    if (first)
        mFirstProgress += firstStep;
    else
        mSecondProgress += secondStep;
    return first;
}

template <typename T>
bool SmallestAngle<T>::operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext)
{
    // The first call has no earlier triangle to compare with, so it advances on the second loop
    // and keeps b, the third vertex of the new triangle (b', b, a).
    if (!mStarted) {
        mStarted = true;
        mPrevious = b;
        return false;
    }
    const Vec3 previousNormal = glm::cross(mPrevious - a, b - mPrevious);
    const Vec3 firstNormal = glm::cross(b - a, aNext - b);
    const Vec3 secondNormal = glm::cross(b - a, bNext - b);
    // This factor enters both scales, so a previous triangle without area also takes the branch
    // for degenerate triangles.
    const T previousLength = glm::length(previousNormal);
    const T firstScale = glm::length(firstNormal) * previousLength;
    const T secondScale = glm::length(secondNormal) * previousLength;
    // An undefined cosine (a degenerate triangle) counts as true in both comparisons.
    if (!(firstScale > T(0)) || !(secondScale > T(0))) {
        mPrevious = a;
        return true;
    }
    const T c1 = glm::dot(firstNormal, previousNormal) / firstScale;
    const T c2 = glm::dot(secondNormal, previousNormal) / secondScale;
    mPrevious = !(c2 >= c1) ? a : b;
    return !(c2 > c1);
}

template <typename T>
bool ShortestDiagonal<T>::operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext)
{
    // Squared lengths order the same way as lengths and need no square root.
    const Vec3 first = aNext - b;
    const Vec3 second = bNext - a;
    return glm::dot(first, first) <= glm::dot(second, second);
}

template <typename T>
bool SmallestCircumference<T>::operator()(const Vec3& a, const Vec3& aNext, const Vec3& b, const Vec3& bNext)
{
    // New edges of 3 and 4 on the first loop against 3 and 5 on the second give 7 <= 8, which
    // advances on the first.
    return glm::length(aNext - a) + glm::length(aNext - b) <= glm::length(bNext - b) + glm::length(bNext - a);
}

template class SmallestProgress<float>;
template class SmallestAngle<float>;
template class ShortestDiagonal<float>;
template class SmallestCircumference<float>;

} // namespace tarn
