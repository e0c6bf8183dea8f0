/*
 * Answers geometric questions about a joint graph's references and keeps the references at each
 * joint sorted by the direction in which they leave it. The geometry is read through
 * interiorCount() and polylinePoint(), so both joints must be set first. Joint hands its work to
 * JointRefSet, whose two arrays, references and directions, must move in step. isOver trusts the
 * stored bbox, so recalcBoundingBox has to run before it.
 */
#include "geometry/Joint.h"

#include <algorithm>

#include "core/Assert.h"
#include "geometry/PathRefPoly.h"
#include "geometry/Predicates.h"

namespace tarn::slicer {

template <typename T>
T exact_orient2(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& c)
{
    return static_cast<T>(orient2d(glm::dvec2(a), glm::dvec2(b), glm::dvec2(c)));
}

// ---- JointPathRef ------------------------------------------------------------------------------

template <typename T>
int JointPathRef<T>::polylineIndexOf(const SegmentHandle<T>& h) const
{
    const int m = interiorCount();
    const Path2D<T>* p = path();
    if (!p)
        return m + 1;
    const int n = static_cast<int>(p->size());
    int d = h.mIdx - startHandle.mIdx;
    if (p->closed() && n > 0) {
        // With 10 points, start index 8 and end index 2, the interior is 8, 9, 0, 1 and m is 4.
        // Handle 0 gives d = -8, wrapped to 2: position 3. Handle 6 gives d = 8, which is 2 before
        // the start but 4 past the end: position 1. A tie goes to the end.
        d = ((d % n) + n) % n;
        if (d > m)
            return n - d < d - m ? 1 : m + 1;
        return d + 1;
    }
    return d < 0 ? 1 : (d > m ? m + 1 : d + 1);
}

template <typename T>
bool JointPathRef<T>::isStart(const Joint<T>* joint) const
{
    // A reference with the same joint at both ends answers true here and in isEnd.
    if (joint == startJoint)
        return true;
    if (joint != endJoint)
        reportAssertion("false", "This pathRef is not connected to the provided joint");
    return false;
}

template <typename T>
bool JointPathRef<T>::isEnd(const Joint<T>* joint) const
{
    if (joint == endJoint)
        return true;
    if (joint != startJoint)
        reportAssertion("false", "This pathRef is not connected to the provided joint");
    return false;
}

template <typename T>
T JointPathRef<T>::getAreaFromOrigin(const Vec2& o) const
{
    const int m = interiorCount();
    if (m == 0 && startJoint == endJoint)
        return 0;
    T sum = 0;
    Vec2 p = startJoint->pos;
    for (int k = 1; k <= m + 1; ++k) {
        const Vec2 q = polylinePoint(k);
        // Signed area of the triangle o, p, q. For o = (0,0), p = (1,0), q = (0,1), a
        // counter-clockwise turn, it is -0.5.
        sum += T(-0.5) * (p.x * (q.y - o.y) + q.x * (o.y - p.y) + o.x * (p.y - q.y));
        p = q;
    }
    return sum;
}

template <typename T>
void JointPathRef<T>::recalcBoundingBox()
{
    AABBox2T<T> box;
    box.extend(startJoint->pos);
    box.extend(endJoint->pos);
    const int m = interiorCount();
    if (m > 0) {
        // The interior points as interiorIndex numbers them: on from the start, wrapping once
        // round a closed path.
        const Path2D<T>& points = *path();
        const int n = static_cast<int>(points.size());
        const bool closed = points.closed();
        int i = startHandle.mIdx;
        // In runs up to the end of the path, where a closed path wraps round.
        for (int k = 0; k < m;) {
            if (i >= n && closed)
                i -= n;
            // With n = 10, start index 8 and m = 4, the first run covers 8 and 9; i then reaches
            // 10, wraps to 0, and the second run covers 0 and 1.
            const int run = closed ? std::min(m - k, n - i) : m - k;
            for (int j = i; j < i + run; ++j)
                box.extend(points.pos(j));
            k += run;
            i += run;
        }
    }
    bbox = box;
}

template <typename T>
bool JointPathRef<T>::isOver(const Vec2& p) const
{
    const Vec2& l = smallerJoint()->pos;
    const Vec2& r = largerJoint()->pos;
    // The left end counts and the right end does not, so a ray through a joint is not counted
    // twice where one piece carries on from another. A vertical piece is never over anything.
    if (p.x < l.x || p.x >= r.x)
        return false;
    if (bbox.min.y > p.y)
        return false;
    if (p.y > bbox.max.y)
        return true;
    // The points run in point order from the smaller end, so their x never decreases: find the
    // last one whose x is not greater than p.x; the next one lies to the right of p.
    const int last = interiorCount() + 1;
    const auto lexPoint = [&](int t) { return polylinePoint(increasing() ? t : last - t); };
    // The loop keeps lexPoint(lo).x <= p.x < lexPoint(hi).x, which the range test above makes true
    // at the start, so the segment found is never vertical.
    int lo = 0;
    int hi = last;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (lexPoint(mid).x <= p.x)
            lo = mid;
        else
            hi = mid;
    }
    return orient2d(lexPoint(lo), lexPoint(hi), p) >= 0;
}

