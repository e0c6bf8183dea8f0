#include "geometry/SweepLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include <glm/common.hpp>

#include "core/Assert.h"
#include "geometry/GeomUtils.h"
#include "geometry/LaneChanger.h"
#include "geometry/Predicates.h"

namespace tarn::slicer {

namespace {

// The most memory that a finished sweep leaves to the next sweep of its thread.
constexpr std::size_t sweepKeptBytesMax = std::size_t(8) << 20;
// The meetings of a sweep kept for the next one, once read (see releaseMeetings); more go back.
constexpr std::size_t sweepMeetingsKeptBytesMax = std::size_t(1) << 20;

using SweepQueue = SweepEventQueue<float>;
constexpr std::uint64_t sweepKeyIdMask = SweepQueue::keyIdMask;
constexpr std::size_t sweepKeyIdLimit = SweepQueue::keyIdLimit;

template <typename T>
[[gnu::always_inline]] inline std::pair<std::uint64_t, std::uint64_t> sweepEventKey(const SweepEvent<T>& e)
{
    const std::uint64_t segment = e.segment ? e.segment->id + 1 : 0;
    const std::uint64_t ending = e.ending ? e.ending->id + 1 : 0;
    return {SweepEventQueue<T>::positionKey(e.pos), SweepEventQueue<T>::restKey(e.type, segment, ending)};
}

// Orders keyed events by position, then by the rest.
struct SweepKeyedLess {
    template <typename K>
    bool operator()(const K& a, const K& b) const
    {
        return a.position < b.position || (a.position == b.position && a.rest < b.rest);
    }
};

// Sorts by merging the runs already in order: the events of a reference come along its path,
// which runs forwards and backwards in x in long stretches. Runs going backwards are turned round;
// runs shorter than a few events are made longer by insertion. `runs` is working room.
template <typename K>
void sweepMergeRuns(std::vector<K>& keyed, std::vector<K>& other, std::vector<std::size_t>& runs)
{
    constexpr std::size_t minRun = 8;
    const SweepKeyedLess less;
    const std::size_t n = keyed.size();
    runs.clear();
    runs.push_back(0);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        if (j < n) {
            if (less(keyed[j], keyed[i])) {
                while (j + 1 < n && less(keyed[j + 1], keyed[j]))
                    ++j;
                ++j;
                std::reverse(keyed.begin() + static_cast<std::ptrdiff_t>(i), keyed.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                while (j + 1 < n && !less(keyed[j + 1], keyed[j]))
                    ++j;
                ++j;
            }
        }
        const std::size_t end = std::min(n, std::max(j, i + minRun));
        for (; j < end; ++j) {
            const K k = keyed[j];
            std::size_t at = j;
            for (; at > i && less(k, keyed[at - 1]); --at)
                keyed[at] = keyed[at - 1];
            keyed[at] = k;
        }
        runs.push_back(end);
        i = end;
    }
    if (runs.size() <= 2)
        return;
    other.resize(n);
    std::vector<K>* from = &keyed;
    std::vector<K>* to = &other;
    while (runs.size() > 2) {
        std::size_t kept = 1;
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            const auto first = from->begin() + static_cast<std::ptrdiff_t>(runs[r]);
            const auto middle = from->begin() + static_cast<std::ptrdiff_t>(runs[r + 1]);
            const std::size_t last = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
            const auto end = from->begin() + static_cast<std::ptrdiff_t>(last);
            std::merge(first, middle, middle, end, to->begin() + static_cast<std::ptrdiff_t>(runs[r]), less);
            runs[kept++] = last;
        }
        runs.resize(kept);
        std::swap(from, to);
    }
    if (from != &keyed)
        keyed.swap(other);
}

// Sorts by position and rest. Short queues merge their runs (see sweepMergeRuns); long ones go by
// a stable radix sort on the x part of the position, 11 bits a round, and then sort each run of
// equal x (a few events, mostly) by position and rest.
template <typename K>
void sweepSortKeyed(std::vector<K>& keyed, std::vector<K>& other, std::vector<std::size_t>& runs)
{
    constexpr std::size_t radixFrom = 4096;
    if (keyed.size() < radixFrom || keyed.size() > std::numeric_limits<std::uint32_t>::max()) {
        sweepMergeRuns(keyed, other, runs);
        return;
    }
    constexpr int bits = 11;
    constexpr int lowest = 32;
    constexpr int rounds = (64 - lowest + bits - 1) / bits;
    constexpr std::size_t buckets = std::size_t(1) << bits;
    const auto digit = [](const K& k, int r) { return (k.position >> (lowest + r * bits)) & (buckets - 1); };
    other.resize(keyed.size());
    // The counts of every round, taken in one reading.
    std::vector<std::uint32_t> counts(rounds * buckets);
    for (const K& k : keyed)
        for (int r = 0; r < rounds; ++r)
            ++counts[r * buckets + digit(k, r)];
    for (int r = 0; r < rounds; ++r) {
        std::uint32_t* c = counts.data() + r * buckets;
        // All in one bucket: this round changes nothing.
        if (c[digit(keyed.front(), r)] == keyed.size())
            continue;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            sum = std::exchange(c[b], sum) + sum;
        for (const K& k : keyed)
            other[c[digit(k, r)]++] = k;
        keyed.swap(other);
    }
    for (std::size_t first = 0; first < keyed.size();) {
        const std::uint64_t x = keyed[first].position >> lowest;
        std::size_t last = first + 1;
        while (last < keyed.size() && keyed[last].position >> lowest == x)
            ++last;
        if (last - first > 1)
            std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(first), keyed.begin() + static_cast<std::ptrdiff_t>(last),
                      SweepKeyedLess());
        first = last;
    }
}

