#include "slicer/contours/WallFitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "geometry/Path2D.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

namespace {

// A corner turning by more than this (cosine of half its angle below it) is too sharp to measure
// across: its bisector runs along the wall rather than through it.
constexpr double sharpCornerCosine = 0.25;
// A strip up to this many line widths thick carries a middle line on between thin stretches, over
// fewer than maxBridgeSamples samples (half a width apart) of which at most maxUnmeasuredSamples
// found no outline across.
constexpr float bridgeBelow = 1.5f;
constexpr std::size_t maxBridgeSamples = 8;
constexpr std::size_t maxUnmeasuredSamples = 2;
// Fitted points closer than this share of half a width to the line of their neighbours, and
// as wide as those within it, are not needed.
constexpr float needlessTolerance = 0.02f;

template <typename T>
using Vec = glm::vec<2, T>;

// The outline segments of a polygon tree in a uniform grid, for rays cast from inside.
template <typename T>
class OutlineRays {
public:
    struct Hit {
        T distance = std::numeric_limits<T>::infinity();
        // The outline (in tree order) and its segment (numbered by its first point).
        int outline = -1;
        int segment = -1;
    };

    OutlineRays(const std::vector<const Path2D<T>*>& outlines, T cellSize)
    {
        for (int o = 0; o < static_cast<int>(outlines.size()); ++o) {
            const Path2D<T>& path = *outlines[static_cast<std::size_t>(o)];
            const int n = static_cast<int>(path.size());
            for (int i = 0; i < n; ++i) {
                const Vec<T> a = path.pos(i);
                const Vec<T> b = path.pos((i + 1) % n);
                if (a == b)
                    continue;
                mSegments.push_back({a, b, o, i});
                mLow = glm::min(mLow, glm::min(a, b));
                mHigh = glm::max(mHigh, glm::max(a, b));
            }
        }
        if (mSegments.empty())
            return;
        const T extent = std::max(mHigh.x - mLow.x, mHigh.y - mLow.y);
        // A grid of at most 512 x 512 cells.
        mCell = std::max(cellSize, extent / T(512));
        if (!(mCell > T(0)) || !std::isfinite(mCell))
            mCell = T(1);
        mColumns = static_cast<int>((mHigh.x - mLow.x) / mCell) + 1;
        mRows = static_cast<int>((mHigh.y - mLow.y) / mCell) + 1;
        const std::size_t cellCount = static_cast<std::size_t>(mColumns) * static_cast<std::size_t>(mRows);
        // Every segment goes into the cells of points half a cell apart along it, so that each
        // of its points lies within half a cell of a cell that lists it; a query looks one cell
        // beyond the box it asks about. The lists are laid out one after the other in cell order
        // (each in segment order), with every entry's box beside it.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> listed;
        listed.reserve(mSegments.size() * 2);
        for (int s = 0; s < static_cast<int>(mSegments.size()); ++s) {
            const Segment& segment = mSegments[static_cast<std::size_t>(s)];
            const T length = glm::length(segment.b - segment.a);
            const int steps = static_cast<int>(std::min(T(1e6), std::ceil(length / (mCell * T(0.5))))) + 1;
            std::size_t previous = cellCount;
            for (int k = 0; k <= steps; ++k) {
                const Vec<T> at = segment.a + (segment.b - segment.a) * (static_cast<T>(k) / static_cast<T>(steps));
                const std::size_t cell = cellIndex(column(at.x), row(at.y));
                if (cell != previous)
                    listed.emplace_back(static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(s));
                previous = cell;
            }
        }
        mCellStarts.assign(cellCount + 1, 0);
        for (const auto& [cell, segment] : listed)
            ++mCellStarts[cell + 1];
        for (std::size_t c = 0; c < cellCount; ++c)
            mCellStarts[c + 1] += mCellStarts[c];
        // A block of entries is read from any entry on: the columns run that far past the last.
        const std::size_t padded = listed.size() + entryBlock - 1;
        for (std::vector<T>* column : {&mLowX, &mLowY, &mHighX, &mHighY})
            column->assign(padded, T(0));
        mEntrySegments.assign(listed.size(), 0);
        std::vector<std::uint32_t> filled(mCellStarts.begin(), mCellStarts.end() - 1);
        for (const auto& [cell, s] : listed) {
            const Segment& segment = mSegments[s];
            const std::uint32_t e = filled[cell]++;
            const Vec<T> low = glm::min(segment.a, segment.b);
            const Vec<T> high = glm::max(segment.a, segment.b);
            mLowX[e] = low.x;
            mLowY[e] = low.y;
            mHighX[e] = high.x;
            mHighY[e] = high.y;
            mEntrySegments[e] = s;
        }
    }

