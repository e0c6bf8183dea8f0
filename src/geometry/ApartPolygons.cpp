/*
 * Answers, from boxes and points alone, whether polygons can affect each other. The two box tests
 * compare closed boxes, so a shared edge or corner counts as meeting; the two point functions
 * share the x-then-y order of pointBeforeXY. Nothing is kept between calls.
 */
#include "geometry/ApartPolygons.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace tarn::slicer {

template <typename T>
bool boxesApart(const std::vector<AABBox2T<T>>& boxes)
{
    // Must come before the sort: a NaN left side would break the ordering std::sort relies on.
    if (!std::all_of(boxes.begin(), boxes.end(), [](const AABBox2T<T>& box) { return box.isProper(); }))
        return false;
    // By the left side: a box can only meet the ones after it that start at or before its right side.
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].min.x < boxes[b].min.x; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const AABBox2T<T>& box = boxes[order[i]];
        // Written as a negated "less than" so that equal sides are still tested: with x ranges
        // [0,2], [2,3] and [5,6], the first box is checked against the second and stops at the
        // third.
        for (std::size_t j = i + 1; j < order.size() && !(box.max.x < boxes[order[j]].min.x); ++j) {
            if (box.overlaps(boxes[order[j]]))
                return false;
        }
    }
    return true;
}

template <typename T>
std::vector<bool> boxesReachedFrom(const AABBox2T<T>& seed, const std::vector<AABBox2T<T>>& boxes)
{
    std::vector<bool> reached(boxes.size(), false);
    std::vector<AABBox2T<T>> reach{seed};
    // One pass is not enough, as a box may be reached only through a later one: from x range [0,1]
    // with boxes [2,3] and [1,2] at the same height, the first pass marks index 1 and the second
    // index 0. A pass that marks nothing ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (reached[i])
                continue;
            if (std::any_of(reach.begin(), reach.end(), [&](const AABBox2T<T>& r) { return r.overlaps(boxes[i]); })) {
                reached[i] = true;
                reach.push_back(boxes[i]);
                grew = true;
            }
        }
    }
    return reached;
}

template <typename T>
glm::vec<2, T> firstPoint(const Path2D<T>& path)
{
    glm::vec<2, T> first = path.pos(0);
    for (int i = 1; i < static_cast<int>(path.size()); ++i) {
        if (pointBeforeXY(path.pos(i), first))
            first = path.pos(i);
    }
    return first;
}

template <typename T>
bool sharePoint(const Path2D<T>& a, const Path2D<T>& b)
{
    // Only the smaller path is copied and sorted; the larger one is just looked up in it.
    const Path2D<T>& small = a.size() <= b.size() ? a : b;
    const Path2D<T>& large = a.size() <= b.size() ? b : a;
    std::vector<glm::vec<2, T>> points;
    points.reserve(small.size());
    for (int i = 0; i < static_cast<int>(small.size()); ++i)
        points.push_back(small.pos(i));
    std::sort(points.begin(), points.end(), pointBeforeXY<T>);
    for (int i = 0; i < static_cast<int>(large.size()); ++i) {
        // Matches exact coordinates, without tolerance.
        if (std::binary_search(points.begin(), points.end(), large.pos(i), pointBeforeXY<T>))
            return true;
    }
    return false;
}

// The templates' bodies are visible only here, so another coordinate type needs its own
// instantiations.
template bool boxesApart(const std::vector<AABBox2T<float>>&);
template std::vector<bool> boxesReachedFrom(const AABBox2T<float>&, const std::vector<AABBox2T<float>>&);
template glm::vec<2, float> firstPoint(const Path2D<float>&);
template bool sharePoint(const Path2D<float>&, const Path2D<float>&);

} // namespace tarn::slicer
