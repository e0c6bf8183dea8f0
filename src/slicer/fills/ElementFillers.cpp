/*
 * Builds patterns by repeating one element upwards in filler space. ZigZagAreaFiller divides the
 * box into columns of the element's width and rows of height 1, and covers it with chains that run
 * straight up or diagonally according to mDrift. generatePath of the derived class draws each
 * chain: from turns and lengths in SegmentsAreaFiller, from two quarter arcs in
 * SphericalAreaFiller. For segments, updateBaseDensity derives the drift and the density factor,
 * so it has to run after the segments or the element width change and before filling.
 */
#include "slicer/fills/ElementFillers.h"

#include <cmath>
#include <limits>

#include "geometry/Path2D.h"

namespace tarn::slicer {

namespace {

constexpr float elementTolerance = 1.1920929e-4f;

bool near(const glm::vec2& a, const glm::vec2& b)
{
    return std::fabs(a.x - b.x) <= elementTolerance && std::fabs(a.y - b.y) <= elementTolerance;
}

// Adds the point unless it repeats the last one; a last point made redundant by it goes first.
void addPoint(Path2D<float>& path, const glm::vec2& p)
{
    const int n = static_cast<int>(path.size());
    if (n > 0 && near(path.backPos(), p))
        return;
    if (n >= 2 && Path2D<float>::isTrivialSimplifiable(path.pos(n - 2), path.pos(n - 1), p))
        path.erase(n - 1);
    path.push_back(p);
}

} // namespace

template <typename T>
typename ZigZagAreaFiller<T>::Paths ZigZagAreaFiller<T>::fillBB(const Box& box, const int& layer,
                                                               const T& stepHeight) const
{
    Paths out;
    const T W = mElementWidth;
    if (!(W > T(0)))
        return out;
    // The grid is anchored at multiples of W and not at the box, so neighbouring boxes and layers
    // get matching columns. With W = 2, a box from x = 1 to 5 starts at 0, ends at 6 and has 3
    // columns.
    const T gx = std::floor(box.min.x / W) * W;
    const T gy = std::floor(box.min.y);
    int nx = static_cast<int>(std::lround((std::ceil(box.max.x / W) * W - gx) / W));
    int ny = static_cast<int>(std::lround(std::ceil(box.max.y) - gy));
    // The unit box asks for exactly one element, even where a W below 1 would give several
    // columns.
    if (box.min == glm::vec<2, T>(0) && box.max == glm::vec<2, T>(1))
        nx = ny = 1;
    const T x0 = gx + mElementOffset;
    auto add = [&](int count, T x, T y) {
        if (count > 0)
            AreaFillerBase<T>::appendElementPath(out, generatePath(count, {x, y}, layer, stepHeight));
    };
    // Chains climb one column to the right per row, so they start on the left edge and the bottom
    // row. With 3 columns and 2 rows, the left edge gives 1 element and the bottom row 2, 2 and 1,
    // which is 6 in all, one per cell.
    if (mDrift == 2) {
        for (int r = ny - 1; r >= 1; --r)
            add(ny - r, x0, gy + static_cast<T>(r));
        for (int j = 0; j < nx; ++j)
            add(std::min(ny, nx - j), x0 + static_cast<T>(j) * W, gy);
    } else if (mDrift == 4) {
        // The mirror image, climbing to the left: the bottom row gives 1, 2 and 2 elements, and
        // the right edge adds the last one.
        for (int j = 0; j < nx; ++j)
            add(std::min(ny, j + 1), x0 + static_cast<T>(j) * W, gy);
        for (int r = 1; r < ny; ++r)
            add(ny - r, x0 + static_cast<T>(nx - 1) * W, gy + static_cast<T>(r));
    } else {
        for (int j = 0; j < nx; ++j)
            add(ny, x0 + static_cast<T>(j) * W, gy);
    }
    return out;
}

template <typename T>
void SegmentsAreaFiller<T>::updateBaseDensity(T baseDensity)
{
    T angle = T(0);
    T drift = T(0);
    T extruded = T(0);
    for (const Segment<T>& segment : mSegments) {
        angle += segment.turn;
        // Heading 0 points along +y and a positive turn goes towards -x, as in generatePath; the
        // sum is the sideways shift of one repetition.
        drift += -std::sin(angle) * segment.length;
        extruded += segment.length * segment.widthFactor;
    }
    // The tolerance absorbs rounding in the sines, so an element that returns to its own column
    // counts as straight (3).
    this->mDrift = drift > T(elementTolerance) ? 2 : drift < -T(elementTolerance) ? 4 : 3;
    // NaN asks for the factor to be computed. An element covers W × 1 units, so an extruded length
    // of 1 at W = 0.5 gives 2.
    this->mDensityFactor = std::isnan(baseDensity) ? extruded / this->mElementWidth : baseDensity;
}

template <typename T>
Path2D<T>* SegmentsAreaFiller<T>::generatePath(int count, const glm::vec<2, T>& start, const int&, const T&) const
{
    auto* path = new Path2D<T>(PathPropType::Width);
    // The empty path is still owned by the caller; appendElementPath deletes it.
    if (mSegments.empty())
        return path;
    path->push_back(start);
    path->width(0) = mSegments[0].widthFactor;
    glm::vec<2, T> position = start;
    for (int repetition = 0; repetition < count; ++repetition) {
        T angle = T(0);
        // NaN equals nothing, so the first segment of each repetition always adds its point.
        T previous = std::numeric_limits<T>::quiet_NaN();
        for (const Segment<T>& segment : mSegments) {
            angle += segment.turn;
            // A segment of length 0 matters only when it changes the width: it then adds a second
            // point at the same position, which makes the width jump there instead of blending
            // along the next line.
            if (segment.length == T(0) && segment.widthFactor == previous)
                continue;
            position += glm::vec<2, T>(-std::sin(angle), std::cos(angle)) * segment.length;
            const int n = static_cast<int>(path->size());
            bool add = true;
            // Points are merged only within one width; dropping one where the width changes would
            // lose the change.
            if (segment.widthFactor == previous) {
                if (near(path->backPos(), position))
                    add = false;
                else if (n >= 2 && Path2D<T>::isTrivialSimplifiable(path->pos(n - 2), path->pos(n - 1), position))
                    path->erase(n - 1);
            }
            if (add) {
                path->push_back(position);
                path->width(static_cast<int>(path->size()) - 1) = segment.widthFactor;
            }
            previous = segment.widthFactor;
        }
    }
    return path;
}

template <typename T>
Path2D<T>* SphericalAreaFiller<T>::generatePath(int count, const glm::vec<2, T>& start, const int&,
                                                const T& stepHeight) const
{
    auto* path = new Path2D<T>();
    const T period = mPeriod > T(0) ? mPeriod : T(1);
    const T h = std::fmod(stepHeight + mPhase, period);
    // A triangle wave over the height. With mMinRadius 0.1 it gives 0.9 at the start of a period,
    // 0.5 after a quarter and 0.1 at the middle, then rises again.
    const T c = mMinRadius + (T(1) - T(2) * mMinRadius) * T(2) * std::fabs(h / period - T(0.5));
    const long cx = std::lround(start.x);
    const long cy = std::lround(start.y);
    // Cells alternate like a chessboard between c and 1 - c. A chain moves one column and one row
    // at a time, which keeps the parity, so one value serves all of its repetitions.
    const T e = ((cx ^ cy) % 2 == 0) ? c : T(1) - c;
    const T u = T(1) - e;
    const int arcPoints = std::max(0, std::min(mArcPoints, 64));
    // The inner points split the quarter circle evenly: 1 point lies at 45 degrees, and 0 points
    // leave a straight chord.
    const T step = T(1.5707964) / static_cast<T>(arcPoints + 1);
    const T side = this->mDrift == 4 ? T(-1) : T(1);
    std::vector<glm::vec<2, T>> element;
    // The first arc has radius e around (0.5, 0), the second radius u around (0.5, 1). They meet
    // at (0.5, e) because e + u = 1.
    element.emplace_back(T(0.5) - side * e, T(0));
    for (int k = 1; k <= arcPoints; ++k)
        element.emplace_back(T(0.5) - side * e * std::cos(k * step), e * std::sin(k * step));
    element.emplace_back(T(0.5), e);
    for (int k = 1; k <= arcPoints; ++k)
        element.emplace_back(T(0.5) + side * u * std::sin(k * step), T(1) - u * std::cos(k * step));
    element.emplace_back(T(0.5) + side * u, T(1));
    path->push_back(start + element[0]);
    for (int i = 0; i < count; ++i) {
        const glm::vec<2, T> shift(start.x + side * static_cast<T>(i), start.y + static_cast<T>(i));
        // Starts at 1 because the first point of a shifted element is the last point of the one
        // before: 0.5 - side * e + side equals 0.5 + side * u.
        for (std::size_t k = 1; k < element.size(); ++k)
            addPoint(*path, shift + element[k]);
    }
    return path;
}

template class ZigZagAreaFiller<float>;
template class SegmentsAreaFiller<float>;
template class SphericalAreaFiller<float>;

} // namespace tarn::slicer