    // The first outline crossed by the ray from p along the unit direction d, farther than 0 and
    // not farther than maxDistance.
    Hit cast(const Vec<T>& p, const Vec<T>& d, T maxDistance) const
    {
        Hit hit;
        if (mEntrySegments.empty() || !(maxDistance > T(0)))
            return hit;
        const Vec<T> end = p + d * maxDistance;
        const Vec<T> low = glm::min(p, end) - mCell, high = glm::max(p, end) + mCell;
        if (high.x < mLow.x || high.y < mLow.y || low.x > mHigh.x || low.y > mHigh.y)
            return hit;
        // A segment whose box lies clear of the ray's cannot be crossed: the margin is far beyond
        // the rounding of the crossing and of the ray's end.
        const T margin = mCell * T(1.0 / 16);
        const Vec<T> rayLow = glm::min(p, end) - margin, rayHigh = glm::max(p, end) + margin;
        const int firstRow = row(low.y), lastRow = row(high.y);
        const std::size_t firstColumn = static_cast<std::size_t>(column(low.x));
        const std::size_t lastColumn = static_cast<std::size_t>(column(high.x));
        const auto consider = [&](std::uint32_t e) {
            const Segment& segment = mSegments[mEntrySegments[e]];
            const double t = crossing(p, d, segment);
            if (t > 0.0 && t <= double(maxDistance) && t < double(hit.distance)) {
                hit.distance = static_cast<T>(t);
                hit.outline = segment.outline;
                hit.segment = segment.index;
            }
        };
        for (int j = firstRow; j <= lastRow; ++j) {
            const std::size_t rowStart = cellIndex(0, j);
            const std::uint32_t* starts = mCellStarts.data() + rowStart;
            for (std::size_t i = firstColumn; i <= lastColumn; ++i)
                forEntriesMeeting(starts[i], starts[i + 1], rayLow, rayHigh, consider);
        }
        return hit;
    }

private:
    struct Segment {
        Vec<T> a;
        Vec<T> b;
        int outline;
        int index;
    };

    static constexpr std::size_t entryBlock = 4;

