#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <unordered_set>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"
#include "geometry/GeomUtils.h"
#include "geometry/JointGraph.h"
#include "geometry/JointGraphClipCrossings.h"
#include "geometry/Predicates.h"
#include "geometry/SweepLine.h"

namespace tarn::slicer {

namespace {

// Further passes after the first before selfIntersect gives up.
constexpr int intersectMaxFurtherPasses = 101;

template <typename T>
AABBox2T<T> intersectPathsBox(const DynamicArray<Path2D<T>*>& paths)
{
    AABBox2T<T> box;
    for (const Path2D<T>* path : paths)
        box.extend(path->boundingBox());
    return box;
}

// p lies on the piece between the positions a and b: inside their box, and within 1000 float
// steps (at the scale of the larger of |p - a|, |b - a| and 1) of the straight line a-b.
template <typename T>
bool intersectOnPiece(const glm::vec<2, T>& p, const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y))
        return false;
    if (p == a || p == b)
        return true;
    if (a == b)
        return false;
    const glm::vec<2, T> ab = b - a;
    const T len2 = glm::dot(ab, ab);
    const T t = glm::dot(p - a, ab) / len2;
    if (!(t >= 0 && t <= 1))
        return false;
    const glm::vec<2, T> foot = a + t * ab;
    const T s = std::sqrt(std::max({T(1), glm::dot(p - a, p - a), len2}));
    return glm::length(p - foot) <= T(1000) * geomUtils::epsilonAt(s);
}

// AABBox2T::overlaps, kept inline in the loops of the pass over many boxes.
template <typename T>
[[gnu::always_inline]] inline bool intersectBoxesMeet(const AABBox2T<T>& a, const AABBox2T<T>& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// The loops of a pass over meetings, segments and references read each at a place in memory that
// has nothing to do with the one before: the one this many steps ahead is fetched early.
constexpr std::size_t intersectFetchAhead = 4;

// Fetches the segments of meeting m, if there is one.
template <typename Meetings>
inline void intersectFetchSegments(const Meetings& meetings, std::size_t m)
{
    if (m < meetings.size()) {
        __builtin_prefetch(meetings[m].first);
        __builtin_prefetch(meetings[m].second);
    }
}

} // namespace

// Named (not anonymous) so that the lambdas of the pass may hold it.
namespace intersectDetail {

// The points beyond a distance from the line through a segment, on either side, and those beyond
// a second, wider distance, with room for the rounding of the distances (scale bounds the
// coordinates of the points measured).
template <typename T>
class IntersectSlab {
public:
    // Holds no point beyond.
    IntersectSlab() = default;
    IntersectSlab(const glm::vec<2, T>& a, const glm::vec<2, T>& b, double reach, double wider, double scale)
        : IntersectSlab(Line(a, b), reach, wider, scale)
    {
    }
    // The segment's line, measured once for the slabs of many pairs.
    struct Line {
        glm::dvec2 origin{0};
        glm::dvec2 along{0};
        double length = 0;
        // The largest magnitude of the ends' coordinates.
        double extent = 0;

        Line() = default;
        Line(const glm::vec<2, T>& a, const glm::vec<2, T>& b)
            : origin(a)
            , along(glm::dvec2(b) - origin)
            , length(glm::length(along))
            , extent(std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(static_cast<double>(b.x)),
                               std::fabs(static_cast<double>(b.y))}))
        {
        }
    };
    IntersectSlab(const Line& line, double reach, double wider, double scale)
        : mOrigin(line.origin)
        , mAlong(line.along)
    {
        const double length = line.length;
        mUsable = length > 0;
        mLimit = (reach * (1 + 1e-6) + 1e-9 * scale) * length;
        mWideLimit = (wider * (1 + 1e-6) + 1e-9 * scale) * length;
    }
    // The piece q0-q1 lies beyond the distance (the wider one), all on one side.
    bool beyond(const glm::vec<2, T>& q0, const glm::vec<2, T>& q1) const { return beyond(q0, q1, mLimit); }
    bool beyondWider(const glm::vec<2, T>& q0, const glm::vec<2, T>& q1) const { return beyond(q0, q1, mWideLimit); }
    // The same for the ends' sides, as side() gives them.
    bool beyond(double c0, double c1) const
    {
        return mUsable && ((c0 > mLimit && c1 > mLimit) || (c0 < -mLimit && c1 < -mLimit));
    }
    bool usable() const { return mUsable; }
    // The distance from the line times the segment's length, positive on its left.
    double side(const glm::vec<2, T>& q) const
    {
        const glm::dvec2 d = glm::dvec2(q) - mOrigin;
        return mAlong.x * d.y - mAlong.y * d.x;
    }

private:
    bool beyond(const glm::vec<2, T>& q0, const glm::vec<2, T>& q1, double limit) const
    {
        if (!mUsable)
            return false;
        const double c0 = side(q0);
        const double c1 = side(q1);
        return (c0 > limit && c1 > limit) || (c0 < -limit && c1 < -limit);
    }

    glm::dvec2 mOrigin{0};
    glm::dvec2 mAlong{0};
    double mLimit = 0;
    double mWideLimit = 0;
    bool mUsable = false;
};

// The held cells of a square grid of side x side cells, with the number of held cells in every
// rectangle of cells from the grid's corner, so that whether a rectangle holds one costs four
// look-ups however many cells it covers.
class IntersectHeldCells {
public:
    IntersectHeldCells() = default;
    explicit IntersectHeldCells(std::size_t side) : mRow(side + 1), mSums(mRow * mRow, 0) {}
    // Before sum(): cell x, y is held.
    void hold(std::size_t x, std::size_t y) { mSums[(y + 1) * mRow + x + 1] = 1; }
    // Once every held cell is marked.
    void sum()
    {
        for (std::size_t y = 1; y < mRow; ++y)
            for (std::size_t x = 1; x < mRow; ++x)
                mSums[y * mRow + x] += mSums[y * mRow + x - 1] + mSums[(y - 1) * mRow + x] - mSums[(y - 1) * mRow + x - 1];
    }
    bool empty() const { return mSums.empty(); }
    // Whether a cell from x0, y0 to x1, y1 (inclusive) is held.
    bool anyIn(std::size_t x0, std::size_t x1, std::size_t y0, std::size_t y1) const
    {
        const auto at = [this](std::size_t x, std::size_t y) { return mSums[y * mRow + x]; };
        return at(x1 + 1, y1 + 1) + at(x0, y0) != at(x0, y1 + 1) + at(x1 + 1, y0);
    }

private:
    std::size_t mRow = 0;
    // mSums[(y + 1) * mRow + x + 1]: the held cells up to column x and row y.
    std::vector<std::uint32_t> mSums;
};

// Whether a box meets any of a few boxes (intersectBoxesMeet), asked for many boxes: the few in
// the cells of a grid over their union that each overlaps, so that a box is tested against those
// in the cells it overlaps (boxes that meet share a cell).
template <typename T>
class IntersectBoxSet {
public:
    explicit IntersectBoxSet(const std::vector<AABBox2T<T>>& boxes)
        : mBoxes(boxes)
    {
        for (const AABBox2T<T>& b : boxes)
            mUnion.extend(b);
        if (boxes.size() <= directMax)
            return;
        const glm::vec<2, T> cell =
            glm::max((mUnion.max - mUnion.min) / T(side), glm::vec<2, T>(std::numeric_limits<T>::min()));
        mPerCell = T(1) / cell;
        mBegin.assign(side * side + 1, 0);
        for (const AABBox2T<T>& b : boxes)
            forCells(b, [&](std::size_t cell) { ++mBegin[cell + 1]; });
        for (std::size_t c = 0; c < side * side; ++c)
            mBegin[c + 1] += mBegin[c];
        mItems.resize(mBegin.back());
        std::vector<std::uint32_t> fill(mBegin.begin(), mBegin.end() - 1);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            forCells(boxes[i], [&](std::size_t cell) { mItems[fill[cell]++] = static_cast<std::uint32_t>(i); });
        mHeld = IntersectHeldCells(side);
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x)
                if (mBegin[y * side + x + 1] != mBegin[y * side + x])
                    mHeld.hold(x, y);
        mHeld.sum();
    }

    bool meets(const AABBox2T<T>& box) const
    {
        if (mBoxes.size() <= directMax)
            return std::any_of(mBoxes.begin(), mBoxes.end(),
                               [&box](const AABBox2T<T>& d) { return intersectBoxesMeet(d, box); });
        if (!intersectBoxesMeet(mUnion, box))
            return false;
        // Most boxes lie in cells that hold none: four look-ups tell.
        if (!mHeld.anyIn(cellOf(box.min.x, mUnion.min.x, mPerCell.x), cellOf(box.max.x, mUnion.min.x, mPerCell.x),
                         cellOf(box.min.y, mUnion.min.y, mPerCell.y), cellOf(box.max.y, mUnion.min.y, mPerCell.y)))
            return false;
        bool met = false;
        forCells(box, [&](std::size_t cell) {
            for (std::uint32_t i = mBegin[cell]; i < mBegin[cell + 1] && !met; ++i)
                met = intersectBoxesMeet(mBoxes[mItems[i]], box);
        });
        return met;
    }

