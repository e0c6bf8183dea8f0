#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "geometry/Invalid.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

namespace {

// More parts than this for one segment is a setting error, not a resolution: the segment stays
// whole instead of flooding the path with points.
constexpr double resampleMaxParts = 1 << 20;

} // namespace

template <typename T>
void Path2D<T>::simplifyTrivial(bool refreshNeighbours)
{
    const int n = static_cast<int>(size());
    if (n < 2 || (mClosed && n == 2))
        return;
    // Points whose segment width, height or thickness differ are kept: they carry information.
    const auto sameValues = [this](int a, int b) {
        if (hasProperty(PathPropType::SegmentWidth) && !(segmentWidth(a) == segmentWidth(b)))
            return false;
        if (hasProperty(PathPropType::Height) && !(height(a) == height(b)))
            return false;
        if (hasProperty(PathPropType::Thickness) && !(thickness(a) == thickness(b)))
            return false;
        return true;
    };
    const bool valuesMatter = hasProperty(PathPropType::SegmentWidth) || hasProperty(PathPropType::Height)
        || hasProperty(PathPropType::Thickness);
    const auto removable = [&](int prev, int mid, int next) {
        return isTrivialSimplifiable(pos(prev), pos(mid), pos(next))
            && (!valuesMatter || (sameValues(prev, mid) && sameValues(mid, next)));
    };

    // The scan runs backwards over the middle points and only marks what goes; the handles are
    // compacted once at the end, so a long run of redundant points costs linear time. Indices
    // below stay those of the original order: every point below the middle is still present.
    std::vector<bool> removed(static_cast<std::size_t>(n), false);
    int live = n;
    int lastLive = n - 1;
    const auto remove = [&](int i) {
        removed[static_cast<std::size_t>(i)] = true;
        --live;
        while (lastLive >= 0 && removed[static_cast<std::size_t>(lastLive)])
            --lastLive;
    };
    const auto tooSmall = [&] { return live < 2 || (mClosed && live == 2); };
    const auto liveAfter = [&](int i) {
        do
            i = (i + 1) % n;
        while (removed[static_cast<std::size_t>(i)]);
        return i;
    };
    // Points next to a collapsed run, refreshed once the final neighbours are known.
    std::vector<int> refresh;

    const int lowest = mClosed ? 0 : 1;
    int mid = n - (mClosed ? 1 : 2);
    int next = mClosed ? 0 : n - 1;
    bool stop = false;
    while (mid >= lowest && !stop) {
        bool erasedAny = false;
        bool erasedZero = false;
        while (mid >= lowest) {
            if (!removable(mid == 0 ? lastLive : mid - 1, mid, next))
                break;
            remove(mid);
            erasedAny = true;
            erasedZero = erasedZero || mid == 0;
            if (tooSmall()) {
                stop = true;
                break;
            }
            --mid;
        }
        if (stop || !erasedAny) {
            next = mid--;
            continue;
        }
        // The successor of an erased point 0 is the new first point; it can lie on the last one.
        if (erasedZero && pos(next) == pos(lastLive)) {
            remove(lastLive);
            if (tooSmall())
                break;
        }
        refresh.push_back(mid >= lowest ? mid : (mClosed ? lastLive : 0));
        const bool nextIsFirst = next == 0 || erasedZero;
        if (!(nextIsFirst && pos(next) == pos(liveAfter(next))))
            refresh.push_back(next);
        next = mid--;
    }

    if (live < n)
        eraseFlagged(removed);
    if (live < n && refreshNeighbours) {
        std::vector<int> newIndex(static_cast<std::size_t>(n));
        for (int i = 0, k = 0; i < n; ++i)
            newIndex[static_cast<std::size_t>(i)] = removed[static_cast<std::size_t>(i)] ? -1 : k++;
        for (int i : refresh)
            if (newIndex[static_cast<std::size_t>(i)] >= 0)
                update(newIndex[static_cast<std::size_t>(i)]);
    }

    // Two equal points of an open path are one point, unless their values differ.
    if (!mClosed && size() == 2 && pos(0) == pos(1) && sameValues(0, 1))
        erase(1);
    resetCaches();
}

template <typename T>
void Path2D<T>::resample(T minLength, T maxLength, T smoothing)
{
    resetCaches();
    if ((!mClosed && size() < 2) || (mClosed && empty()))
        return;
    if (!TARN_ASSERT(!std::isnan(minLength) && !std::isnan(maxLength), "Resampling lengths must be numbers"))
        return;
    const T target = (minLength + maxLength) * T(0.5);
    const bool splitting = std::isfinite(target) && target > 0;
    if (!splitting && std::isfinite(maxLength))
        reportAssertion("target > 0", "Resampling without a positive segment length, segments are not split");

    int i = 0;
    while (i < static_cast<int>(size()) - (mClosed ? 0 : 1)) {
        const int n = static_cast<int>(size());
        const int j = i == n - 1 ? 0 : i + 1;
        const Vec2 start = pos(i);
        const Vec2 delta = pos(j) - start;
        const T len = glm::length(delta);
        if (len < minLength) {
            if (smoothing != 0) {
                erase(j);
                if (size() < 2 || (mClosed && size() == 2)) {
                    clear();
                    return;
                }
                continue;
            }
        } else if (len > maxLength && splitting) {
            const double parts = std::round(double(len) / double(target));
            if (parts > resampleMaxParts) {
                reportAssertion("parts <= resampleMaxParts",
                                fmt::format("Resampling a segment of length {} into {} parts, segment kept whole", len,
                                            parts));
            } else if (parts >= 2) {
                const int c = static_cast<int>(parts);
                for (int k = 1; k < c; ++k) {
                    // The end point sits at i + k before this insertion: insert a copy before it.
                    insertAt(i + k, SegmentHandle<T>(this, j == 0 ? 0 : i + k));
                    const Vec2 p = start + delta * (T(k) * (len / T(c)) / len);
                    privatePos(i + k) = p;
                    checkNewSegment(i + k, p);
                }
                i += c;
                continue;
            }
        }
        ++i;
    }
}