// std::nextafter(p, e) == e.
template <typename T>
bool sweepOneStep(T p, T e)
{
    if constexpr (std::is_same_v<T, float>)
        return geomUtils::withinOneStep(p, e);
    else
        return std::nextafter(p, e) == e;
}

template <typename T>
bool sweepInBox(const glm::vec<2, T>& p, const AABBox2T<T>& box)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

// The crossing of the lines through p1-p2 and p3-p4, computed in double about `origin`; NaN for
// parallel lines.
glm::dvec2 sweepLineCrossing(glm::dvec2 p1, glm::dvec2 p2, glm::dvec2 p3, glm::dvec2 p4, const glm::dvec2& origin)
{
    p1 -= origin;
    p2 -= origin;
    p3 -= origin;
    p4 -= origin;
    const double c12 = p1.x * p2.y - p1.y * p2.x;
    const double c34 = p3.x * p4.y - p3.y * p4.x;
    const double den = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (den == 0.0)
        return glm::dvec2(std::nan(""));
    return (c12 * (p3 - p4) - c34 * (p1 - p2)) / den + origin;
}

// The distance from p to the segment q0-q1.
double sweepDistanceToSegment(const glm::dvec2& p, const glm::dvec2& q0, const glm::dvec2& q1)
{
    const glm::dvec2 d = q1 - q0;
    const double length2 = glm::dot(d, d);
    const double t = length2 > 0 ? std::clamp(glm::dot(p - q0, d) / length2, 0.0, 1.0) : 0.0;
    return glm::length(p - (q0 + t * d));
}

// The rounded crossing `point` of s and a, or an end of theirs that lies no farther from either
// segment than the rounded point (the nearest such end within the common box). Two segments that
// leave nearby ends almost side by side cross close to those ends; rounded, the crossing may fall
// beside an end (on its x, outside the segment) or a step beyond it, and the pieces that leave
// the new point cross the neighbour of that end once more, just beyond, at a crossing that rounds
// a step further on: each pass adds a joint, and the cuts never settle. Taken at an end that is
// already there and no less close to both segments, the cut adds no joint, and no new crossing
// comes from it.
template <typename T>
glm::vec<2, T> sweepCrossingAtEnd(const glm::vec<2, T>& point, const SweepSegment<T>* s, const SweepSegment<T>* a,
                                  const AABBox2T<T>& common)
{
    using Vec2 = glm::vec<2, T>;
    const glm::dvec2 ss(s->start), se(s->end), as(a->start), ae(a->end);
    const glm::dvec2 p(point);
    const double off = std::max(sweepDistanceToSegment(p, ss, se), sweepDistanceToSegment(p, as, ae));
    const Vec2* best = nullptr;
    double bestOff = off;
    for (const Vec2* e : {&s->start, &a->start, &s->end, &a->end}) {
        if (!sweepInBox(*e, common))
            continue;
        const glm::dvec2 q(*e);
        const double eOff = std::max(sweepDistanceToSegment(q, ss, se), sweepDistanceToSegment(q, as, ae));
        if (eOff <= bestOff) {
            bestOff = eOff;
            best = e;
        }
    }
    return best ? *best : point;
}