private:
    // Up to this many boxes are tested one by one.
    static constexpr std::size_t directMax = 8;
    static constexpr std::size_t side = 64;

    // Any map from a coordinate to a cell that keeps their order does; the boxes themselves are
    // tested exactly.
    std::size_t cellOf(T v, T low, T perCell) const
    {
        const T c = (v - low) * perCell;
        if (!(c > 0))
            return 0;
        return std::min(side - 1, static_cast<std::size_t>(std::min(c, T(side))));
    }
    template <typename F>
    void forCells(const AABBox2T<T>& box, F&& f) const
    {
        const std::size_t x0 = cellOf(box.min.x, mUnion.min.x, mPerCell.x);
        const std::size_t x1 = cellOf(box.max.x, mUnion.min.x, mPerCell.x);
        const std::size_t y0 = cellOf(box.min.y, mUnion.min.y, mPerCell.y);
        const std::size_t y1 = cellOf(box.max.y, mUnion.min.y, mPerCell.y);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x)
                f(y * side + x);
    }

    const std::vector<AABBox2T<T>>& mBoxes;
    AABBox2T<T> mUnion;
    glm::vec<2, T> mPerCell{1};
    std::vector<std::uint32_t> mBegin;
    std::vector<std::uint32_t> mItems;
    // The cells that hold a box.
    IntersectHeldCells mHeld;
};

// A reference a pass sweeps, with what the pass reads of it again while it sorts out the segments
// to sweep: the graph holds many references, and a second visit to each costs a cache miss.
template <typename T>
struct IntersectSwept {
    JointPathRef<T>* ref;
    AABBox2T<T> box;
    std::uint32_t interior;
    bool fresh;
};

// The cells of a grid over the graph's box that the segments of fresh references touch, with the
// number of touched cells in every rectangle of cells from the grid's corner, so that whether a box
// touches one costs four look-ups however many cells it covers.
template <typename T>
class IntersectFreshMask {
public:
    IntersectFreshMask() = default;
    // Marks the cells of the segments at the joints of the fresh references; `segments` counts
    // all the segments the references hold.
    IntersectFreshMask(const AABBox2T<T>& area, const std::vector<IntersectSwept<T>>& refs, std::size_t segments)
        : mArea(area)
    {
        // About two cells a side per square root of the segments, so that the cells of the fresh
        // segments hold few others, and a small graph does not pay for a large grid.
        mSide = std::clamp<std::size_t>(static_cast<std::size_t>(2 * std::sqrt(static_cast<double>(segments))) + 1, 1,
                                        intersectMaskCells);
        mCell = glm::max((area.max - area.min) / T(mSide), glm::vec<2, T>(std::numeric_limits<T>::min()));
        mTouched = IntersectHeldCells(mSide);
        const auto mark = [&](const glm::vec<2, T>& a, const glm::vec<2, T>& b) {
            AABBox2T<T> box;
            box.extend(a);
            box.extend(b);
            const Cells c = cellsOf(box);
            for (std::size_t y = c.y0; y <= c.y1; ++y)
                for (std::size_t x = c.x0; x <= c.x1; ++x)
                    mTouched.hold(x, y);
        };
        for (const auto& entry : refs) {
            if (!entry.fresh)
                continue;
            const JointPathRef<T>* ref = entry.ref;
            const int last = ref->interiorCount() + 1;
            mark(ref->polylinePoint(0), ref->polylinePoint(1));
            mark(ref->polylinePoint(last - 1), ref->polylinePoint(last));
        }
        mTouched.sum();
    }
    bool touches(const AABBox2T<T>& box) const
    {
        if (mTouched.empty())
            return false;
        const Cells c = cellsOf(box);
        return mTouched.anyIn(c.x0, c.x1, c.y0, c.y1);
    }

private:
    static constexpr std::size_t intersectMaskCells = 256;

    struct Cells {
        std::size_t x0, x1, y0, y1;
    };
    std::size_t cellOf(T v, T low, T size) const
    {
        const T c = (v - low) / size;
        if (!(c > 0))
            return 0;
        return std::min(mSide - 1, static_cast<std::size_t>(std::min(c, T(mSide))));
    }
    // The cells the box touches, from x0, y0 to x1, y1.
    Cells cellsOf(const AABBox2T<T>& box) const
    {
        return {cellOf(box.min.x, mArea.min.x, mCell.x), cellOf(box.max.x, mArea.min.x, mCell.x),
                cellOf(box.min.y, mArea.min.y, mCell.y), cellOf(box.max.y, mArea.min.y, mCell.y)};
    }

    AABBox2T<T> mArea;
    std::size_t mSide = 1;
    glm::vec<2, T> mCell{1};
    // The cells that fresh segments touch.
    IntersectHeldCells mTouched;
};

// The joints at the cut points of one pass, one slot per meeting: each meeting point is looked up
// once for each of its two segments, and the second look-up is answered from the meeting's slot
// instead of by a descent through the graph's joint map. A point that several meetings share is
// found in the map for each of them (the same joint). Joints are not deleted while a pass cuts,
// so the stored addresses stay valid for the pass.
template <typename T>
class IntersectMeetingJoints {
public:
    explicit IntersectMeetingJoints(std::size_t meetings) : mJoints(meetings, nullptr) {}

    // The graph's joint at p, the point of the meeting: from its slot, or made (or found) by
    // findOrCreate and kept there.
    template <typename Make>
    Joint<T>* at(const glm::vec<2, T>& p, std::uint32_t meeting, Make&& findOrCreate)
    {
        Joint<T>*& slot = mJoints[meeting];
        if (!slot)
            slot = findOrCreate(p);
        return slot;
    }

private:
    std::vector<Joint<T>*> mJoints;
};

// How many times each of some points occurs, in an open-addressing table keyed by the bits of the
// coordinates (a zero of either sign as +0, so that equal points have equal keys). The points are
// added first, then occurrences counted; points that were not added are not counted.
template <typename T>
class IntersectPointCounts {
public:
    using Vec2 = glm::vec<2, T>;

    // Room for `points` points at most half full.
    explicit IntersectPointCounts(std::size_t points)
        : mMask(std::bit_ceil(std::max<std::size_t>(2 * points, 2)) - 1)
        , mSlots(mMask + 1)
    {
    }
    void addKey(const Vec2& p)
    {
        Slot& s = slot(p);
        if (s.count == 0)
            s.count = 1;
    }
    void count(const Vec2& p)
    {
        Slot& s = slot(p);
        if (s.count != 0)
            ++s.count;
    }
    std::uint32_t countAt(const Vec2& p)
    {
        const Slot& s = slot(p);
        return s.count == 0 ? 0 : s.count - 1;
    }

    // Asks for the memory of p's slot ahead of adding or counting p (the slots of many points lie
    // all over a large table).
    void prefetch(const Vec2& p) const { __builtin_prefetch(&mSlots[home(p)]); }

private:
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // A slot holds a key once its count is not 0: one more than the occurrences counted.
    struct Slot {
        Bits x = 0;
        Bits y = 0;
        std::uint32_t count = 0;
    };
    static Bits bitsOf(T v) { return std::bit_cast<Bits>(v == T(0) ? T(0) : v); }
    // The slot of p's key: its own, or the empty one where it goes.
    // The slot at which the search for p's key begins.
    std::size_t home(const Vec2& p) const
    {
        const std::uint64_t h = (static_cast<std::uint64_t>(bitsOf(p.x)) * 0x9E3779B97F4A7C15ull)
            ^ (static_cast<std::uint64_t>(bitsOf(p.y)) * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h ^ (h >> 29)) & mMask;
    }
    Slot& slot(const Vec2& p)
    {
        const Bits x = bitsOf(p.x);
        const Bits y = bitsOf(p.y);
        for (std::size_t i = home(p);; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (s.count == 0) {
                s.x = x;
                s.y = y;
                return s;
            }
            if (s.x == x && s.y == y)
                return s;
        }
    }

    std::size_t mMask;
    std::vector<Slot> mSlots;
};

// A point at which a first pass cuts a segment, with the meeting that put it there.
template <typename T>
struct IntersectCutPoint {
    glm::vec<2, T> pos;
    std::uint32_t meeting;
};