    // Calls f, in order, with each entry from first up to last whose box is not clear of the box
    // low-high; four boxes at a time, without a branch per box, where the vector unit allows.
    template <typename F>
    void forEntriesMeeting(std::uint32_t first, std::uint32_t last, const Vec<T>& low, const Vec<T>& high, F&& f) const
    {
#if defined(__SSE__)
        if constexpr (std::is_same_v<T, float>) {
            const __m128 lowX = _mm_set1_ps(low.x), lowY = _mm_set1_ps(low.y);
            const __m128 highX = _mm_set1_ps(high.x), highY = _mm_set1_ps(high.y);
            for (std::uint32_t e = first; e < last; e += entryBlock) {
                const __m128 clear = _mm_or_ps(
                    _mm_or_ps(_mm_cmplt_ps(_mm_loadu_ps(&mHighX[e]), lowX), _mm_cmplt_ps(_mm_loadu_ps(&mHighY[e]), lowY)),
                    _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(&mLowX[e]), highX), _mm_cmpgt_ps(_mm_loadu_ps(&mLowY[e]), highY)));
                unsigned meeting = static_cast<unsigned>(~_mm_movemask_ps(clear)) & 0xFu;
                if (last - e < entryBlock)
                    meeting &= (1u << (last - e)) - 1u;
                for (; meeting != 0; meeting &= meeting - 1)
                    f(e + static_cast<std::uint32_t>(__builtin_ctz(meeting)));
            }
            return;
        }
#endif
        for (std::uint32_t e = first; e < last; ++e) {
            if (mHighX[e] < low.x || mHighY[e] < low.y || mLowX[e] > high.x || mLowY[e] > high.y)
                continue;
            f(e);
        }
    }

    // The ray parameter where the ray meets the segment, or -1.
    static double crossing(const Vec<T>& p, const Vec<T>& d, const Segment& segment)
    {
        const double sx = double(segment.b.x) - segment.a.x, sy = double(segment.b.y) - segment.a.y;
        const double denominator = double(d.x) * sy - double(d.y) * sx;
        if (std::fabs(denominator) < 1e-12)
            return -1.0;
        const double qx = double(segment.a.x) - p.x, qy = double(segment.a.y) - p.y;
        const double t = (qx * sy - qy * sx) / denominator;
        const double u = (qx * d.y - qy * d.x) / denominator;
        return u >= 0.0 && u <= 1.0 ? t : -1.0;
    }

    int column(T x) const
    {
        return static_cast<int>(std::clamp((x - mLow.x) / mCell, T(0), static_cast<T>(mColumns - 1)));
    }
    int row(T y) const { return static_cast<int>(std::clamp((y - mLow.y) / mCell, T(0), static_cast<T>(mRows - 1))); }
    std::size_t cellIndex(int i, int j) const
    {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(mColumns) + static_cast<std::size_t>(i);
    }

    std::vector<Segment> mSegments;
    // A cell's listings of segments, entries mCellStarts[c] up to mCellStarts[c + 1] for cell c:
    // each listed segment and its box, in columns.
    std::vector<std::uint32_t> mCellStarts;
    std::vector<std::uint32_t> mEntrySegments;
    std::vector<T> mLowX;
    std::vector<T> mLowY;
    std::vector<T> mHighX;
    std::vector<T> mHighY;
    Vec<T> mLow{std::numeric_limits<T>::max()};
    Vec<T> mHigh{std::numeric_limits<T>::lowest()};
    T mCell = T(1);
    int mColumns = 0;
    int mRows = 0;
};

// A place on a closed path where the wall is measured: a point of the path, or a point inside
// one of its segments.
template <typename T>
struct Sample {
    Vec<T> position;
    // Unit direction into the material (right of the direction of travel), along the bisector at
    // a corner; null at a corner too sharp to measure across.
    Vec<T> inward{0};
    // How much farther than the distance to the outline's lines a point along `inward` lies.
    T stretch = T(1);
    // The path's point it is, or that ends its segment; whether it is a point of the path.
    int point = 0;
    int segment = 0;
    bool isPoint = true;
};

template <typename T>
Vec<T> rightOf(const Vec<T>& a, const Vec<T>& b)
{
    const Vec<T> d = b - a;
    const T length = glm::length(d);
    return length > T(0) ? Vec<T>(d.y, -d.x) / length : Vec<T>(0);
}

