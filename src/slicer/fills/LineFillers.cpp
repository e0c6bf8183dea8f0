/*
 * Lays straight parallel lines across a box, vertical, diagonal or across its shorter side. Lines
 * sit on whole numbers of filler space rather than at distances from the box edge, and the parity
 * of that number sets the direction. Layer and height play no part here.
 */
#include <cmath>

#include "geometry/Path2D.h"
#include "slicer/fills/PatternFillers.h"

namespace tarn::slicer {

namespace {

template <typename T>
Path2D<T>* line(T ax, T ay, T bx, T by)
{
    DynamicArray<glm::vec<2, T>> points;
    points.push_back({ax, ay});
    points.push_back({bx, by});
    return new Path2D<T>(std::move(points), false);
}

// The range includes the lower edge and leaves out the upper one, so boxes set side by side do not
// both draw the line they share. A box from 0 to 1 gets x = 0 alone; 0.3 to 3 gets 1 and 2.
template <typename T>
void verticalLines(DynamicArray<Path2D<T>*>& out, const AABBox2T<T>& box)
{
    const long first = static_cast<long>(std::ceil(box.min.x));
    const long end = static_cast<long>(std::ceil(box.max.x));
    for (long i = first; i < end; ++i) {
        const T x = static_cast<T>(i);
        out.push_back(i % 2 == 0 ? line(x, box.max.y, x, box.min.y) : line(x, box.min.y, x, box.max.y));
    }
}

} // namespace

template <typename T>
typename LineAreaFiller<T>::Paths LineAreaFiller<T>::fillBB(const Box& box, const int&, const T&) const
{
    Paths out;
    verticalLines(out, box);
    return out;
}

template <typename T>
typename DiagonalAreaFiller<T>::Paths DiagonalAreaFiller<T>::fillBB(const Box& box, const int&, const T&) const
{
    Paths out;
    const T x0 = box.min.x;
    const T y0 = box.min.y;
    const T x1 = box.max.x;
    const T y1 = box.max.y;
    const T H = y1 - y0;
    // A is where a line meets the height y0. Adding the fraction of y0 to k makes x - y whole even
    // when the box starts between integers.
    const T f = y0 - std::floor(y0);
    const long first = static_cast<long>(std::ceil(x0 - H - f));
    const long last = static_cast<long>(std::floor(x1 - f));
    for (long k = first; k <= last; ++k) {
        const T A = static_cast<T>(k) + f;
        const glm::vec<2, T> start = A < x0 ? glm::vec<2, T>(x0, y0 + x0 - A) : glm::vec<2, T>(A, y0);
        const glm::vec<2, T> end = x1 < A + H ? glm::vec<2, T>(x1, y0 + x1 - A) : glm::vec<2, T>(A + H, y1);
        // A line that only touches a corner has no length. For the box (0, 0) to (2, 1), k runs
        // from -1 to 2; -1 and 2 shrink to the corners (0, 1) and (2, 0) and are dropped.
        if (start == end)
            continue;
        if (k % 2 != 0)
            out.push_back(line(start.x, start.y, end.x, end.y));
        else
            out.push_back(line(end.x, end.y, start.x, start.y));
    }
    return out;
}

template <typename T>
typename SmartParallelAreaFiller<T>::Paths SmartParallelAreaFiller<T>::fillBB(const Box& box, const int&,
                                                                             const T&) const
{
    Paths out;
    // A square box counts as wide and gets vertical lines.
    if (box.max.x - box.min.x >= box.max.y - box.min.y) {
        verticalLines(out, box);
        return out;
    }
    const long first = static_cast<long>(std::ceil(box.min.y));
    const long end = static_cast<long>(std::ceil(box.max.y));
    for (long j = first; j < end; ++j) {
        const T y = static_cast<T>(j);
        out.push_back(j % 2 == 0 ? line(box.max.x, y, box.min.x, y) : line(box.min.x, y, box.max.x, y));
    }
    return out;
}

template class LineAreaFiller<float>;
template class DiagonalAreaFiller<float>;
template class SmartParallelAreaFiller<float>;

} // namespace tarn::slicer
