#include "geometry/OffsetCrossings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Predicates.h"

namespace tarn::slicer {

namespace {

// One segment of a path, from point `index` to the next, with its box.
template <typename T>
struct ApartSegment {
    glm::vec<2, T> from;
    glm::vec<2, T> to;
    T xMin;
    T xMax;
    T yMin;
    T yMax;
    std::uint32_t path;
    std::uint32_t index;
    std::uint32_t count;
};

template <typename T>
double apartOrient(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& c)
{
    return orient2dInline(static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                          static_cast<double>(b.y), static_cast<double>(c.x), static_cast<double>(c.y));
}

// Whether the closed segments may have a point in common: false only when the ends of one lie
// strictly on one side of the other's line (exact signs). Segments on one line count as meeting.
template <typename T>
bool apartMayMeet(const ApartSegment<T>& s, const ApartSegment<T>& a)
{
    const double o1 = apartOrient(a.from, a.to, s.from);
    const double o2 = apartOrient(a.from, a.to, s.to);
    if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0))
        return false;
    const double o3 = apartOrient(s.from, s.to, a.from);
    const double o4 = apartOrient(s.from, s.to, a.to);
    return !((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0));
}

// The bits of a finite float, turned so that their order as unsigned numbers is the order of the
// numbers (-0 just below 0, which no box test tells apart from it).
inline std::uint32_t apartOrderedBits(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

template <typename T>
bool apartBoxesMeet(const ApartSegment<T>& s, const ApartSegment<T>& a)
{
    return s.xMin <= a.xMax && a.xMin <= s.xMax && s.yMin <= a.yMax && a.yMin <= s.yMax;
}

template <typename T>
bool apartConsecutive(const ApartSegment<T>& s, const ApartSegment<T>& a)
{
    return s.path == a.path && ((s.index + 1) % s.count == a.index || (a.index + 1) % a.count == s.index);
}

// Segments this far apart along their path are tested against each other first: the folds of an
// offset meet within a few segments, and the full sweep is spared.
constexpr std::uint32_t apartNearSpan = 6;
// Tests per segment (and a fixed allowance) before the proof gives up.
constexpr std::size_t apartTestsPerSegment = 48;
constexpr std::size_t apartTestsAllowance = 4096;

template <typename T>
bool apartPaths(const DynamicArray<const Path2D<T>*>& paths)
{
    std::vector<ApartSegment<T>> segments;
    std::size_t total = 0;
    for (const Path2D<T>* path : paths)
        total += path->size();
    segments.reserve(total);
    std::uint32_t pathNumber = 0;
    for (const Path2D<T>* path : paths) {
        const auto n = static_cast<std::uint32_t>(path->size());
        if (n < 3)
            continue;
        if (!path->closed())
            return false;
        const std::size_t first = segments.size();
        // Near neighbours along the path are tested as the segments come, those across the
        // path's first point when all are there.
        const auto nearMeet = [&](std::uint32_t i, std::uint32_t k) {
            const ApartSegment<T>& s = segments[first + i];
            const ApartSegment<T>& a = segments[first + (i + k) % n];
            return apartBoxesMeet(s, a) && apartMayMeet(s, a);
        };
        for (std::uint32_t i = 0; i < n; ++i) {
            const glm::vec<2, T>& a = path->pos(static_cast<int>(i));
            const glm::vec<2, T>& b = path->pos(static_cast<int>((i + 1) % n));
            const glm::vec<2, T>& c = path->pos(static_cast<int>((i + 2) % n));
            // Three points on one line (or two that coincide): the segments at b may overlap.
            if (apartOrient(a, b, c) == 0)
                return false;
            segments.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                                pathNumber, i, n});
            for (std::uint32_t k = 2; k <= apartNearSpan && k + 1 < n && k <= i; ++k)
                if (nearMeet(i - k, k))
                    return false;
        }
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t k = 2; k <= apartNearSpan && k + 1 < n; ++k)
                if (i + k >= n && nearMeet(i, k))
                    return false;
        ++pathNumber;
    }

    // Every pair whose boxes meet, by a sweep in x over the segments in order of their left ends:
    // each segment's key holds its left end (as bits that order like the numbers) above its number.
    std::vector<std::uint64_t> order(segments.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = (static_cast<std::uint64_t>(apartOrderedBits(segments[i].xMin)) << 32) | i;
    std::sort(order.begin(), order.end());
    std::size_t budget = apartTestsPerSegment * segments.size() + apartTestsAllowance;
    std::vector<std::uint32_t> active;
    for (const std::uint64_t key : order) {
        const auto next = static_cast<std::uint32_t>(key);
        const ApartSegment<T>& s = segments[next];
        for (std::size_t k = 0; k < active.size();) {
            const ApartSegment<T>& a = segments[active[k]];
            if (a.xMax < s.xMin) {
                active[k] = active.back();
                active.pop_back();
                continue;
            }
            if (budget-- == 0)
                return false;
            if (a.yMin <= s.yMax && s.yMin <= a.yMax && !apartConsecutive(s, a) && apartMayMeet(s, a))
                return false;
            ++k;
        }
        active.push_back(next);
    }
    return true;
}

} // namespace

template <typename T>
bool offsetPathsApart(const DynamicArray<const Path2D<T>*>& paths)
{
    return apartPaths(paths);
}

template bool offsetPathsApart(const DynamicArray<const Path2D<float>*>&);

} // namespace tarn::slicer