// The samples of a closed path: every point, and points inside segments longer than `spacing`.
template <typename T>
std::vector<Sample<T>> samplesOf(const Path2D<T>& path, T spacing)
{
    std::vector<Sample<T>> samples;
    const int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i) {
        const Vec<T> previous = path.pos((i + n - 1) % n);
        const Vec<T> here = path.pos(i);
        const Vec<T> next = path.pos((i + 1) % n);
        const Vec<T> before = rightOf(previous, here);
        const Vec<T> after = rightOf(here, next);
        Sample<T> corner{here};
        corner.point = i;
        corner.segment = i;
        const Vec<T> sum = before + after;
        const T sumLength = glm::length(sum);
        if (before == Vec<T>(0) || after == Vec<T>(0)) {
            corner.inward = before == Vec<T>(0) ? after : before;
        } else if (sumLength > T(0)) {
            const Vec<T> bisector = sum / sumLength;
            const T cosine = glm::dot(bisector, after);
            if (double(cosine) >= sharpCornerCosine) {
                corner.inward = bisector;
                corner.stretch = T(1) / cosine;
            }
        }
        samples.push_back(corner);
        const T length = glm::length(next - here);
        const int pieces = spacing > T(0) ? static_cast<int>(std::ceil(length / spacing)) : 1;
        for (int k = 1; k < pieces && k < 100000; ++k) {
            Sample<T> inside{here + (next - here) * (static_cast<T>(k) / static_cast<T>(pieces))};
            inside.inward = after;
            inside.point = (i + 1) % n;
            inside.segment = i;
            inside.isPoint = false;
            samples.push_back(inside);
        }
    }
    return samples;
}

template <typename T>
void collectOutlines(Polygon2D<T>& polygon, std::vector<Path2D<T>*>& outlines)
{
    if (polygon.contour.isValid() && polygon.contour.closed())
        outlines.push_back(&polygon.contour);
    for (Polygon2D<T>* child : polygon.children)
        collectOutlines(*child, outlines);
}

// The path without the points that lie within `tolerance` of the line between their kept
// neighbours and whose width is within `tolerance` of theirs (a closed path keeps its first
// point); points marked in `keep` stay. The dense samples of a fitted line shrink to its bends.
template <typename T>
void dropNeedlessPoints(Path2D<T>*& path, const std::vector<bool>& keep, T tolerance)
{
    const int n = static_cast<int>(path->size());
    if (n < 3)
        return;
    const bool closed = path->closed();
    const auto distance = [](const Vec<T>& p, const Vec<T>& a, const Vec<T>& b) {
        const Vec<T> d = b - a;
        const T dd = glm::dot(d, d);
        const T t = dd > T(0) ? std::clamp(glm::dot(p - a, d) / dd, T(0), T(1)) : T(0);
        return glm::length(a + d * t - p);
    };
    std::vector<bool> kept(static_cast<std::size_t>(n), false);
    kept[0] = true;
    std::vector<int> dropped;
    int last = 0;
    const int end = closed ? n : n - 1;
    for (int i = 1; i < end; ++i) {
        const int next = (i + 1) % n;
        const Vec<T> a = path->pos(last), c = path->pos(next);
        bool needless = !keep[static_cast<std::size_t>(i)] && std::fabs(path->width(i) - path->width(last)) <= tolerance
            && std::fabs(path->width(i) - path->width(next)) <= tolerance;
        dropped.push_back(i);
        for (std::size_t k = 0; needless && k < dropped.size(); ++k)
            needless = distance(path->pos(dropped[k]), a, c) <= tolerance;
        if (!needless) {
            kept[static_cast<std::size_t>(i)] = true;
            last = i;
            dropped.clear();
        }
    }
    if (!closed)
        kept[static_cast<std::size_t>(n - 1)] = true;
    if (std::count(kept.begin(), kept.end(), true) == n)
        return;
    auto* thinned = new Path2D<T>(path->propertyFlags());
    for (int i = 0; i < n; ++i)
        if (kept[static_cast<std::size_t>(i)])
            thinned->push_back(SegmentHandle<T>(path, i));
    if (closed)
        thinned->close();
    thinned->update();
    delete path;
    path = thinned;
}