// Whether the pass that follows a first self-intersection pass would find nothing, judged before
// the first pass cuts. The first pass must have swept every reference of the graph (no clip
// paths), without lane records.
//
// Why the pairs the first sweep tested are enough. After the cuts every segment of the graph is
// either one the first sweep held, unchanged, or a piece of a cut segment s between two
// consecutive points of its chain: s's start, its cut points in the order the cut pass joins them
// (point order, but on a falling segment points of equal x by their distance from the start),
// s's end. The check first makes sure that every cut point lies strictly between s's ends in
// point order and inside s's box, and that x never falls along the chain; when that fails it
// answers "not known". Every cut then splits a piece in two at a point strictly inside it (no
// joint is added at a path point), and:
// - Pieces of one segment in point order: their point ranges follow each other, so two of them
//   share at most the point between them, where they follow each other along the path and are
//   never tested. A chain with reordered points has its pieces tested against each other.
// - A piece of s and a segment (or a piece of a segment) a: both lie within the boxes and point
//   ranges of s and a, so those overlap, and the sweep tested s against a (it tests every pair
//   whose point ranges and y ranges overlap), with one exception: two segments that end and
//   continue at the same point q in two references are not tested against each other, but their
//   point ranges share only q, where their pieces meet only when both have q as an end; there
//   they are consecutive in path direction or q is the end of two references that pass through
//   it, which the sweep found on the segments before them and cut at q (then q is an end of a cut
//   segment's range and the check answers "not known").
// - Two unchanged segments were tested by the first sweep on the same geometry; a meeting of
//   theirs would have cut them, and a touch left out there (at an end joint of both references)
//   stays at end joints, as cuts only add joints (none at an unchanged segment's end: no cut
//   point lies on a segment's end).
// So testing the pieces of every tested pair with a cut segment, the way the next pass would
// test them, finds every meeting that pass could record; ends that are new joints (cut points)
// or end joints of the references count as the next pass counts them.
template <typename T>
class IntersectSettleCheck {
public:
    using Vec2 = glm::vec<2, T>;
    using Segment = SweepSegment<T>;
    using CutPoint = IntersectCutPoint<T>;

    // cutSegments[g] holds the sorted, unique cut points cutPoints[groupBegin[g]] onwards, as many
    // as its meetingSlot says.
    IntersectSettleCheck(SweepLine<T>& sweep, const std::vector<Segment*>& cutSegments,
                         const std::vector<std::uint32_t>& groupBegin, const std::vector<CutPoint>& cutPoints)
        : mSweep(sweep)
        , mCutSegments(cutSegments)
        , mGroupBegin(groupBegin)
        , mCutPoints(cutPoints)
    {
    }

    // The boxes of the cut segments whose pieces might meet something anew after the cuts (each
    // segment's box with its cut points), appended to `unsettled`. With outlinesOnly the next
    // pass sweeps no clip piece and the pairs hold outline segments alone: a clip segment's pieces
    // are then no one's concern, and it is taken as uncut.
    void collectUnsettled(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& testedPairs,
                          std::vector<AABBox2T<T>>& unsettled, bool outlinesOnly)
    {
        constexpr std::uint32_t uncut = std::numeric_limits<std::uint32_t>::max();
        const std::size_t segments = mSweep.segmentCount();
        mGroupOf.assign(segments, uncut);
        for (std::size_t g = 0; g < mCutSegments.size(); ++g)
            if (!outlinesOnly || !(mCutSegments[g]->ref->flags & pathRefClipFlag))
                mGroupOf[mCutSegments[g]->id] = static_cast<std::uint32_t>(g);
        // Every segment's chain, by segment id, its points side by side: the ends of an uncut
        // segment, the ends and cut points of a cut one.
        mChainPoints.clear();
        mChainPoints.reserve(2 * segments + mCutPoints.size());
        mChains.resize(segments);
        std::vector<std::uint8_t> doubtful(mCutSegments.size(), 0);
        for (std::size_t id = 0; id < segments; ++id) {
            const Segment& v = mSweep.segment(static_cast<std::uint32_t>(id));
            ChainInfo& info = mChains[id];
            info.line = Line(v.start, v.end);
            info.reach = 0;
            info.begin = static_cast<std::uint32_t>(mChainPoints.size());
            const std::uint32_t g = mGroupOf[id];
            if (g == uncut) {
                mChainPoints.push_back(v.start);
                mChainPoints.push_back(v.end);
                info.count = 2;
                continue;
            }
            bool reordered = false;
            // A chain that cannot be told is doubtful as a whole, and its pairs are not tested:
            // whatever meets its pieces meets a doubtful piece.
            if (!addChain(v, mCutPoints.data() + mGroupBegin[g], v.meetingSlot, reordered))
                doubtful[g] = 2;
            info.count = static_cast<std::uint32_t>(mChainPoints.size() - info.begin);
            // Pieces that do not follow in point order are tested against each other too.
            if (doubtful[g] == 0 && reordered && chainMeetsItself(chainOf(v.id)))
                doubtful[g] = 1;
        }
        for (const auto& [i, j] : testedPairs) {
            const std::uint32_t gi = mGroupOf[i];
            const std::uint32_t gj = mGroupOf[j];
            if ((gi == uncut && gj == uncut) || (gi != uncut && doubtful[gi] == 2) || (gj != uncut && doubtful[gj] == 2))
                continue;
            if (chainsMayMeet(chainOf(i), chainOf(j))) {
                if (gi != uncut)
                    doubtful[gi] = std::max<std::uint8_t>(doubtful[gi], 1);
                if (gj != uncut)
                    doubtful[gj] = std::max<std::uint8_t>(doubtful[gj], 1);
            }
        }
        for (std::size_t g = 0; g < mCutSegments.size(); ++g) {
            if (!doubtful[g])
                continue;
            const Segment& v = *mCutSegments[g];
            AABBox2T<T> box = v.box();
            for (std::size_t c = 0; c < v.meetingSlot; ++c)
                box.extend(mCutPoints[mGroupBegin[g] + c].pos);
            unsettled.push_back(box);
        }
    }

private:
    // A chain of pieces: the segment's start, its cut points in the order the cut pass joins
    // them, and its end.
    using Line = typename IntersectSlab<T>::Line;
    struct Chain {
        const Segment* segment;
        const Line* line;
        const Vec2* points;
        std::size_t count;
        // No cut point lies further than this from the segment's line.
        double reach;

        std::size_t size() const { return count; }
        std::size_t cutCount() const { return count - 2; }
        const Vec2& point(std::size_t k) const { return points[k]; }
    };

    // Appends the chain of v: its start, its cut points in the order the cut pass joins them
    // (point order, except that on a falling segment points of equal x go by their distance from
    // the start) and its end. False when a point is not strictly between the ends in point order,
    // lies outside the segment's box, or x falls along the chain.
    bool addChain(const Segment& v, const CutPoint* cuts, std::size_t count, bool& reordered)
    {
        const bool falling = v.start.x < v.end.x && v.start.y > v.end.y;
        const T yMin = v.yMin();
        const T yMax = v.yMax();
        mChainPoints.push_back(v.start);
        const std::size_t first = mChainPoints.size();
        // A chain that cannot be told keeps its ends alone (its pairs are not tested).
        const auto refuse = [&] {
            mChainPoints.resize(first);
            mChainPoints.push_back(v.end);
            return false;
        };
        const auto dist = [&v](const Vec2& q) { return glm::dot(q - v.start, q - v.start); };
        for (std::size_t c = 0; c < count; ++c) {
            const Vec2& p = cuts[c].pos;
            if (!pointBefore(v.start, p) || !pointBefore(p, v.end) || p.y < yMin || p.y > yMax)
                return refuse();
            if (mChainPoints.size() > first && falling && p.x == mChainPoints.back().x) {
                const T d = dist(p);
                std::size_t at = mChainPoints.size();
                while (at > first && dist(mChainPoints[at - 1]) >= d)
                    --at;
                mChainPoints.insert(mChainPoints.begin() + static_cast<std::ptrdiff_t>(at), p);
                reordered = true;
            } else {
                mChainPoints.push_back(p);
            }
        }
        for (std::size_t k = first + 1; k < mChainPoints.size(); ++k)
            if (mChainPoints[k].x < mChainPoints[k - 1].x)
                return refuse();
        mChainPoints.push_back(v.end);
        // Every cut point lies in the segment's box, where the points near its line are near the
        // segment itself: so do its pieces (the end lies on the line).
        const glm::dvec2 s0(v.start);
        const glm::dvec2 along = glm::dvec2(v.end) - s0;
        const double length = glm::length(along);
        double reach = 0;
        for (std::size_t k = first; k < mChainPoints.size(); ++k) {
            const glm::dvec2 q = glm::dvec2(mChainPoints[k]) - s0;
            reach = std::max(reach, length > 0 ? std::fabs(along.x * q.y - along.y * q.x) / length : glm::length(q));
        }
        mChains[v.id].reach = reach;
        return true;
    }

    // The chain of the segment of this id, read from its entry alone (not from the segment).
    Chain chainOf(std::uint32_t id) const
    {
        const ChainInfo& info = mChains[id];
        return {&mSweep.segment(id), &info.line, mChainPoints.data() + info.begin, info.count, info.reach};
    }

    // Chains with fewer cut points between them are walked without pruning (see chainsMayMeet).
    static constexpr std::size_t prunedFromCuts = 2;