template <typename T>
void JointPathRef<T>::freeFaces()
{
    // Relies on a face clearing the pointers to it when it goes: rightPoly is read after the first
    // delete, so a face on both sides is deleted once.
    delete leftPoly;
    delete rightPoly;
}

// ---- Order of references at a joint --------------------------------------------------------------

template <typename T>
bool JointPathRefComparer<T>::operator()(const JointPathRef<T>* a, const JointPathRef<T>* b) const
{
    if (a == b)
        return false;
    return directionBefore(mJoint->pos, a->directionAt(mJoint), b->directionAt(mJoint));
}

// ---- The references at a joint ---------------------------------------------------------------------

template <typename T>
std::pair<typename JointRefSet<T>::iterator, bool> JointRefSet<T>::insert(value_type ref)
{
    const Place place = locate(ref);
    if (place.taken)
        return {begin() + place.at, false};
    // The place from locate is still valid because nothing has changed the set in between.
    insertAt(place, ref);
    return {begin() + place.at, true};
}

template <typename T>
JointRefSet<T>::~JointRefSet()
{
    releaseHeap();
}

template <typename T>
void JointRefSet<T>::releaseHeap()
{
    if (!onHeap())
        return;
    delete[] mStore.heap.items;
    delete[] mStore.heap.directions;
}

template <typename T>
void JointRefSet<T>::insertAt(const Place& place, value_type ref)
{
    if (mSize == mCapacity) {
        const std::uint32_t capacity = 2 * mCapacity;
        auto items = std::make_unique<value_type[]>(capacity);
        auto dirs = std::make_unique<Vec2[]>(capacity);
        std::copy(begin(), end(), items.get());
        std::copy(directions(), directions() + mSize, dirs.get());
        // Must follow the copies and precede the new capacity: onHeap() goes by mCapacity, and on
        // the first growth the heap pointers overwrite the inline arrays they share the union
        // with.
        releaseHeap();
        mStore.heap.items = items.release();
        mStore.heap.directions = dirs.release();
        mCapacity = capacity;
    }
    const std::size_t at = place.at;
    value_type* items = begin();
    Vec2* dirs = directions();
    // A joint holds few references: the later ones move up one by one.
    for (std::size_t i = mSize; i > at; --i) {
        items[i] = items[i - 1];
        dirs[i] = dirs[i - 1];
    }
    items[at] = ref;
    dirs[at] = place.direction;
    ++mSize;
}

template <typename T>
typename JointRefSet<T>::iterator JointRefSet<T>::erase(const_iterator at)
{
    value_type* items = begin();
    Vec2* dirs = directions();
    const std::size_t i = static_cast<std::size_t>(at - items);
    std::copy(items + i + 1, items + mSize, items + i);
    std::copy(dirs + i + 1, dirs + mSize, dirs + i);
    --mSize;
    // The element that moved into the gap, or end() when the last one was erased. The capacity
    // never shrinks.
    return items + i;
}

// ---- Joint ----------------------------------------------------------------------------------------

template <typename T>
bool Joint<T>::insert(Ref* ref)
{
    const bool inserted = pathRefs.insert(ref).second;
    return TARN_ASSERT_TEXT(inserted, "succ.second", "overwritten pathRef");
}

template <typename T>
void Joint<T>::erase(Ref* ref)
{
    for (auto it = pathRefs.begin(); it != pathRefs.end(); ++it) {
        // Compares identity, not direction: find() could return a different reference that leaves
        // the same way.
        if (*it == ref) {
            pathRefs.erase(it);
            return;
        }
    }
    reportAssertion("false", "no such pathRef to erase");
}

template <typename T>
typename Joint<T>::Ref* Joint<T>::nextTo(const Ref* ref) const
{
    if (pathRefs.empty())
        return nullptr;
    // With two references the answer is the other one, without checking that ref is here. A single
    // reference is its own successor through the wrap below.
    if (pathRefs.size() == 2) {
        auto first = pathRefs.begin();
        return *first == ref ? *std::next(first) : *first;
    }
    // No two references here leave in the same direction, so the one equivalent to ref is ref.
    const std::size_t at = pathRefs.indexOf(ref);
    if (!TARN_ASSERT_TEXT(at != pathRefs.size(), "found != pathRefs.end() && *found == act",
                          "This joint does not contain the pathRef"))
        return *pathRefs.begin();
    return at + 1 == pathRefs.size() ? *pathRefs.begin() : pathRefs.begin()[at + 1];
}

// The member bodies above are visible only here, so another coordinate type needs its own
// instantiations.
template float exact_orient2<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);
template struct JointPathRef<float>;
template class JointPathRefComparer<float>;
template class JointRefSet<float>;
template class Joint<float>;

} // namespace tarn::slicer