// The loop moved to a quarter of the wall and made half the wall thick where the wall is thinner
// than two lines and minGap; null when nothing changes.
template <typename T>
Path2D<T>* fittedLoop(const Path2D<T>& loop, const OutlineRays<T>& rays, T halfWidth, T minGap)
{
    if (!loop.closed() || loop.size() < 3)
        return nullptr;
    const T width = T(2) * halfWidth;
    const T fitBelow = T(2) * width + minGap;
    const std::vector<Sample<T>> samples = samplesOf(loop, width);
    struct Fit {
        bool changed = false;
        Vec<T> position{0};
        T width = T(0);
    };
    std::vector<Fit> fits(samples.size());
    bool any = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample<T>& sample = samples[i];
        if (sample.inward == Vec<T>(0))
            continue;
        const T fromOutline = halfWidth * sample.stretch;
        const auto hit = rays.cast(sample.position, sample.inward, fitBelow * sample.stretch - fromOutline);
        if (!std::isfinite(hit.distance))
            continue;
        const T across = fromOutline + hit.distance;
        const T thickness = across / sample.stretch;
        if (!(thickness < fitBelow))
            continue;
        const Vec<T> outline = sample.position - sample.inward * fromOutline;
        fits[i] = {true, outline + sample.inward * (across * T(0.25)), thickness * T(0.5)};
        any = true;
    }
    if (!any)
        return nullptr;
    auto* fitted = new Path2D<T>(loop.propertyFlags());
    Path2D<T>& source = const_cast<Path2D<T>&>(loop);
    const std::size_t count = samples.size();
    // The loop's own points stay where nothing changed.
    std::vector<bool> keep;
    for (std::size_t i = 0; i < count; ++i) {
        const Sample<T>& sample = samples[i];
        const bool near = fits[i].changed || fits[(i + count - 1) % count].changed || fits[(i + 1) % count].changed;
        if (!sample.isPoint && !near)
            continue;
        keep.push_back(sample.isPoint && !fits[i].changed);
        const SegmentHandle<T> from(&source, sample.point);
        if (fits[i].changed) {
            fitted->push_back(from, fits[i].position);
            fitted->width(static_cast<int>(fitted->size()) - 1) = fits[i].width;
        } else if (!sample.isPoint) {
            fitted->push_back(from, sample.position);
        } else {
            fitted->push_back(from);
        }
    }
    fitted->close();
    fitted->update();
    dropNeedlessPoints(fitted, keep, halfWidth * needlessTolerance);
    return fitted;
}