    // Whether two pieces of one chain that are not neighbours could meet.
    static bool chainMeetsItself(const Chain& chain)
    {
        for (std::size_t p = 0; p + 1 < chain.size(); ++p)
            for (std::size_t q = p + 2; q + 1 < chain.size(); ++q)
                if (piecesMayMeet(chain, p, chain, q))
                    return true;
        return false;
    }

    // Point k of the chain is a joint of the reference that will hold the piece ending there: a
    // cut point, or an end of the segment that is an end joint of its reference.
    static bool jointOfChain(const Chain& chain, std::size_t k)
    {
        if (k > 0 && k < chain.size() - 1)
            return true;
        const JointPathRef<T>* ref = chain.segment->ref;
        const Vec2& p = chain.point(k);
        return ref && (ref->startJoint->pos == p || ref->endJoint->pos == p);
    }

    // Kept inline in the loop of collectUnsettled over the tested pairs.
    [[gnu::always_inline]] static bool chainsMayMeet(const Chain& cs, const Chain& ca)
    {
        // Every piece of a chain lies within its reach of the chain's segment. With enough pieces
        // to walk, a pair is passed over when one segment lies beyond both reaches from the
        // other's line, and so is a piece beyond the other chain's reach from that one's line:
        // they meet none of the other chain's pieces.
        IntersectSlab<T> nearA;
        IntersectSlab<T> nearS;
        if (cs.cutCount() + ca.cutCount() >= prunedFromCuts) {
            const double scale = std::max({1.0, cs.line->extent, ca.line->extent});
            const double both = cs.reach + ca.reach;
            nearA = IntersectSlab<T>(*ca.line, ca.reach, both, scale);
            if (nearA.beyondWider(cs.point(0), cs.point(cs.size() - 1)))
                return false;
            nearS = IntersectSlab<T>(*cs.line, cs.reach, both, scale);
            if (nearS.beyondWider(ca.point(0), ca.point(ca.size() - 1)))
                return false;
        }
        // Both chains run in point order, so the pieces of a that can overlap a piece of s in x
        // start at or after those of the previous piece of s.
        // Those pieces overlap it in x; the ones whose y ranges miss its own are passed over here.
        std::size_t from = 0;
        // The side of the piece's start, taken over from the piece before.
        double side0 = nearA.usable() ? nearA.side(cs.point(0)) : 0.0;
        for (std::size_t p = 0; p + 1 < cs.size(); ++p) {
            const Vec2& p0 = cs.point(p);
            const Vec2& p1 = cs.point(p + 1);
            const double side1 = nearA.usable() ? nearA.side(p1) : 0.0;
            const bool beyond = nearA.beyond(side0, side1);
            side0 = side1;
            if (beyond)
                continue;
            const T pLow = std::min(p0.y, p1.y);
            const T pHigh = std::max(p0.y, p1.y);
            while (from + 1 < ca.size() && ca.point(from + 1).x < p0.x)
                ++from;
            for (std::size_t q = from; q + 1 < ca.size(); ++q) {
                const Vec2& q0 = ca.point(q);
                if (q0.x > p1.x)
                    break;
                const Vec2& q1 = ca.point(q + 1);
                if (pHigh < std::min(q0.y, q1.y) || std::max(q0.y, q1.y) < pLow || nearS.beyond(q0, q1))
                    continue;
                if (piecesMayMeet(cs, p, ca, q, p0, p1, q0, q1))
                    return true;
            }
        }
        return false;
    }

    // Whether the next pass could record a meeting of piece p of chain cs and piece q of chain
    // ca: they touch or cross somewhere other than at a common end that is a joint of both.
    static bool piecesMayMeet(const Chain& cs, std::size_t p, const Chain& ca, std::size_t q)
    {
        return piecesMayMeet(cs, p, ca, q, cs.point(p), cs.point(p + 1), ca.point(q), ca.point(q + 1));
    }
    // The same with the pieces' ends s0, s1 (points p and p + 1 of cs) and a0, a1 (points q and
    // q + 1 of ca) at hand. Kept inline in the walk of chainsMayMeet, which asks it for many pieces.
    [[gnu::always_inline]] static bool piecesMayMeet(const Chain& cs, std::size_t p, const Chain& ca, std::size_t q,
                                                     const Vec2& s0, const Vec2& s1, const Vec2& a0, const Vec2& a1)
    {
        if (std::max(s0.x, s1.x) < std::min(a0.x, a1.x) || std::max(a0.x, a1.x) < std::min(s0.x, s1.x)
            || std::max(s0.y, s1.y) < std::min(a0.y, a1.y) || std::max(a0.y, a1.y) < std::min(s0.y, s1.y))
            return false;
        // Pieces that follow each other along a path are never tested.
        const bool sForward = cs.segment->fromStart;
        const bool aForward = ca.segment->fromStart;
        const Vec2& sFrom = sForward ? s0 : s1;
        const Vec2& sTo = sForward ? s1 : s0;
        const Vec2& aFrom = aForward ? a0 : a1;
        const Vec2& aTo = aForward ? a1 : a0;
        if (aFrom == sTo || aTo == sFrom)
            return false;
        // A common end: where the other end of one does not lie on the other's line, the lines
        // differ and the common end is their only meeting, which the next pass leaves out when it
        // is a joint of both. On one line (or with both ends common) they may overlap.
        std::size_t sEnd = 0;
        std::size_t aEnd = 0;
        int shared = 0;
        const Vec2* sEnds[2] = {&s0, &s1};
        const Vec2* aEnds[2] = {&a0, &a1};
        for (std::size_t i = 0; i < 2; ++i) {
            for (std::size_t k = 0; k < 2; ++k) {
                if (*sEnds[i] == *aEnds[k]) {
                    sEnd = p + i;
                    aEnd = q + k;
                    ++shared;
                }
            }
        }
        if (shared > 1)
            return true;
        if (shared == 1) {
            const Vec2& sOther = sEnd == p ? s1 : s0;
            if (orient2dInline(a0.x, a0.y, a1.x, a1.y, sOther.x, sOther.y) == 0)
                return true;
            return !(jointOfChain(cs, sEnd) && jointOfChain(ca, aEnd));
        }
        const glm::dvec2 ds0(s0), ds1(s1), da0(a0), da1(a1);
        const double o1 = orient2dInline(da0.x, da0.y, da1.x, da1.y, ds0.x, ds0.y);
        const double o2 = orient2dInline(da0.x, da0.y, da1.x, da1.y, ds1.x, ds1.y);
        if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0))
            return false;
        const double o3 = orient2dInline(ds0.x, ds0.y, ds1.x, ds1.y, da0.x, da0.y);
        const double o4 = orient2dInline(ds0.x, ds0.y, ds1.x, ds1.y, da1.x, da1.y);
        // Without a common end, any meeting is recorded.
        return !((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0));
    }

    SweepLine<T>& mSweep;
    const std::vector<Segment*>& mCutSegments;
    const std::vector<std::uint32_t>& mGroupBegin;
    const std::vector<CutPoint>& mCutPoints;
    // By segment id: its group among the cut segments, or none.
    std::vector<std::uint32_t> mGroupOf;
    // The chains' points, each chain's side by side (see ChainInfo).
    std::vector<Vec2> mChainPoints;
    // What a pair reads of a segment's chain, in one cache line: the segment's line, the chain's
    // reach (see Chain; 0 for an uncut segment and for a chain that cannot be told) and its points,
    // from mChainPoints[begin] on.
    struct alignas(64) ChainInfo {
        Line line;
        double reach = 0;
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    static_assert(sizeof(ChainInfo) == 64);
    // By segment id.
    std::vector<ChainInfo> mChains;
};

template <typename T>
ClipCrossings<T>*& clipCrossingsOfThread()
{
    thread_local ClipCrossings<T>* current = nullptr;
    return current;
}

template ClipCrossings<float>*& clipCrossingsOfThread<float>();

} // namespace intersectDetail

template <typename T>
bool JointGraph<T>::checkSelfIntersection(const Paths& paths) const
{
    SweepLine<T> sweep;
    sweep.mapIntersections = false;
    for (Path2D<T>* path : paths)
        sweep.add(*path);
    const AABBox2T<T> box = intersectPathsBox(paths);
    forEachRef([&](JointT*, Ref* ref) {
        if (!(ref->flags & pathRefClipFlag) && (paths.empty() || ref->bbox.overlaps(box)))
            sweep.add(ref);
    });
    sweep.handleQueueSlowButSteady();
    return !sweep.meetings.empty();
}

template <typename T>
std::size_t JointGraph<T>::selfIntersectInternal(bool project, const Paths& paths)
{
    return intersectPass(project, paths, false);
}