template <typename T>
void Path2D<T>::eraseLength(const T& d)
{
    if (d == 0)
        return;
    if (!TARN_ASSERT(!std::isnan(d), "Length to erase is not a number"))
        return;
    if (!TARN_ASSERT_TEXT(isValid(), "this->isValid()", ""))
        return;
    TARN_ASSERT_TEXT(std::abs(d) < length(), "abs(length) < this->length()", "");
    open();

    const bool atStart = d > 0;
    const T cut = std::abs(d);
    // The end being cut and its neighbour, by point index.
    const auto endIdx = [&] { return atStart ? 0 : static_cast<int>(size()) - 1; };
    const auto nextIdx = [&] { return atStart ? 1 : static_cast<int>(size()) - 2; };

    // The points the cut passes go in one erase: one at a time, each that lies on the box's
    // border would measure the whole path again.
    const int n = static_cast<int>(size());
    const auto at = [&](int k) { return pos(atStart ? k : n - 1 - k); };
    T acc = 0;
    int erased = 0;
    T seg = glm::length(at(1) - at(0));
    while (cut >= acc + seg) {
        ++erased;
        if (n - erased < 2)
            break;
        acc += seg;
        seg = glm::length(at(erased + 1) - at(erased));
    }
    if (erased > 0) {
        const int from = atStart ? 0 : n - erased;
        erase(SegmentHandle<T>(this, from), SegmentHandle<T>(this, from + erased));
    }
    mLength = std::numeric_limits<T>::quiet_NaN();
    if (size() < 2)
        return;
    // The loop leaves cut < acc + seg with cut >= acc, so seg is above 0.
    if (!(seg > 0))
        return;
    const T t = (cut - acc) / seg;
    const int e = endIdx();
    const int nb = nextIdx();
    if (hasProperty(PathPropType::Height))
        height(e) = height(e) * (1 - t) + height(nb) * t;
    setPos(e, pos(e) + (pos(nb) - pos(e)) * t);
}

template <typename T>
typename Path2D<T>::Vec2 Path2D<T>::posAtLength(const T& distance) const
{
    if (!TARN_ASSERT_TEXT(isValid(), "this->isValid()", ""))
        return empty() ? Invalid<Vec2> : pos(0);
    const int n = static_cast<int>(size());
    const Vec2 endPoint = mClosed ? pos(0) : pos(n - 1);
    if (!TARN_ASSERT(!std::isnan(distance), "Distance along the path is not a number"))
        return endPoint;
    const T total = length();
    T d = distance;
    if (mClosed) {
        // A loop of zero length has every distance at its start.
        if (!TARN_ASSERT(total > 0, "Distance along a closed path of zero length"))
            return pos(0);
        d = std::fmod(d, total);
    }
    if (d > total)
        return Invalid<Vec2>;

    const int segments = mClosed ? n : n - 1;
    // Walks segment by segment from one end; the last segment takes whatever is left.
    const auto walk = [&](T along, auto&& from, auto&& to) {
        T acc = 0;
        int s = 0;
        T seg = glm::length(pos(to(s)) - pos(from(s)));
        while (along > acc + seg && s + 1 < segments) {
            acc += seg;
            ++s;
            seg = glm::length(pos(to(s)) - pos(from(s)));
        }
        const Vec2 a = pos(from(s));
        if (!(seg > 0))
            return a;
        return a + (pos(to(s)) - a) * std::min(T(1), (along - acc) / seg);
    };
    if (d > 0)
        return walk(
            d, [](int s) { return s; }, [&](int s) { return s + 1 == n ? 0 : s + 1; });
    const T back = -d;
    if (back > total)
        return Invalid<Vec2>;
    if (mClosed)
        return walk(
            back, [&](int s) { return s == 0 ? 0 : n - s; }, [&](int s) { return n - 1 - s; });
    return walk(
        back, [&](int s) { return n - 1 - s; }, [&](int s) { return n - 2 - s; });
}

template void Path2D<float>::simplifyTrivial(bool);
template void Path2D<float>::resample(float, float, float);
template void Path2D<float>::eraseLength(const float&);
template glm::vec2 Path2D<float>::posAtLength(const float&) const;

} // namespace tarn::slicer