// The point is an end joint of the segment's reference.
template <typename T>
bool sweepAtRefJoint(const SweepSegment<T>* s, const glm::vec<2, T>& p)
{
    return s->ref && (s->ref->startJoint->pos == p || s->ref->endJoint->pos == p);
}

// The endpoint that s and a share, as the first of s->start, a->start, s->end and a->end that
// equals it; null when they share none.
template <typename T>
const glm::vec<2, T>* sweepSharedEnd(const SweepSegment<T>* s, const SweepSegment<T>* a)
{
    if (s->start == a->start || s->start == a->end)
        return &s->start;
    if (a->start == s->end)
        return &a->start;
    if (s->end == a->end)
        return &s->end;
    return nullptr;
}

} // namespace

template <typename T>
void SweepEventQueue<T>::orderKeys()
{
    std::vector<Key>& keys = mArrays.keys;
    keys.reserve(keys.size() + mEvents.size());
    for (const SweepEvent<T>& event : mEvents) {
        const auto [position, rest] = sweepEventKey(event);
        keys.push_back({position, rest});
    }
    sweepSortKeyed(keys, mArrays.otherKeys, mArrays.runs);
}

template <typename T>
void SweepEventQueue<T>::order()
{
    std::vector<Keyed>& keyed = mArrays.keyed;
    keyed.clear();
    keyed.reserve(mEvents.size());
    for (std::size_t i = 0; i < mEvents.size(); ++i) {
        const auto [position, rest] = sweepEventKey(mEvents[i]);
        keyed.push_back({position, rest, i});
    }
    sweepSortKeyed(keyed, mArrays.other, mArrays.runs);
    std::vector<SweepEvent<T>>& sorted = mArrays.sorted;
    sorted.clear();
    sorted.reserve(mEvents.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        if (i == 0 || keyed[i].position != keyed[i - 1].position || keyed[i].rest != keyed[i - 1].rest)
            sorted.push_back(mEvents[keyed[i].index]);
    mEvents.swap(sorted);
}

template <typename T>
typename SweepLine<T>::Arrays* SweepLine<T>::threadArrays()
{
    // Freed when the thread ends; a sweep after that (from the destructor of a static object)
    // keeps its arrays to itself.
    struct Holder {
        Arrays arrays;
        ~Holder() { gone() = true; }
        static bool& gone()
        {
            thread_local bool flag = false;
            return flag;
        }
    };
    if (Holder::gone())
        return nullptr;
    thread_local Holder holder;
    return &holder.arrays;
}

template <typename T>
SweepLine<T>::SweepLine()
{
    if (Arrays* arrays = threadArrays())
        exchangeArrays(*arrays);
}

template <typename T>
SweepLine<T>::~SweepLine()
{
    // Only the arrays are handed on, emptied: a later sweep writes each element before it reads it.
    queue.container().clear();
    queue.arrays().keyed.clear();
    queue.arrays().other.clear();
    queue.arrays().sorted.clear();
    queue.arrays().keys.clear();
    queue.arrays().otherKeys.clear();
    meetings.clear();
    // Arrays beyond the bound go with their sweep: mapping them again costs little next to a
    // sweep that large, and the graph it cut would hold them through all that follows (its
    // faces, its polygons).
    if (!mHandOn || heldBytes() > sweepKeptBytesMax)
        return;
    Arrays* arrays = threadArrays();
    // A sweep made while another was running on this thread found nothing to take; the larger
    // set of arrays is kept.
    if (arrays && arrays->events.capacity() <= queue.container().capacity())
        exchangeArrays(*arrays);
}

template <typename T>
std::size_t SweepLine<T>::heldBytes() const
{
    return (queue.container().capacity() + queue.arrays().sorted.capacity()) * sizeof(SweepEvent<T>)
        + (queue.arrays().keyed.capacity() + queue.arrays().other.capacity())
        * sizeof(typename SweepEventQueue<T>::Keyed)
        + (queue.arrays().keys.capacity() + queue.arrays().otherKeys.capacity())
        * sizeof(typename SweepEventQueue<T>::Key)
        + mBlocks.size() * segmentBlock * sizeof(Segment) + (mBands.capacity + mFreshBands.capacity) * sizeof(Segment*)
        + meetings.capacity() * sizeof(Meeting);
}

template <typename T>
void SweepLine<T>::exchangeArrays(Arrays& arrays)
{
    std::swap(queue.container(), arrays.events);
    std::swap(queue.arrays().sorted, arrays.queue.sorted);
    std::swap(queue.arrays().keyed, arrays.queue.keyed);
    std::swap(queue.arrays().other, arrays.queue.other);
    std::swap(queue.arrays().keys, arrays.queue.keys);
    std::swap(queue.arrays().otherKeys, arrays.queue.otherKeys);
    std::swap(queue.arrays().runs, arrays.queue.runs);
    std::swap(mBlocks, arrays.blocks);
    std::swap(mBands, arrays.bands);
    std::swap(mFreshBands, arrays.freshBands);
    std::swap(meetings, arrays.meetings);
}

template <typename T>
void SweepLine<T>::growBlocks()
{
    mBlocks.emplace_back(static_cast<Segment*>(::operator new(segmentBlock * sizeof(Segment), std::align_val_t(alignof(Segment)))));
}

template <typename T>
void SweepLine<T>::add(JointPathRef<T>* ref)
{
    // Segments in path order; where two meet, the one that ends there in point order hands over
    // to the other.
    const int m = ref->interiorCount();
    const bool increasing = ref->increasing();
    Path2D<T>* path = ref->path();
    const std::size_t count = static_cast<std::size_t>(m) + 1;
    if (mSegmentCount + count > sweepKeyIdLimit) {
        addAsEvents(ref);
        return;
    }
    // Its m + 1 events are written as keys in point order when the reference runs in point order:
    // its Start event, then its Continue events along it (turned round for a reference against
    // the point order, which meets them last to first and its Start event last).
    using Queue = SweepEventQueue<T>;
    std::vector<typename Queue::Key>& keys = queue.arrays().keys;
    const std::size_t at = keys.size();
    Extent extent = mExtent;
    Segment* previous = nullptr;
    forEachStretch(ref, [&](int, int index, const Vec2& from, const Vec2& to, bool) {
        Segment* current = newSegment(ref, CircSegmentHandle<T>(path, index), from, to, extent);
        if (previous) {
            Segment* ending = increasing ? previous : current;
            Segment* starting = increasing ? current : previous;
            keys.push_back({Queue::positionKey(ending->end),
                            Queue::restKey(SweepEventType::Continue, starting->id + 1, ending->id + 1)});
        } else if (increasing) {
            keys.push_back({Queue::positionKey(current->start), Queue::restKey(SweepEventType::Start, current->id + 1, 0)});
        }
        previous = current;
    });
    mExtent = extent;
    // The last segment has no End event: start() finds it passed once the sweep is beyond its end.
    if (!increasing) {
        keys.push_back({Queue::positionKey(previous->start), Queue::restKey(SweepEventType::Start, previous->id + 1, 0)});
        std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(at), keys.end());
    }
}