// The middle lines of the strips of the region thinner than one line: open paths along the
// stretches of an outline where the wall across is thin, closed when it is thin all round. Of
// the two outlines on either side of a strip, the one that comes first in the tree (or the earlier
// stretch of one outline) draws the line.
template <typename T>
void middleLines(const std::vector<Path2D<T>*>& outlines, const OutlineRays<T>& rays, T halfWidth, T minGap,
    DynamicArray<Path2D<T>*>& out)
{
    const T width = T(2) * halfWidth;
    // Rays start this far inside, off the outline they leave.
    const T lift = halfWidth * T(1e-3);
    for (int o = 0; o < static_cast<int>(outlines.size()); ++o) {
        Path2D<T>& outline = *outlines[static_cast<std::size_t>(o)];
        const std::vector<Sample<T>> samples = samplesOf(outline, halfWidth);
        struct Middle {
            bool thin = false;
            // Measured across, but a little too thick for a middle line on its own.
            bool bridge = false;
            // Passed over by a line carried on.
            bool skipped = false;
            Vec<T> position{0};
            T width = T(0);
        };
        const std::size_t count = samples.size();
        std::vector<Middle> middles(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Sample<T>& sample = samples[i];
            if (sample.inward == Vec<T>(0))
                continue;
            const Vec<T> start = sample.position + sample.inward * lift;
            const auto hit = rays.cast(start, sample.inward, T(bridgeBelow) * width * sample.stretch);
            if (!std::isfinite(hit.distance))
                continue;
            const bool drawsIt = hit.outline > o || (hit.outline == o && hit.segment > sample.segment);
            const T across = lift + hit.distance;
            const T thickness = across / sample.stretch;
            if (!drawsIt || !(thickness >= minGap))
                continue;
            const bool thin = thickness < width;
            middles[i]
                = {thin, !thin, false, sample.position + sample.inward * (across * T(0.5)), std::min(thickness, width)};
        }
        // Where a thin strip turns a corner it widens a little (the outline on the inside of the
        // turn is cut square), and rays near the corner run along the strip: a few such samples
        // between thin ones carry the line on, through the middles of those measured.
        for (std::size_t i = 0; i < count; ++i) {
            if (!middles[i].thin || middles[(i + 1) % count].thin)
                continue;
            std::size_t run = 1, unmeasured = 0;
            for (; run <= maxBridgeSamples && !middles[(i + run) % count].thin; ++run)
                unmeasured += middles[(i + run) % count].bridge ? 0 : 1;
            if (run > maxBridgeSamples || unmeasured > maxUnmeasuredSamples || !middles[(i + run) % count].thin)
                continue;
            for (std::size_t k = 1; k < run; ++k) {
                Middle& middle = middles[(i + k) % count];
                middle.thin = middle.bridge;
                middle.skipped = !middle.bridge;
            }
        }
        std::size_t thinCount = 0, skippedCount = 0;
        for (const Middle& middle : middles) {
            thinCount += middle.thin ? 1 : 0;
            skippedCount += middle.skipped ? 1 : 0;
        }
        if (thinCount < 2)
            continue;
        const auto lineProperties = PathPropType::Position | PathPropType::Parent | PathPropType::Width;
        const auto add = [&](Path2D<T>& line, std::size_t i) {
            line.push_back(middles[i].position, PathPropType::Parent | PathPropType::Width,
                SegmentHandle<T>(&outline, samples[i].point), middles[i].width);
        };
        if (thinCount + skippedCount == count) {
            auto* ring = new Path2D<T>(lineProperties);
            for (std::size_t i = 0; i < count; ++i)
                if (middles[i].thin)
                    add(*ring, i);
            ring->close();
            ring->update();
            dropNeedlessPoints(ring, std::vector<bool>(ring->size(), false), halfWidth * needlessTolerance);
            out.push_back(ring);
            continue;
        }
        // Stretches, starting after a sample that is not thin so that none wraps round.
        std::size_t first = 0;
        while (middles[first].thin || middles[first].skipped)
            ++first;
        Path2D<T>* line = nullptr;
        const auto finish = [&] {
            if (line && line->size() >= 2) {
                line->update();
                dropNeedlessPoints(line, std::vector<bool>(line->size(), false), halfWidth * needlessTolerance);
                out.push_back(line);
            } else {
                delete line;
            }
            line = nullptr;
        };
        for (std::size_t step = 1; step <= count; ++step) {
            const std::size_t i = (first + step) % count;
            if (middles[i].skipped)
                continue;
            if (!middles[i].thin) {
                finish();
                continue;
            }
            if (!line)
                line = new Path2D<T>(lineProperties);
            add(*line, i);
        }
        finish();
    }
}

} // namespace

template <typename T>
void fitLoopsToWall(Polygon2D<T>& region, DynamicArray<Path2D<T>*>& loops, T halfWidth, T minGap)
{
    if (!(halfWidth > T(0)) || !std::isfinite(halfWidth) || !std::isfinite(minGap))
        return;
    std::lock_guard lock(region.polyMutex);
    std::vector<Path2D<T>*> outlines;
    collectOutlines(region, outlines);
    if (outlines.empty())
        return;
    const OutlineRays<T> rays(std::vector<const Path2D<T>*>(outlines.begin(), outlines.end()), T(4) * halfWidth);
    for (Path2D<T>*& loop : loops) {
        if (Path2D<T>* fitted = fittedLoop(*loop, rays, halfWidth, minGap)) {
            delete loop;
            loop = fitted;
        }
    }
    middleLines(outlines, rays, halfWidth, minGap, loops);
}

template void fitLoopsToWall(Polygon2D<float>&, DynamicArray<Path2D<float>*>&, float, float);

} // namespace tarn::slicer