template <typename T>
std::size_t JointGraph<T>::intersectPass(bool project, const Paths& paths, bool onlyFresh)
{
    using Segment = SweepSegment<T>;
    // The clip pieces entered now, and the pieces cut in this pass that wait to be entered (marked
    // pending); a piece cut again is left out when they are entered.
    std::unordered_set<Ref*> clipRefs;
    std::vector<Ref*> pending;
    // The first pass of clipPaths may leave crossings of two clip paths uncut (see ClipCrossings),
    // as long as every check below finds that this gives the same pieces; else clipFast goes off
    // and the pass cuts everywhere. A clip path must not have merged with anything on entering,
    // nor with itself running back.
    intersectDetail::ClipCrossings<T>* crossings = nullptr;
    if (!project && !onlyFresh && !paths.empty())
        crossings = intersectDetail::clipCrossingsOfThread<T>();
    bool clipFast = crossings != nullptr;
    if (crossings)
        crossings->clear();
    // A clip path that merged with anything on entering.
    bool clipMerged = false;
    for (Path2D<T>* path : paths) {
        for (Ref* ref : add(*path, 0)) {
            clipRefs.insert(ref);
            if (ref->weight != 0 || ref->path() != path || (ref->flags & (pathRefClipFlag | pathRefOppositeFlag)))
                clipMerged = true;
        }
    }
    if (clipMerged)
        clipFast = false;
    const AABBox2T<T> box = intersectPathsBox(paths);

    SweepLine<T> sweep;
    // Lane records are made at every meeting point; without them, meetings at joints of both
    // references are no-ops for the cutting below.
    sweep.recordJointTouches = project;
    sweep.mapIntersections = project;
    sweep.onlyFresh = onlyFresh;
    // A first pass over every reference judges whether the next pass could find anything (see
    // IntersectSettleCheck) from the pairs its sweep tests. Clip pieces in the graph are not
    // swept, yet a piece that merges with one makes it an outline piece, swept next time: then
    // the next pass is not judged.
    //
    // With clip paths the passes that follow sweep the outline pieces alone (clip pieces are never
    // swept), so the first pass judges them from the pairs of outline segments that its sweep
    // tests: when every outline piece is swept now and no clip piece merges with one (which would
    // make it an outline piece). Only the answer "nothing more" is taken from that judgement; else
    // the next pass runs over every fresh piece as without it.
    mSettled = false;
    const bool judgeClip = !project && !onlyFresh && !paths.empty();
    bool judgeSettling = !project && !onlyFresh && (paths.empty() || !clipMerged);
    bool outlineLeftOut = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> testedPairs;
    std::vector<intersectDetail::IntersectSwept<T>> swept;
    // After a first pass that found the places where something may still meet, only fresh
    // references there are fresh for this pass (see IntersectSettleCheck).
    std::vector<AABBox2T<T>> doubtful;
    if (onlyFresh)
        doubtful.swap(mUnsettled);
    // A pass that tests only near doubtful places hands the boxes of what it marks fresh on to the
    // next pass as that pass's doubtful places, when they are few: the references cut since the
    // widest one was measured are no wider than it, so the walk to those places stays sound.
    bool handOn = onlyFresh && !project && !doubtful.empty();
    const auto nearDoubtful = [&doubtful](const AABBox2T<T>& box) {
        return doubtful.empty()
            || std::any_of(doubtful.begin(), doubtful.end(), [&box](const AABBox2T<T>& d) { return intersectBoxesMeet(d, box); });
    };
    // The widest reference in x, for the next pass (see below).
    double widest = 0;
    bool clipPieces = false;
    // In a first pass that judges settling: each swept reference with its width and start joint.
    struct Width {
        const Ref* ref;
        double width;
        JointT* start;
    };
    std::vector<Width> widths;
    const auto collect = [&](JointT* start, Ref* ref) {
        if (judgeSettling) {
            const double width = static_cast<double>(ref->bbox.max.x) - static_cast<double>(ref->bbox.min.x);
            widest = std::max(widest, width);
            widths.push_back({ref, width, start});
        }
        const std::uint32_t flags = ref->flags;
        clipPieces = clipPieces || (flags & pathRefClipFlag);
        const bool fresh = (flags & pathRefFreshFlag) && nearDoubtful(ref->bbox);
        // Most references are not marked: they are left unwritten.
        if (flags & pathRefFreshFlag)
            ref->flags = flags & ~pathRefFreshFlag;
        if (!(flags & pathRefClipFlag)) {
            if (paths.empty() || intersectBoxesMeet(ref->bbox, box))
                swept.push_back({ref, ref->bbox, static_cast<std::uint32_t>(ref->interiorCount()), fresh});
            else
                outlineLeftOut = true;
        }
    };
    if (doubtful.empty()) {
        // Every reference: about as many as there are joints (a joint holds two, a crossing four).
        swept.reserve(joints.size() + joints.size() / 4);
        if (judgeSettling)
            widths.reserve(swept.capacity());
        forEachRef(collect);
    } else {
        // Only the references that reach the doubtful places can meet there, and only those were
        // marked fresh. A reference lies within mUnsettledWidth from its start joint in x, or
        // starts at one of mWideStarts (see the end of the pass), so the walk takes the joints up
        // to that far from the places, with room for rounding, and those.
        // Each place gives a range of x; ranges that overlap are walked as one, in ascending x,
        // so that the joints between places far apart are passed over.
        const double reach = mUnsettledWidth * 1.001 + 1e-30;
        std::vector<std::pair<double, double>> ranges;
        ranges.reserve(doubtful.size());
        for (const AABBox2T<T>& d : doubtful)
            ranges.emplace_back(static_cast<double>(d.min.x) - reach, static_cast<double>(d.max.x) + reach);
        std::sort(ranges.begin(), ranges.end());
        // The joints in the ranges, in map order, then merged with the start joints of the wider
        // references (each joint once).
        std::vector<JointT*> walk;
        auto it = joints.begin();
        for (std::size_t r = 0; r < ranges.size() && it != joints.end();) {
            const double low = ranges[r].first;
            double high = ranges[r].second;
            for (++r; r < ranges.size() && ranges[r].first <= high; ++r)
                high = std::max(high, ranges[r].second);
            // One step down from the nearest value of T, which may lie above low.
            const T lowKey = std::nextafter(static_cast<T>(low), std::numeric_limits<T>::lowest());
            auto first = joints.lower_bound(Vec2(lowKey, std::numeric_limits<T>::lowest()));
            // A range never goes back over the joints of the one before (its low end, rounded to
            // T, may lie below that one's high end).
            if (first == joints.end())
                break;
            if (pointBefore(first->first, it->first))
                first = it;
            for (it = first; it != joints.end() && static_cast<double>(it->first.x) <= high; ++it)
                walk.push_back(it->second);
        }
        const auto collectAt = [&](JointT* joint) {
            for (Ref* ref : joint->pathRefs)
                if (ref->startJoint == joint)
                    collect(joint, ref);
        };
        // A joint starts up to two references, as a crossing does, mostly: the room is made once,
        // near what is taken, rather than doubled while the graph is at its largest.
        swept.reserve(2 * (walk.size() + mWideStarts.size()));
        std::size_t w = 0;
        for (JointT* joint : walk) {
            for (; w < mWideStarts.size() && pointBefore(mWideStarts[w]->pos, joint->pos); ++w)
                collectAt(mWideStarts[w]);
            if (w < mWideStarts.size() && mWideStarts[w] == joint)
                ++w;
            collectAt(joint);
        }
        for (; w < mWideStarts.size(); ++w)
            collectAt(mWideStarts[w]);
    }
    judgeSettling = judgeSettling && !clipPieces && !(judgeClip && outlineLeftOut);
    if (judgeSettling) {
        sweep.testedPairs = &testedPairs;
        sweep.testedPairsOfOutlines = judgeClip;
    }
    // Only the segments at the joints of fresh references have new geometry; of the others only
    // those near such a segment can meet one (and are only tested against such segments), so
    // leaving out others that are not near changes nothing. When those others are few, they are
    // all taken rather than sorted out by a mask.
    std::size_t freshSegments = 0;
    std::size_t otherSegments = 0;
    if (onlyFresh) {
        for (const auto& entry : swept) {
            const std::size_t m = entry.interior;
            if (entry.fresh) {
                freshSegments += m == 0 ? 1 : 2;
                otherSegments += m == 0 ? 0 : m - 1;
            } else {
                otherSegments += m + 1;
            }
        }
    }
    if (onlyFresh && otherSegments >= freshSegments / 4) {
        AABBox2T<T> area;
        for (const auto& entry : swept)
            area.extend(entry.box);
        const intersectDetail::IntersectFreshMask<T> near(area, swept, freshSegments + otherSegments);
        const auto isNear = [&near](const AABBox2T<T>& segmentBox) { return near.touches(segmentBox); };
        std::size_t segments = 0;
        std::size_t kept = 0;
        for (const auto& entry : swept) {
            if (entry.fresh || near.touches(entry.box)) {
                swept[kept++] = entry;
                segments += static_cast<std::size_t>(entry.interior) + 1;
            }
        }
        swept.resize(kept);
        sweep.reserve(segments);
        for (const auto& entry : swept)
            sweep.addSegments(entry.ref, entry.fresh, isNear);
    } else if (onlyFresh) {
        sweep.reserve(freshSegments + otherSegments);
        const auto all = [](const AABBox2T<T>&) { return true; };
        for (const auto& entry : swept)
            sweep.addSegments(entry.ref, entry.fresh, all);
    } else {
        std::size_t segments = 0;
        for (const auto& entry : swept)
            segments += static_cast<std::size_t>(entry.interior) + 1;
        sweep.reserve(segments);
        for (const auto& entry : swept)
            sweep.add(entry.ref);
    }
    // The sweep holds the segments now; the graph grows most while the cuts below are made.
    std::vector<intersectDetail::IntersectSwept<T>>().swap(swept);
    for (Ref* ref : clipRefs)
        ref->flags |= pathRefClipFlag;
    // The checks of clip meetings below need no orientation test where the sweep saw a proper
    // crossing.
    sweep.recordProper = clipFast;
    // A few tested pairs for each segment.
    if (judgeSettling)
        testedPairs.reserve(4 * sweep.segmentCount());
    sweep.handleQueueSlowButSteady();
    if (project)
        IntersectProjector<T>::projectIntersections(sweep);

    // The points at which each segment is cut, grouped by segment in start order (start point,
    // then creation); within a segment they come in point order, each once. The segments are put
    // in order first and the points then placed into their groups, so that only the few points
    // of each segment are sorted.
    std::vector<Segment*> cutSegments;
    std::uint32_t lastId = 0;
    {
        // Sorted by keys side by side: the segments themselves lie all over the sweep's blocks, and
        // each is read once, when its first meeting counts it.
        // The start as one integer that keeps the point order (x, then y).
        struct SortKey {
            std::uint64_t start;
            std::uint32_t id;
            Segment* segment;
        };
        std::vector<SortKey> keys;
        keys.reserve(sweep.meetings.size() + sweep.meetings.size() / 2);
        for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
            const auto& meeting = sweep.meetings[m];
            intersectFetchSegments(sweep.meetings, m + intersectFetchAhead);
            for (Segment* segment : {meeting.first, meeting.second}) {
                if (segment->meetingSlot++ == 0)
                    keys.push_back({SweepEventQueue<T>::positionKey(segment->start), segment->id, segment});
                lastId = std::max(lastId, segment->id);
            }
        }
        std::sort(keys.begin(), keys.end(), [](const SortKey& x, const SortKey& y) {
            return x.start != y.start ? x.start < y.start : x.id < y.id;
        });
        cutSegments.reserve(keys.size());
        for (const SortKey& key : keys)
            cutSegments.push_back(key.segment);
    }
    // By segment id: whether crossings on the clip segment may be left uncut (see below).
    std::vector<std::uint8_t> plainClip;
    if (clipFast)
        plainClip.assign(static_cast<std::size_t>(lastId) + 1, 1);
    // Group g holds the points of cutSegments[g] from groupBegin[g] to groupBegin[g + 1].
    // (Two per meeting, and meetings are counted in 32 bits.)
    std::vector<std::uint32_t> groupBegin(cutSegments.size() + 1, 0);
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        groupBegin[g + 1] = groupBegin[g] + cutSegments[g]->meetingSlot;
        cutSegments[g]->meetingSlot = groupBegin[g];
    }
    // Each cut point with the meeting that put it there (the first of the meetings at that point
    // on the segment, after the sort).
    using CutPoint = intersectDetail::IntersectCutPoint<T>;
    constexpr std::uint32_t noMeeting = std::numeric_limits<std::uint32_t>::max();
    std::vector<CutPoint> cutPoints(groupBegin.back());
    // Whether the sorted cut points of a clip segment could be cut with crossings left out between
    // them: each strictly inside the segment, no two at one position, and no two of equal x on a
    // falling segment (the cut loop below reorders those).
    using CutIt = typename std::vector<CutPoint>::iterator;
    const auto clipGroupPlain = [](const Segment& v, CutIt from, CutIt to) {
        // A sweep segment keeps its ends in point order: start before end.
        const Vec2& low = v.start;
        const Vec2& high = v.end;
        const bool falling = v.start.x < v.end.x && v.start.y > v.end.y;
        for (CutIt it = from; it != to; ++it) {
            if (!pointBefore(low, it->pos) || !pointBefore(it->pos, high))
                return false;
            if (it != from && (it->pos == (it - 1)->pos || (falling && it->pos.x == (it - 1)->pos.x)))
                return false;
        }
        return true;
    };
    for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
        const auto& meeting = sweep.meetings[m];
        const auto index = static_cast<std::uint32_t>(m);
        intersectFetchSegments(sweep.meetings, m + intersectFetchAhead);
        cutPoints[meeting.first->meetingSlot++] = {meeting.point, index};
        cutPoints[meeting.second->meetingSlot++] = {meeting.point, index};
    }
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        const auto from = cutPoints.begin() + static_cast<std::ptrdiff_t>(groupBegin[g]);
        const auto to = cutPoints.begin() + static_cast<std::ptrdiff_t>(groupBegin[g + 1]);
        std::sort(from, to, [](const CutPoint& x, const CutPoint& y) {
            return pointBefore(x.pos, y.pos) || (!pointBefore(y.pos, x.pos) && x.meeting < y.meeting);
        });
        // A clip segment is plain only as the one segment of its piece.
        const Segment* cutSegment = cutSegments[g];
        if (clipFast && (cutSegment->ref->flags & pathRefClipFlag))
            plainClip[cutSegment->id] = cutSegment->ref->interiorCount() == 0
                    && cutSegment->handle.mIdx == cutSegment->ref->endHandle.mIdx
                    && clipGroupPlain(*cutSegment, from, to)
                ? 1
                : 0;
        const auto end = std::unique(from, to, [](const CutPoint& x, const CutPoint& y) { return x.pos == y.pos; });
        cutSegments[g]->meetingSlot = static_cast<std::uint32_t>(end - from);
    }
    // Judged before the cuts change the references the segments point to.
    mUnsettled.clear();
    if (judgeSettling && !cutSegments.empty())
        intersectDetail::IntersectSettleCheck<T>(sweep, cutSegments, groupBegin, cutPoints)
            .collectUnsettled(testedPairs, mUnsettled, judgeClip);
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(testedPairs);
    bool settled = judgeSettling && !cutSegments.empty() && mUnsettled.empty();
    // Many doubtful places are found quicker by testing every fresh reference.
    constexpr std::size_t unsettledBoxesMax = 64;
    if (!judgeSettling || judgeClip || mUnsettled.size() > unsettledBoxesMax)
        mUnsettled.clear();

    // The crossings of two clip paths left uncut: proper crossings of two plain clip segments,
    // each the only segment of its piece, of different paths, at a point where nothing else meets
    // and no joint is. A clip segment is plain when its cut points are (clipGroupPlain) and no
    // meeting on it has an end of the other segment on its line. With two clip paths that overlap
    // or a clip path that meets itself, nothing is left uncut: their walks need not take every
    // piece, and what stays in the graph must be the same.
    std::vector<std::uint8_t> uncut;
    if (clipFast) {
        const auto isClip = [](const Segment* s) { return (s->ref->flags & pathRefClipFlag) != 0; };
        for (std::size_t m = 0; m < sweep.meetings.size() && clipFast; ++m) {
            const Segment* a = sweep.meetings[m].first;
            const Segment* b = sweep.meetings[m].second;
            const bool clipA = isClip(a);
            const bool clipB = isClip(b);
            if (!clipA && !clipB)
                continue;
            // A proper crossing has no end on the other segment's line.
            const bool proper = sweep.proper[m] != 0;
            const bool bStartOnA = !proper && exact_orient2(a->start, a->end, b->start) == 0;
            const bool bEndOnA = !proper && exact_orient2(a->start, a->end, b->end) == 0;
            const bool touching = !proper
                && (bStartOnA || bEndOnA || exact_orient2(b->start, b->end, a->start) == 0
                    || exact_orient2(b->start, b->end, a->end) == 0);
            if (clipA && clipB && ((bStartOnA && bEndOnA) || a->ref->path() == b->ref->path())) {
                clipFast = false;
                break;
            }
            // (A segment that is not the one segment of its piece is no plain one already.)
            if (touching) {
                for (const Segment* s : {a, b})
                    if (isClip(s))
                        plainClip[s->id] = 0;
            }
        }
    }
    if (clipFast) {
        // The candidates' points in order, to find those shared with another meeting.
        std::vector<std::pair<Vec2, std::uint32_t>> candidates;
        for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
            const auto& meeting = sweep.meetings[m];
            if ((meeting.first->ref->flags & meeting.second->ref->flags & pathRefClipFlag) && plainClip[meeting.first->id]
                && plainClip[meeting.second->id])
                candidates.emplace_back(meeting.point, static_cast<std::uint32_t>(m));
        }
        if (!candidates.empty()) {
            uncut.assign(sweep.meetings.size(), 0);
            for (const auto& [pos, m] : candidates)
                uncut[m] = 1;
            // A candidate is left uncut only where no other meeting is: the number of meetings at
            // each candidate's point, counted in a table keyed by the point.
            intersectDetail::IntersectPointCounts<T> atPoint(candidates.size());
            // Each slot is asked for some points ahead of its use.
            constexpr std::size_t ahead = 8;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (i + ahead < candidates.size())
                    atPoint.prefetch(candidates[i + ahead].first);
                atPoint.addKey(candidates[i].first);
            }
            for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
                if (m + ahead < sweep.meetings.size())
                    atPoint.prefetch(sweep.meetings[m + ahead].point);
                atPoint.count(sweep.meetings[m].point);
            }
            // A joint at a candidate's point counts there as one more meeting (a candidate's own
            // meeting counts, so more than one means another meeting or a joint). The joints are
            // walked when that costs less than a look-up for each candidate.
            const bool countJoints = joints.size() <= 4 * candidates.size();
            if (countJoints)
                for (const auto& entry : joints)
                    atPoint.count(entry.first);
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (i + ahead < candidates.size())
                    atPoint.prefetch(candidates[i + ahead].first);
                const auto& [p, m] = candidates[i];
                if (atPoint.countAt(p) > 1 || (!countJoints && find(p) != nullptr))
                    uncut[m] = 0;
            }
            const auto uncutCount = static_cast<std::size_t>(std::count(uncut.begin(), uncut.end(), 1));
            if (uncutCount == 0)
                uncut.clear();
            else
                crossings->reserve(2 * uncutCount);
        }
    }

    // A reference cut in this pass hands the segments after it on to its continuing piece (or
    // becomes that piece, see below); cut references that stay links are freed only after the
    // pass, so that no address is reused meanwhile.
    std::vector<Ref*> dead;
    // The references of the graph that the cuts replaced (judging settling).
    std::vector<const Ref*> cutRefs;
    // The piece that carries on after a reference cut while it waited (marked
    // pathRefContinuedFlag), as that reference names it.
    const auto resolve = [](Ref* ref) {
        while (ref->flags & pathRefContinuedFlag)
            ref = ref->continuing();
        return ref;
    };
    // By segment id: a plain clip segment whose every cut point is left uncut or lies on the
    // outline. It is not cut at all: the outline is cut at its crossings, which go to `crossings`
    // marked as joints, and the walk of clipPaths judges them there.
    std::vector<std::uint8_t> clipWhole;
    // By meeting: one of a clip segment and the outline.
    std::vector<std::uint8_t> onOutline;
    if (clipFast) {
        clipWhole = plainClip;
        onOutline.assign(sweep.meetings.size(), 0);
        for (std::size_t m = 0; m < sweep.meetings.size(); ++m) {
            const auto& meeting = sweep.meetings[m];
            const bool clipFirst = (meeting.first->ref->flags & pathRefClipFlag) != 0;
            const bool clipSecond = (meeting.second->ref->flags & pathRefClipFlag) != 0;
            // A crossing at an end of the outline's segment (one taken to the end point) may
            // give a piece of the clip segment that lies on a piece of the outline.
            const Segment* outline = clipFirst ? meeting.second : meeting.first;
            onOutline[m] = clipFirst != clipSecond ? 1 : 0;
            if (clipFirst != clipSecond && (meeting.point == outline->start || meeting.point == outline->end))
                clipWhole[(clipFirst ? meeting.first : meeting.second)->id] = 0;
        }
        // Where a piece of the clip segment would leave one of its joints in the very direction of
        // a piece of the outline there, cutting would merge the two: such a segment is cut. The
        // pieces at a crossing lead to the neighbouring joints along each segment (its cut points
        // that are joints, or its ends), as the cuts below make them.
        struct ClipSide {
            Vec2 before{0};
            Vec2 after{0};
            std::uint32_t segment = std::numeric_limits<std::uint32_t>::max();
        };
        std::vector<ClipSide> sides(sweep.meetings.size());
        for (std::size_t g = 0; g < cutSegments.size(); ++g) {
            const Segment* v = cutSegments[g];
            if (!(v->ref->flags & pathRefClipFlag) || !clipWhole[v->id])
                continue;
            const auto isJoint = [&](const CutPoint& cut) { return uncut.empty() || !uncut[cut.meeting]; };
            Vec2 last = v->start;
            std::size_t open = noMeeting;
            for (std::size_t c = 0; c < v->meetingSlot; ++c) {
                const CutPoint& cut = cutPoints[groupBegin[g] + c];
                if (!isJoint(cut))
                    continue;
                if (open != noMeeting)
                    sides[open].after = cut.pos;
                sides[cut.meeting] = {last, v->end, v->id};
                open = cut.meeting;
                last = cut.pos;
            }
        }
        const auto sameWay = [](const Vec2& j, const Vec2& a, const Vec2& b) {
            return glm::dot(glm::dvec2(a) - glm::dvec2(j), glm::dvec2(b) - glm::dvec2(j)) > 0
                && exact_orient2(j, a, b) == T(0);
        };
        for (std::size_t g = 0; g < cutSegments.size(); ++g) {
            const Segment* e = cutSegments[g];
            if (e->ref->flags & pathRefClipFlag)
                continue;
            const CutPoint* cuts = cutPoints.data() + groupBegin[g];
            const std::size_t n = e->meetingSlot;
            // Points the cuts below would reorder (see there) are not followed: their clip
            // segments are cut.
            const bool falling = e->start.x < e->end.x && e->start.y > e->end.y;
            bool plain = true;
            for (std::size_t c = 0; c < n; ++c) {
                if (!pointBefore(e->start, cuts[c].pos) || !pointBefore(cuts[c].pos, e->end)
                    || (c > 0 && falling && cuts[c].pos.x == cuts[c - 1].pos.x))
                    plain = false;
            }
            for (std::size_t c = 0; c < n; ++c) {
                const ClipSide& side = sides[cuts[c].meeting];
                if (side.segment == std::numeric_limits<std::uint32_t>::max() || !clipWhole[side.segment])
                    continue;
                const Vec2& j = cuts[c].pos;
                const Vec2& down = c > 0 ? cuts[c - 1].pos : e->start;
                const Vec2& up = c + 1 < n ? cuts[c + 1].pos : e->end;
                if (!plain || sameWay(j, side.before, down) || sameWay(j, side.before, up) || sameWay(j, side.after, down)
                    || sameWay(j, side.after, up))
                    clipWhole[side.segment] = 0;
            }
        }
    }
    std::vector<CutPoint> list;
    // Most cuts make two pieces, and a cut on the piece that the last cut on its segment left
    // takes that piece's place: about one piece for each cut and each segment.
    pending.reserve(cutPoints.size() + cutPoints.size() / 8 + cutSegments.size());
    if (judgeSettling)
        cutRefs.reserve(cutSegments.size());
    intersectDetail::IntersectMeetingJoints<T> jointsAtCuts(sweep.meetings.size());
    // The cuts below read the cut points, no meeting.
    sweep.releaseMeetings();
    const auto makeJoint = [this](const Vec2& p) { return findOrCreate(p); };
    // The segments lie all over the sweep's blocks, and each cut reads a few references and joints:
    // the segment a few cuts ahead is fetched early, and the reference of the one after this.
    for (std::size_t g = 0; g < cutSegments.size(); ++g) {
        Segment* v = cutSegments[g];
        if (g + intersectFetchAhead < cutSegments.size())
            __builtin_prefetch(cutSegments[g + intersectFetchAhead]);
        if (g + 1 < cutSegments.size())
            __builtin_prefetch(cutSegments[g + 1]->ref);
        list.clear();
        const auto onlyClipAt = [](const JointT* joint) {
            return std::all_of(joint->pathRefs.begin(), joint->pathRefs.end(), [](const Ref* r) { return r->weight == 0; });
        };
        if (!clipWhole.empty() && (v->ref->flags & pathRefClipFlag) && clipWhole[v->id]
            && onlyClipAt(v->ref->startJoint) && onlyClipAt(v->ref->endJoint)) {
            for (std::size_t c = 0; c < v->meetingSlot; ++c) {
                const CutPoint cut = cutPoints[groupBegin[g] + c];
                if (!uncut.empty() && uncut[cut.meeting])
                    crossings->add(v->ref->path(), v->ref->endHandle.mIdx, cut.pos);
                else if (!onOutline[cut.meeting])
                    crossings->addAtJoint(v->ref->path(), v->ref->endHandle.mIdx, cut.pos);
                else
                    // The outline is cut there: its joint, made now or when the outline's segment
                    // is cut, holds the outline's pieces.
                    crossings->addAtJoint(v->ref->path(), v->ref->endHandle.mIdx, cut.pos,
                                          jointsAtCuts.at(cut.pos, cut.meeting, makeJoint));
            }
            continue;
        }
        for (std::size_t c = 0; c < v->meetingSlot; ++c) {
            const CutPoint cut = cutPoints[groupBegin[g] + c];
            if (!uncut.empty() && uncut[cut.meeting]) {
                // On a plain clip segment the cut points come in point order.
                crossings->add(v->ref->path(), v->ref->endHandle.mIdx, cut.pos);
                continue;
            }
            const Vec2 p = cut.pos;
            if (pointBefore(p, v->start))
                list.insert(list.begin(), {v->start, noMeeting});
            if (!list.empty() && v->start.x < v->end.x && v->start.y > v->end.y && p.x == list.back().pos.x) {
                // Points of equal x come in ascending y, against the direction of a falling segment.
                const auto dist = [&](const Vec2& q) { return glm::dot(q - v->start, q - v->start); };
                const T d = dist(p);
                std::size_t at = list.size();
                while (at > 0 && dist(list[at - 1].pos) >= d)
                    --at;
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), cut);
            } else {
                list.push_back(cut);
            }
        }

        v->ref = resolve(v->ref);
        const bool restIsLast = v->ref->increasing();
        Ref* middle = nullptr;
        // The continuing piece of the last cut on this segment and its place in `pending`. A cut
        // reference whose only other trace is the link to its continuing piece (one that was in
        // the graph before this pass, or the continuing piece of the last cut here) gives its
        // memory to its own continuing piece: whatever led to it then leads to that piece as a
        // link would, and the cut piece leaves `pending` (it would only have been passed over; it
        // is among the last cut's pieces, at the end), so the pieces are entered in the same order
        // while neither the pool nor `pending` grows with references that live only until the
        // next cut.
        Ref* lastContinuing = nullptr;
        std::size_t lastContinuingAt = 0;
        for (const CutPoint& cut : list) {
            const Vec2& p = cut.pos;
            JointT* joint = cut.meeting == noMeeting ? findOrCreate(p) : jointsAtCuts.at(p, cut.meeting, makeJoint);
            Ref* current = v->ref;
            if (joint == current->startJoint || joint == current->endJoint)
                continue;
            Ref* target = current;
            if (middle && intersectOnPiece(p, middle->startJoint->pos, middle->endJoint->pos))
                target = middle;
            Ref* pieces[maxPieces];
            // Pieces are measured once, when they are entered: most are cut again first.
            const std::size_t count = splitInto(target, v->handle, joint, pieces, false);
            if (count == 0)
                continue;
            const bool targetPending = target->flags & pathRefPendingFlag;
            if (!targetPending) {
                if (judgeSettling)
                    cutRefs.push_back(target);
                target->startJoint->erase(target);
                target->endJoint->erase(target);
                clipRefs.erase(target);
            }
            const std::size_t continuingIndex = restIsLast ? count - 1 : 0;
            const bool reuse = !targetPending || target == lastContinuing;
            if (reuse) {
                Ref* made = pieces[continuingIndex];
                target->freeFaces();
                *target = *made;
                destroyRef(made);
                pieces[continuingIndex] = target;
                if (targetPending)
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(lastContinuingAt));
            }
            for (std::size_t i = 0; i < count; ++i) {
                pieces[i]->flags |= pathRefPendingFlag;
                if (i == continuingIndex)
                    lastContinuingAt = pending.size();
                pending.push_back(pieces[i]);
            }
            Ref* continuing = pieces[continuingIndex];
            lastContinuing = continuing;
            if (count >= 3)
                middle = pieces[1];
            else if (middle == target)
                middle = continuing;
            if (!reuse) {
                target->flags |= pathRefContinuedFlag;
                target->setContinuing(continuing);
                dead.push_back(target);
            }
            v->ref = resolve(v->ref);
        }
    }

    if (crossings && !crossings->empty())
        crossings->seal();

    std::size_t count = clipRefs.size();
    Refs carriers;
    // Without a next pass nothing reads the marks of fresh references; with doubtful places it
    // reads only those that reach them.
    // After clip paths the marks are made all the same (see judgeClip), and cleared when nothing
    // reads them.
    const bool markFresh = !settled || judgeClip;
    const std::size_t clipMergesBefore = mClipOutlineMerges;
    const intersectDetail::IntersectBoxSet<T> unsettledBoxes(mUnsettled);
    const auto markedFresh = [this, &unsettledBoxes](const Ref* ref) {
        return mUnsettled.empty() || unsettledBoxes.meets(ref->bbox);
    };
    if (!handOn) {
        mUnsettledWidth = widest;
        mUnsettledWidthAll = widest;
        mWideStarts.clear();
    }
    mEnteredWidest = 0;
    std::vector<AABBox2T<T>> freshBoxes;
    for (std::size_t at = 0; at < pending.size(); ++at) {
        Ref* ref = pending[at];
        if (at + intersectFetchAhead < pending.size())
            __builtin_prefetch(pending[at + intersectFetchAhead]);
        if (ref->flags & pathRefContinuedFlag)
            continue;
        ref->flags &= ~pathRefPendingFlag;
        ref->recalcBoundingBox();
        // Whatever carries a new piece may meet something new in the next pass.
        carriers.clear();
        enterRef(ref, &carriers);
        if (markFresh)
            for (Ref* carrier : carriers) {
                if (!markedFresh(carrier))
                    continue;
                carrier->flags |= pathRefFreshFlag;
                if (handOn && freshBoxes.size() < unsettledBoxesMax)
                    freshBoxes.push_back(carrier->bbox);
                else
                    handOn = false;
            }
        releaseCarriers(carriers);
        ++count;
    }
    if (handOn)
        mUnsettled.swap(freshBoxes);
    // The walk of the next pass to its doubtful places needs the width of every reference there
    // may be then: those the pass placed at their joints (pieces of what it cut or merged) and
    // those it left as they were. The widest it placed bounds the walk, and the start joints of
    // the wider ones it left are walked as well; the pieces the next passes cut are no wider than
    // what they were cut from, and a pass that places a wider one goes back to the widest
    // reference of the first pass.
    if (!handOn && judgeSettling && !mUnsettled.empty()) {
        mUnsettledWidth = mEnteredWidest;
        std::sort(cutRefs.begin(), cutRefs.end());
        for (const Width& w : widths)
            if (w.width > mEnteredWidest && !std::binary_search(cutRefs.begin(), cutRefs.end(), w.ref))
                mWideStarts.push_back(w.start);
    } else if (handOn && mEnteredWidest > mUnsettledWidth) {
        mUnsettledWidth = mUnsettledWidthAll;
        mWideStarts.clear();
    }
    std::sort(mWideStarts.begin(), mWideStarts.end(),
              [](const JointT* a, const JointT* b) { return pointBefore(a->pos, b->pos); });
    mWideStarts.erase(std::unique(mWideStarts.begin(), mWideStarts.end()), mWideStarts.end());
    for (Ref* ref : dead)
        destroyRef(ref);
    if (judgeClip && settled) {
        // The first pass of clipPaths leaves the marks: no pass follows a settled one, and that
        // call clears every flag once its walk is done.
        if (mClipOutlineMerges != clipMergesBefore)
            settled = false;
        else if (!crossings)
            forEachRef([](JointT*, Ref* ref) { ref->flags &= ~pathRefFreshFlag; });
    }
    mSettled = settled && count != 0;
    return count;
}