template <typename T>
void SweepLine<T>::addAsEvents(JointPathRef<T>* ref)
{
    const bool increasing = ref->increasing();
    Path2D<T>* path = ref->path();
    Segment* firstInPath = nullptr;
    Segment* previous = nullptr;
    forEachStretch(ref, [&](int, int index, const Vec2& from, const Vec2& to, bool) {
        Segment* current = newSegment(ref, CircSegmentHandle<T>(path, index), from, to);
        if (previous) {
            Segment* ending = increasing ? previous : current;
            queue.push({ending->end, ending, increasing ? current : previous, SweepEventType::Continue});
        } else {
            firstInPath = current;
        }
        previous = current;
    });
    Segment* first = increasing ? firstInPath : previous;
    queue.push({first->start, nullptr, first, SweepEventType::Start});
}

template <typename T>
void SweepLine<T>::keysToEvents()
{
    const auto byId = [this](std::uint64_t id) { return id == 0 ? nullptr : &segment(static_cast<std::uint32_t>(id - 1)); };
    std::vector<typename SweepEventQueue<T>::Key>& keys = queue.arrays().keys;
    for (const auto& key : keys) {
        const Vec2 pos(SweepEventQueue<T>::fromOrderedBits(static_cast<std::uint32_t>(key.position >> 32)),
                       SweepEventQueue<T>::fromOrderedBits(static_cast<std::uint32_t>(key.position)));
        queue.push({pos, byId(key.rest & sweepKeyIdMask), byId((key.rest >> 29) & sweepKeyIdMask),
                    static_cast<SweepEventType>(static_cast<int>(key.rest >> 58) - 1)});
    }
    keys.clear();
}

