#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Container.h"
#include "geometry/AABBox2.h"
#include "geometry/Joint.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// At one position Start events are handled before Continue events, and those before End events.
enum class SweepEventType : std::int8_t {
    Invalid = -1,
    Intersection = 0,
    Start = 2,
    Continue = 4,
    End = 6,
};

// One straight segment of a reference or of a plain path, in 64 bytes: a sweep makes one for
// every segment of what it sweeps, so their size is most of its memory. The box and the endpoints
// in path direction follow from the endpoints in point order.
template <typename T>
struct alignas(64) SweepSegment {
    using Vec2 = glm::vec<2, T>;

    // Endpoints in point order (start before end, so start.x <= end.x).
    Vec2 start{0};
    Vec2 end{0};
    // Free room in the 64 bytes (start() tests a pair once by the bands of both).
    std::uint32_t spare = 0;
    // Creation order; it orders segments wherever an order of segments is needed, so that results
    // do not depend on where the segments happen to lie in memory.
    std::uint32_t id = 0;
    // The first and last horizontal band of the sweep that its y range touches.
    std::uint32_t firstBand = 0;
    std::uint32_t lastBand = 0;
    // The reference the segment belongs to, null for a plain path segment. Not owned.
    JointPathRef<T>* ref = nullptr;
    // The point at which the segment ends in path order.
    CircSegmentHandle<T> handle;
    // After the sweep, for whoever reads the meetings: the number of meetings on the segment, or
    // where its share of a list grouped by segment begins.
    std::uint32_t meetingSlot = 0;
    // Started, and not ended by an End or Continue event (a segment without such an event is
    // also passed once the sweep is beyond its end point).
    bool active = false;
    // Has new geometry: lies at a joint of a reference that the previous pass made (see
    // SweepLine::onlyFresh).
    bool fresh = false;
    // Takes part in a recorded intersection.
    bool intersecting = false;
    // The path runs from start to end.
    bool fromStart = true;

    // Endpoints in path direction.
    const Vec2& from() const { return fromStart ? start : end; }
    const Vec2& to() const { return fromStart ? end : start; }
    T yMin() const { return start.y < end.y ? start.y : end.y; }
    T yMax() const { return start.y < end.y ? end.y : start.y; }
    AABBox2T<T> box() const
    {
        AABBox2T<T> b;
        b.min = Vec2(start.x, yMin());
        b.max = Vec2(end.x, yMax());
        return b;
    }
};

// Orders segments by creation.
template <typename T>
struct SweepSegmentIdLess {
    bool operator()(const SweepSegment<T>* a, const SweepSegment<T>* b) const { return a->id < b->id; }
};

template <typename T>
struct SweepEvent {
    glm::vec<2, T> pos{0};
    // For Continue: the segment that ends here.
    SweepSegment<T>* ending = nullptr;
    // The segment that starts (Start, Continue) or ends (End).
    SweepSegment<T>* segment = nullptr;
    SweepEventType type = SweepEventType::Invalid;
};