template <typename T>
bool JointGraph<T>::selfIntersect(bool project, const Paths& paths)
{
    if (selfIntersectInternal(project, paths) == 0)
        return false;
    // The first pass may have found that a further one would make nothing.
    if (!std::exchange(mSettled, false))
        settleIntersections(project);
#ifndef NDEBUG
    // Settled: a sweep of every pair finds nothing to cut.
    if (!project && paths.empty()) {
        const std::size_t made = intersectPass(false, paths, false);
        assert(made == 0 && "a settled joint graph was cut again");
        (void)made;
    }
#endif
    return true;
}

template <typename T>
void JointGraph<T>::settleClipped(std::size_t made)
{
    if (made == 0)
        return;
    if (!std::exchange(mSettled, false))
        settleIntersections(false);
#ifndef NDEBUG
    // Settled: a sweep of every outline pair finds nothing to cut.
    const std::size_t further = intersectPass(false, Paths(), false);
    assert(further == 0 && "a settled joint graph was cut again");
    (void)further;
#endif
}

template <typename T>
void JointGraph<T>::settleIntersections(bool project)
{
    const Paths none;
    // With lane records every pass records all its meetings, so only then is every pair tested.
    for (int passes = 1; intersectPass(project, none, !project) != 0; ++passes) {
        if (passes >= intersectMaxFurtherPasses) {
            log::error("Self-intersection of a joint graph did not settle after {} further passes", passes);
            return;
        }
    }
}

template bool JointGraph<float>::checkSelfIntersection(const Paths&) const;
template std::size_t JointGraph<float>::selfIntersectInternal(bool, const Paths&);
template bool JointGraph<float>::selfIntersect(bool, const Paths&);
template void JointGraph<float>::settleIntersections(bool);
template void JointGraph<float>::settleClipped(std::size_t);
template std::size_t JointGraph<float>::intersectPass(bool, const Paths&, bool);

} // namespace tarn::slicer