template <typename T>
void SweepLine<T>::add(Path2D<T>& path)
{
    path.for_each_segment([&](const CircSegmentHandle<T>& a, const CircSegmentHandle<T>& b) {
        Segment* s = newSegment(nullptr, b, path.pos(a.mIdx), path.pos(b.mIdx));
        queue.push({s->start, nullptr, s, SweepEventType::Start});
        queue.push({s->end, nullptr, s, SweepEventType::End});
    });
}

template <typename T>
void SweepLine<T>::makeBands()
{
    // Bands about as tall as the average segment, at most a few thousand of them.
    const T bottom = mExtent.bottom;
    const T top = mExtent.top;
    const double heights = mExtent.heights;
    constexpr double maxBands = 4096;
    const double extent = static_cast<double>(top) - static_cast<double>(bottom);
    double height = mSegmentCount == 0 ? 1.0 : heights / static_cast<double>(mSegmentCount);
    height = std::max(height, extent / maxBands);
    std::size_t bands = 1;
    if (!(extent > 0) || !(height > 0) || !std::isfinite(extent)) {
        mBandBottom = 0;
        mBandHeight = 1;
    } else {
        mBandBottom = bottom;
        mBandHeight = static_cast<T>(height);
        bands = static_cast<std::size_t>(std::min(maxBands, extent / height)) + 1;
    }
    // Room in each band for every segment that starts in it during the sweep: every segment
    // starts once (at its Start or Continue event), so they are counted in creation order.
    mBands.reset(bands);
    mFreshBands.reset(onlyFresh ? bands : 0);
    const T bandBottom = mBandBottom;
    const T bandHeight = mBandHeight;
    const T bandsAsT = T(bands);
    const auto bandOf = [&](T y) {
        const T band = (y - bandBottom) / bandHeight;
        if (!(band > 0))
            return std::uint32_t(0);
        return static_cast<std::uint32_t>(std::min(bands - 1, static_cast<std::size_t>(std::min(band, bandsAsT))));
    };
    std::size_t* const counts = mBands.begin.data();
    std::size_t* const freshCounts = mFreshBands.begin.data();
    for (std::size_t first = 0; first < mSegmentCount; first += segmentBlock) {
        Segment* const block = mBlocks[first / segmentBlock].get();
        const std::size_t n = std::min(segmentBlock, mSegmentCount - first);
        for (std::size_t i = 0; i < n; ++i) {
            Segment& s = block[i];
            const std::uint32_t firstBand = bandOf(s.yMin());
            const std::uint32_t lastBand = bandOf(s.yMax());
            s.firstBand = firstBand;
            s.lastBand = lastBand;
            // The count of a band goes up at the first band and down after the last (see BandLists).
            ++counts[firstBand + 1];
            --counts[lastBand + 2];
            if (onlyFresh && s.fresh) {
                ++freshCounts[firstBand + 1];
                --freshCounts[lastBand + 2];
            }
        }
    }
    mBands.allocate();
    mFreshBands.allocate();
}