// The ordered events of one sweep: by position, type, then segment and ending segment.
template <typename T>
class SweepEventQueue : public IterableContainer<SweepEventQueue<T>, true, true> {
public:
    void push(const SweepEvent<T>& event) { mEvents.push_back(event); }
    // The bits of a segment's id (+ 1) in an event's key, and the number of segments a sweep may
    // hold for the key to name the event.
    static constexpr std::uint64_t keyIdMask = 0x1FFFFFFFu;
    static constexpr std::size_t keyIdLimit = keyIdMask;
    // A float as an unsigned integer of the same order (both zeros alike), and back (zero as +0).
    static std::uint32_t orderedBits(float v)
    {
        // A negative float has all its bits turned, any other its sign bit set.
        const std::uint32_t bits = v == 0 ? 0u : std::bit_cast<std::uint32_t>(v);
        const std::uint32_t negative = static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) >> 31);
        return bits ^ (negative | 0x80000000u);
    }
    static float fromOrderedBits(std::uint32_t u) { return std::bit_cast<float>(u & 0x80000000u ? u & 0x7FFFFFFFu : ~u); }
    // The place of an event in the queue as two integers compared in turn: the position, then the
    // type, the segment and the ending segment (their ids + 1, 0 for none; 29 bits each, far beyond
    // the segments one sweep can hold).
    static std::uint64_t positionKey(const glm::vec<2, T>& pos)
    {
        return static_cast<std::uint64_t>(orderedBits(pos.x)) << 32 | orderedBits(pos.y);
    }
    static std::uint64_t restKey(SweepEventType type, std::uint64_t segment, std::uint64_t ending)
    {
        const std::uint64_t t = static_cast<std::uint64_t>(static_cast<int>(type) + 1);
        return t << 58 | (segment & keyIdMask) << 29 | (ending & keyIdMask);
    }
    // Sorts the events and drops repeated ones.
    void order();
    // An event given by its key alone, for orderKeys() (its segments' ids must fit the key).
    void pushKey(std::uint64_t position, std::uint64_t rest) { mArrays.keys.push_back({position, rest}); }
    // Sorts the keys of the events, with those pushed as keys, into arrays().keys, leaving the
    // events where they are: the keys in turn, passing over the repeated ones, name the events in
    // the order of order() (the sweep reads an event's type and segments from its key).
    void orderKeys();
    // After orderKeys(): key i repeats the one before it.
    bool repeated(std::size_t i) const
    {
        const std::vector<Key>& keys = mArrays.keys;
        return i > 0 && keys[i].position == keys[i - 1].position && keys[i].rest == keys[i - 1].rest;
    }

    std::vector<SweepEvent<T>>& container() { return mEvents; }
    const std::vector<SweepEvent<T>>& container() const { return mEvents; }

    // An event's place in the order (position, then the rest) and in the queue.
    struct Keyed {
        std::uint64_t position;
        std::uint64_t rest;
        std::size_t index;
    };
    // An event's place in the order alone.
    struct Key {
        std::uint64_t position;
        std::uint64_t rest;
    };
    // The working arrays of order() and orderKeys(), to be handed on to the next queue (see
    // SweepLine).
    struct Arrays {
        std::vector<SweepEvent<T>> sorted;
        std::vector<Keyed> keyed;
        std::vector<Keyed> other;
        std::vector<Key> keys;
        std::vector<Key> otherKeys;
        // Where the runs of order() end.
        std::vector<std::size_t> runs;
    };
    Arrays& arrays() { return mArrays; }
    const Arrays& arrays() const { return mArrays; }

private:
    std::vector<SweepEvent<T>> mEvents;
    Arrays mArrays;
};

// Collects straight segments of references and paths, sweeps them in point order and records
// every point where two segments cross or touch. Swept once, read, then destroyed; it owns every
// segment it made.
template <typename T>
class SweepLine : public IterableContainer<SweepLine<T>, true, true> {
public:
    using Vec2 = glm::vec<2, T>;
    using Segment = SweepSegment<T>;
    using SegmentSet = std::set<Segment*, SweepSegmentIdLess<T>>;
    using IntersectionMap = std::map<Vec2, SegmentSet, PointLess<T>>;

    // A sweep takes over the arrays that the last sweep of this thread left, so that its memory is
    // mapped already, and leaves its own, emptied, to the next one.
    SweepLine();
    SweepLine(const SweepLine&) = delete;
    SweepLine& operator=(const SweepLine&) = delete;
    ~SweepLine() override;

    // Two segments meeting at a point, in the order the sweep found them.
    struct Meeting {
        Vec2 point;
        Segment* first;
        Segment* second;
    };

    SweepEventQueue<T> queue;
    // Every intersection point with the segments through it; filled when mapIntersections is set.
    IntersectionMap intersections;
    bool mapIntersections = true;
    // Every meeting found, always.
    std::vector<Meeting> meetings;
    // When set, `proper` gets an entry for each meeting: whether its segments cross properly, the
    // ends of each strictly on either side of the other's line. The orientations are the exact
    // ones that exact_orient2 gives for those ends (none of them zero as a T).
    bool recordProper = false;
    std::vector<std::uint8_t> proper;
    // When false, a point where two reference segments only meet at joints of both their
    // references is not recorded: cutting there changes nothing.
    bool recordJointTouches = true;
    // When true, two segments are tested only when one of them is fresh.
    bool onlyFresh = false;
    // When set, receives the ids of every pair of segments the sweep tests (those whose boxes and
    // point ranges overlap), the starting segment first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>>* testedPairs = nullptr;
    // Only the pairs of two segments of outline references (without pathRefClipFlag) go there.
    bool testedPairsOfOutlines = false;

    IntersectionMap& container() { return intersections; }
    const IntersectionMap& container() const { return intersections; }

    // Room for the events of about this many segments of references.
    void reserve(std::size_t segments) { queue.arrays().keys.reserve(segments); }
    // The segments of a reference, joined by Continue events (the last one has no End event).
    void add(JointPathRef<T>* ref);
    // The segments of a reference each on its own, with Start events only (a segment is passed
    // once the sweep is beyond its end), when keep accepts their box. With fresh set, the
    // reference's first and last segments (the ones at its joints) are fresh and always added.
    template <typename Keep>
    void addSegments(JointPathRef<T>* ref, bool fresh, const Keep& keep);
    // The segments of a valid path, each on its own.
    void add(Path2D<T>& path);
    // Runs the sweep and fills `intersections`.
    void handleQueueSlowButSteady();
    // Empties the meetings once they are read. Many meetings give their memory back: the cuts
    // made from them come next, and with them the graph's largest size.
    void releaseMeetings();
    // The segment made with this id (ids count from 0 in creation order).
    Segment& segment(std::uint32_t id) { return mBlocks[id / segmentBlock][id % segmentBlock]; }
    std::size_t segmentCount() const { return mSegmentCount; }

private:
    // The y range of the segments made and the sum of their heights, kept as they are made.
    struct Extent {
        T bottom = std::numeric_limits<T>::max();
        T top = std::numeric_limits<T>::lowest();
        double heights = 0;
    };
    // A new segment, counted in extent (a copy of mExtent that a loop making many keeps at hand).
    [[gnu::always_inline]] Segment* newSegment(JointPathRef<T>* ref, const CircSegmentHandle<T>& handle, const Vec2& from,
                                               const Vec2& to, Extent& extent);
    Segment* newSegment(JointPathRef<T>* ref, const CircSegmentHandle<T>& handle, const Vec2& from, const Vec2& to)
    {
        return newSegment(ref, handle, from, to, mExtent);
    }
    // Adds a block for the next segments.
    void growBlocks();
    // Queues the Start event of s, as a key while the segment ids fit one.
    void pushStart(Segment* s)
    {
        using Queue = SweepEventQueue<T>;
        if (s->id < Queue::keyIdLimit) [[likely]]
            queue.pushKey(Queue::positionKey(s->start), Queue::restKey(SweepEventType::Start, s->id + 1, 0));
        else
            queue.push({s->start, nullptr, s, SweepEventType::Start});
    }
    // add() for a reference whose segment ids would not all fit a key.
    void addAsEvents(JointPathRef<T>* ref);
    // Calls f(k, index, from, to, last) for the k-th stretch of the reference's polyline in path
    // order, from its start joint to its end joint: the stretch ends at the point of the path at
    // index, the last one at the end joint.
    template <typename F>
    [[gnu::always_inline]] static void forEachStretch(JointPathRef<T>* ref, F&& f)
    {
        const int m = ref->interiorCount();
        const Path2D<T>* path = ref->path();
        Vec2 from = ref->startJoint->pos;
        for (int k = 0; k <= m; ++k) {
            const bool last = k == m;
            const int index = last ? ref->endHandle.mIdx : ref->interiorIndex(k);
            const Vec2 to = last ? ref->endJoint->pos : path->pos(index);
            f(k, index, from, to, last);
            from = to;
        }
    }
    // Turns the events pushed as keys into events, for order().
    void keysToEvents();
    // s's ends, as doubles, are ss and se.
    [[gnu::always_inline]] void testPair(Segment* s, Segment* a, const glm::dvec2& ss, const glm::dvec2& se);
    // The rest of testPair() for segments not on one side of the other's line and not
    // consecutive in path direction, with the orientations o1 and o2 of s's start and end to a's
    // line.
    void testMeeting(Segment* s, Segment* a, double o1, double o2);
    // Records that s and a meet at point, unless it is a joint of both references (without
    // recordJointTouches).
    void record(const Vec2& point, Segment* s, Segment* a, bool properCrossing = false);
    // The active segments are kept in horizontal bands by their y range, so that a new segment
    // meets only those whose y range can overlap its own; the pairs tested are the same as with
    // one list of all active segments.
    void makeBands();
    void start(Segment* s);