template <typename T>
void SweepLine<T>::BandLists::reset(std::size_t bands)
{
    begin.assign(bands == 0 ? 0 : bands + 2, 0);
    size.assign(bands, 0);
}

template <typename T>
void SweepLine<T>::BandLists::allocate()
{
    if (begin.empty())
        return;
    // The changes summed give the counts, the counts summed the offsets (the count of the band
    // past the last is zero and goes).
    begin.pop_back();
    std::size_t covering = 0;
    std::size_t offset = 0;
    for (std::size_t b = 1; b < begin.size(); ++b) {
        covering += begin[b];
        offset += covering;
        begin[b] = offset;
    }
    const std::size_t needed = begin.back();
    if (needed > capacity) {
        items = std::make_unique_for_overwrite<Segment*[]>(needed);
        capacity = needed;
    }
}

template <typename T>
[[gnu::always_inline]] inline void SweepLine<T>::testPair(Segment* s, Segment* a, const glm::dvec2& ss, const glm::dvec2& se)
{
    // start() tests only segments whose y ranges overlap. Most of them lie apart: s on one side
    // of a's line, away from it, where they share no end either.
    const glm::dvec2 as(a->start), ae(a->end);
    const double o1 = orient2dInline(as.x, as.y, ae.x, ae.y, ss.x, ss.y);
    const double o2 = orient2dInline(as.x, as.y, ae.x, ae.y, se.x, se.y);
    if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0))
        return;
    // Consecutive segments in path direction never intersect each other: many of the pairs left
    // are those, meeting at a turn of their path.
    if (a->from() == s->to() || a->to() == s->from())
        return;
    testMeeting(s, a, o1, o2);
}

template <typename T>
void SweepLine<T>::testMeeting(Segment* s, Segment* a, double o1, double o2)
{
    const glm::dvec2 as(a->start), ae(a->end), ss(s->start), se(s->end);
    // Segments that share one endpoint and do not lie on one line meet there alone (taken as the
    // first of s->start, a->start, s->end and a->end that is that point, as below): the other end
    // of s is off a's line.
    if (const Vec2* shared = sweepSharedEnd(s, a)) {
        if ((*shared == s->start ? o2 : o1) != 0) {
            record(*shared, s, a);
            return;
        }
    }
    const double o3 = orient2dInline(ss.x, ss.y, se.x, se.y, as.x, as.y);
    const double o4 = orient2dInline(ss.x, ss.y, se.x, se.y, ae.x, ae.y);
    if (!((o3 >= 0 && o4 <= 0) || (o3 <= 0 && o4 >= 0)))
        return;

    AABBox2T<T> common;
    const AABBox2T<T> aBox = a->box();
    const AABBox2T<T> sBox = s->box();
    common.min = glm::max(aBox.min, sBox.min);
    common.max = glm::min(aBox.max, sBox.max);
    Vec2 point;
    bool found = false;
    const std::pair<const Vec2*, double> onLine[] = {{&s->start, o1}, {&a->start, o3}, {&s->end, o2}, {&a->end, o4}};
    for (const auto& [candidate, o] : onLine) {
        if (o == 0 && sweepInBox(*candidate, common)) {
            point = *candidate;
            found = true;
            break;
        }
    }
    if (!found) {
        const glm::dvec2 raw = sweepLineCrossing(as, ae, ss, se, glm::dvec2(0));
        if (std::isnan(raw.x) || std::isnan(raw.y))
            return;
        point = Vec2(raw);
        // Within one float step of an endpoint in both coordinates: the endpoint itself.
        bool snapped = false;
        for (const Vec2* e : {&a->start, &s->start, &a->end, &s->end}) {
            if (sweepInBox(*e, common) && sweepOneStep(point.x, e->x) && sweepOneStep(point.y, e->y)) {
                point = *e;
                snapped = true;
                break;
            }
        }
        if (!snapped && !sweepInBox(point, common)) {
            // Recompute about the endpoint nearest to the crossing, where the products are small.
            const glm::dvec2 ends[] = {as, ae, ss, se};
            glm::dvec2 origin = ends[0];
            double best = glm::dot(raw - origin, raw - origin);
            for (const glm::dvec2& e : ends) {
                const double d = glm::dot(raw - e, raw - e);
                if (d < best) {
                    best = d;
                    origin = e;
                }
            }
            const glm::dvec2 again = sweepLineCrossing(as, ae, ss, se, origin);
            if (!std::isnan(again.x) && !std::isnan(again.y))
                point = Vec2(again);
            TARN_ASSERT_TEXT(sweepInBox(point, common),
                             "intersection.x >= commonBox.mMin.x && intersection.x <= commonBox.mMax.x && "
                             "intersection.y >= commonBox.mMin.y && intersection.y <= commonBox.mMax.y",
                             "Intersection is outside the common BBox");
        }
        if (!snapped)
            point = sweepCrossingAtEnd(point, s, a, common);
    }
    // exact_orient2 gives each end's orientation as a T.
    const auto off = [](double o) { return static_cast<T>(o) != T(0); };
    record(point, s, a, recordProper && off(o1) && off(o2) && off(o3) && off(o4));
}

template <typename T>
void SweepLine<T>::start(Segment* s)
{
    const auto outline = [](const Segment* x) { return x->ref && !(x->ref->flags & pathRefClipFlag); };
    const std::size_t first = s->firstBand;
    const std::size_t last = s->lastBand;
    // Held apart from s, which the pair tests may write.
    const Vec2 sStart = s->start;
    const T sMinY = s->yMin();
    const T sMaxY = s->yMax();
    const glm::dvec2 ss(s->start), se(s->end);
    BandLists& bands = onlyFresh && !s->fresh ? mFreshBands : mBands;
    Segment** const items = bands.items.get();
    const std::size_t* const begins = bands.begin.data();
    std::size_t* const sizes = bands.size.data();
    const bool joinWhileReading = &bands == &mBands;
    for (std::size_t b = first; b <= last; ++b) {
        Segment** band = items + begins[b];
        // Nothing that the pair tests reach changes the bands.
        std::size_t size = sizes[b];
        for (std::size_t i = 0; i < size;) {
            Segment* a = band[i];
            // An End event at s's start comes after it, so only an end point before that start
            // is passed.
            if (!a->active || pointBefore(a->end, sStart)) {
                // Ended: dropped from the band on the way.
                band[i] = band[--size];
                continue;
            }
            // Only segments whose y ranges overlap can meet (the x ranges of active segments do).
            // A segment not yet ended lies in each of its bands, so s met it already in an earlier
            // band unless this is the first band of both.
            if (a != s && (b == first || a->firstBand == b) && a->yMin() <= sMaxY && sMinY <= a->yMax()) {
                if (testedPairs && (!testedPairsOfOutlines || (outline(s) && outline(a))))
                    testedPairs->emplace_back(s->id, a->id);
                testPair(s, a, ss, se);
            }
            ++i;
        }
        // s joins each of its bands once that band is read (it is not read again by this start).
        if (joinWhileReading)
            band[size++] = s;
        sizes[b] = size;
    }
    s->active = true;
    if (!joinWhileReading)
        for (std::size_t b = first; b <= last; ++b)
            mBands.push(b, s);
    if (onlyFresh && s->fresh)
        for (std::size_t b = first; b <= last; ++b)
            mFreshBands.push(b, s);
}