    // Segments in blocks that never move, in creation order. A block is bare memory: newSegment()
    // makes each segment in its place (segments are trivially destructible).
    static constexpr std::size_t segmentBlock = 2048;
    struct BlockDelete {
        void operator()(Segment* block) const { ::operator delete(block, std::align_val_t(alignof(Segment))); }
    };
    using Block = std::unique_ptr<Segment[], BlockDelete>;
    std::vector<Block> mBlocks;
    std::size_t mSegmentCount = 0;
    // The active segments of each band, all bands in one array: band b holds size[b] segments
    // from begin[b], with room for every segment that starts in it (so nothing grows during the
    // sweep); ended segments are dropped when met.
    struct BandLists {
        std::unique_ptr<Segment*[]> items;
        std::size_t capacity = 0;
        std::vector<std::size_t> begin;
        std::vector<std::size_t> size;

        // Starts the counts of `bands` bands. makeBands() counts a segment in the bands from first
        // to last: the count of band b, kept in begin[b + 1], goes up at first and down after last.
        void reset(std::size_t bands);
        // Turns the changes into offsets and makes the room.
        void allocate();
        void push(std::size_t b, Segment* s) { items[begin[b] + size[b]++] = s; }
    };
    BandLists mBands;
    // The fresh segments alone, for onlyFresh.
    BandLists mFreshBands;

    // What a sweep hands on to the next one on its thread.
    struct Arrays {
        std::vector<SweepEvent<T>> events;
        typename SweepEventQueue<T>::Arrays queue;
        std::vector<Block> blocks;
        BandLists bands;
        BandLists freshBands;
        std::vector<Meeting> meetings;
    };
    void exchangeArrays(Arrays& arrays);
    // The bytes of the arrays that the sweep would hand on.
    std::size_t heldBytes() const;
    // Cleared when the finished sweep gave its event and band arrays back (see sweepKeptBytesMax).
    bool mHandOn = true;
    // The arrays the last sweep of this thread left; null once the thread's arrays are gone.
    static Arrays* threadArrays();
    T mBandBottom = 0;
    T mBandHeight = 1;
    Extent mExtent;
};

// Hands the crossings of a sweep to the multi-width offsetter as lane records.
template <typename T>
struct IntersectProjector {
    static void projectIntersections(const SweepLine<T>& sweep);
};

template <typename T>
inline typename SweepLine<T>::Segment* SweepLine<T>::newSegment(JointPathRef<T>* ref, const CircSegmentHandle<T>& handle,
                                                                const Vec2& from, const Vec2& to, Extent& extent)
{
    // Blocks left by an earlier sweep are used again.
    if (mSegmentCount == mBlocks.size() * segmentBlock) [[unlikely]]
        growBlocks();
    Segment* slot = &mBlocks[mSegmentCount / segmentBlock][mSegmentCount % segmentBlock];
    const bool fromFirst = ref ? ref->increasing() : !pointBefore(to, from);
    // Made in its place, the rest as a new segment has it.
    static_assert(std::is_trivially_destructible_v<Segment>);
    Segment& s = *new (slot) Segment{
        .start = fromFirst ? from : to,
        .end = fromFirst ? to : from,
        .id = static_cast<std::uint32_t>(mSegmentCount++),
        .ref = ref,
        .handle = handle,
        .fromStart = fromFirst,
    };
    extent.bottom = std::min(extent.bottom, s.yMin());
    extent.top = std::max(extent.top, s.yMax());
    extent.heights += static_cast<double>(s.yMax() - s.yMin());
    return &s;
}

template <typename T>
template <typename Keep>
void SweepLine<T>::addSegments(JointPathRef<T>* ref, bool fresh, const Keep& keep)
{
    Path2D<T>* path = ref->path();
    Extent extent = mExtent;
    forEachStretch(ref, [&](int k, int index, const Vec2& from, const Vec2& to, bool last) {
        const bool atJoint = fresh && (k == 0 || last);
        AABBox2T<T> box;
        box.extend(from);
        box.extend(to);
        if (atJoint || keep(box)) {
            Segment* s = newSegment(ref, CircSegmentHandle<T>(path, index), from, to, extent);
            s->fresh = atJoint;
            // No End event: start() finds the segment passed once the sweep is beyond its end.
            pushStart(s);
        }
    });
    mExtent = extent;
}

extern template class SweepEventQueue<float>;
extern template class SweepLine<float>;
extern template struct IntersectProjector<float>;

} // namespace tarn::slicer