template <typename T>
void SweepLine<T>::handleQueueSlowButSteady()
{
    const auto handle = [this](SweepEventType type, Segment* segment, Segment* ending) {
        switch (type) {
        case SweepEventType::Start:
            start(segment);
            break;
        case SweepEventType::Continue:
            ending->active = false;
            start(segment);
            break;
        case SweepEventType::End:
            segment->active = false;
            break;
        case SweepEventType::Intersection:
            reportAssertion("false && \"SweepEventType::Intersection is not used in SlowButSteady algo!\"", "");
            break;
        case SweepEventType::Invalid:
            reportAssertion("false && \"SweepEventType::Invalid in SlowButSteady algo!\"", "");
            break;
        }
    };
    if (mSegmentCount < sweepKeyIdLimit) {
        // The events are read in order from their sorted keys, which name their type and segments
        // (the bands count them in any order).
        queue.orderKeys();
        makeBands();
        const auto byId = [this](std::uint64_t id) { return id == 0 ? nullptr : &segment(static_cast<std::uint32_t>(id - 1)); };
        const std::vector<typename SweepEventQueue<T>::Key>& keys = queue.arrays().keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (queue.repeated(i))
                continue;
            const std::uint64_t rest = keys[i].rest;
            handle(static_cast<SweepEventType>(static_cast<int>(rest >> 58) - 1), byId((rest >> 29) & sweepKeyIdMask),
                   byId(rest & sweepKeyIdMask));
        }
    } else {
        keysToEvents();
        queue.order();
        makeBands();
        for (const SweepEvent<T>& event : queue)
            handle(event.type, event.segment, event.ending);
    }
    // Nothing reads the events and the bands any more. A sweep too large to hand its arrays on
    // gives those back now, while its meetings are being cut.
    if (heldBytes() > sweepKeptBytesMax) {
        mHandOn = false;
        std::vector<SweepEvent<T>>().swap(queue.container());
        queue.arrays() = {};
        mBands = BandLists();
        mFreshBands = BandLists();
    }
}

template <typename T>
void SweepLine<T>::releaseMeetings()
{
    if (meetings.capacity() * sizeof(Meeting) > sweepMeetingsKeptBytesMax)
        std::vector<Meeting>().swap(meetings);
    else
        meetings.clear();
    std::vector<std::uint8_t>().swap(proper);
}

template <typename T>
void SweepLine<T>::record(const Vec2& point, Segment* s, Segment* a, bool properCrossing)
{
    if (!recordJointTouches && sweepAtRefJoint(s, point) && sweepAtRefJoint(a, point))
        return;
    meetings.push_back({point, s, a});
    if (recordProper)
        proper.push_back(properCrossing ? 1 : 0);
    if (mapIntersections) {
        SegmentSet& through = intersections[point];
        through.insert(s);
        through.insert(a);
    }
    s->intersecting = true;
    a->intersecting = true;
}

template <typename T>
void IntersectProjector<T>::projectIntersections(const SweepLine<T>& sweep)
{
    const PathPropType needed = PathPropType::OffsetCache | PathPropType::Parent;
    const auto validParent = [](const SegmentHandle<T>& h) {
        SegmentHandle<T>& parent = h.path->parent(h.mIdx);
        if (parent.mIdx < 0 || !parent.path || static_cast<int>(parent.path->size()) <= parent.mIdx)
            parent = h;
    };
    for (const auto& [position, segments] : sweep.intersections) {
        for (auto ia = segments.begin(); ia != segments.end(); ++ia) {
            for (auto ib = std::next(ia); ib != segments.end(); ++ib) {
                const SegmentHandle<T> a = (*ia)->handle;
                const SegmentHandle<T> b = (*ib)->handle;
                if (a == b || !a.path || !b.path)
                    continue;
                if (!TARN_ASSERT(a.path->hasProperty(needed) && b.path->hasProperty(needed),
                                 "Crossing of paths without offset caches and parents"))
                    continue;
                const glm::vec<2, T> ta = a.path->offsetCache(a.mIdx).toPrev;
                const glm::vec<2, T> tb = b.path->offsetCache(b.mIdx).toPrev;
                const T c = ta.x * tb.y - ta.y * tb.x;
                validParent(a);
                validParent(b);
                OffsetterIntersection<T> first;
                first.position = position;
                first.childType = c < 0 ? OffsetChildType::BlockBegin : OffsetChildType::BlockEnd;
                first.setFromIntersectingSegment(a, b);
                OffsetterIntersection<T> second;
                second.position = position;
                second.childType = c > 0 ? OffsetChildType::BlockBegin : OffsetChildType::BlockEnd;
                second.setFromIntersectingSegment(b, a);
            }
        }
    }
}

template class SweepEventQueue<float>;
template class SweepLine<float>;
template struct IntersectProjector<float>;

} // namespace tarn::slicer
