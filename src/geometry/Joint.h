#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>

#include "core/Container.h"
#include "geometry/AABBox2.h"
#include "geometry/Path2D.h"
#include "geometry/SegmentHandle.h"

namespace tarn::slicer {

template <typename T>
class Joint;
template <typename T>
class PathRefPoly;

// Lexicographic point order of the joint graph: x first, then y, plain comparisons.
template <typename T>
constexpr bool pointBefore(const glm::vec<2, T>& a, const glm::vec<2, T>& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

template <typename T>
struct PointLess {
    bool operator()(const glm::vec<2, T>& a, const glm::vec<2, T>& b) const { return pointBefore(a, b); }
};

// Turning direction of a, b, c from the exact orientation test on doubles: positive when they turn
// counter-clockwise, zero when collinear.
template <typename T>
T exact_orient2(const glm::vec<2, T>& a, const glm::vec<2, T>& b, const glm::vec<2, T>& c);

// Reference flag bits.
inline constexpr std::uint32_t pathRefClipFlag = 1;     // a piece of a clip path
inline constexpr std::uint32_t pathRefOppositeFlag = 2; // absorbed a coincident piece running the other way
inline constexpr std::uint32_t pathRefInsideFlag = 4;   // clip piece marked inside the region
inline constexpr std::uint32_t pathRefOutsideFlag = 8;  // clip piece marked outside the region
inline constexpr std::uint32_t pathRefPendingFlag = 1u << 16; // cut in the running pass, not entered yet
inline constexpr std::uint32_t pathRefFreshFlag = 1u << 17;   // made by the last self-intersection pass
inline constexpr std::uint32_t pathRefCarriedFlag = 1u << 18; // in the list of carriers being collected
inline constexpr std::uint32_t pathRefContinuedFlag = 1u << 19; // cut in the running pass, carried on by a piece

// The path of a reference with two marks in the low bits of its address (a graph holds a
// reference for every piece between crossings): whether the reference runs in point order, and
// whether its memory came from its graph's pool. A copy is never marked pooled, and assigning
// keeps the target's own mark: only the graph that places a reference in its pool marks it, and
// only that graph frees it.
template <typename T>
class JointPathRefSource {
public:
    JointPathRefSource() = default;
    JointPathRefSource(const JointPathRefSource& other) : mBits(other.mBits & ~pooledBit) {}
    JointPathRefSource& operator=(const JointPathRefSource& other)
    {
        mBits = (other.mBits & ~pooledBit) | (mBits & pooledBit);
        return *this;
    }

    Path2D<T>* path() const { return reinterpret_cast<Path2D<T>*>(mBits & ~markBits); }
    void setPath(Path2D<T>* path)
    {
        static_assert(alignof(Path2D<T>) > markBits);
        mBits = reinterpret_cast<std::uintptr_t>(path) | (mBits & markBits);
    }
    bool increasing() const { return (mBits & increasingBit) != 0; }
    void setIncreasing(bool increasing) { mBits = increasing ? mBits | increasingBit : mBits & ~increasingBit; }
    bool pooled() const { return (mBits & pooledBit) != 0; }
    void setPooled() { mBits |= pooledBit; }

private:
    static constexpr std::uintptr_t increasingBit = 1;
    static constexpr std::uintptr_t pooledBit = 2;
    static constexpr std::uintptr_t markBits = increasingBit | pooledBit;

    // Increasing unless told otherwise, like a reference made from nothing.
    std::uintptr_t mBits = increasingBit;
};

// A point of the path of a reference, by its index there (the path is the reference's own).
struct JointPathRefPoint {
    int mIdx = -1;
    bool operator==(const JointPathRefPoint& other) const = default;
};

// A lexicographically monotone piece of an added path between two joints. It holds no geometry
// of its own: its polyline is the start joint, the path points from startHandle up to (not
// including) endHandle, stepping with wrap-around on a closed path, and the end joint.
//
// A graph holds a reference for every piece between crossings, so the fields are kept small: both
// handles name points of one path, which is held once with the marks (see JointPathRefSource).
template <typename T>
struct JointPathRef {
    using Vec2 = glm::vec<2, T>;

private:
    // The path the handles name is not owned; whoever added it keeps it alive and unchanged for as
    // long as the graph holds the reference.
    JointPathRefSource<T> mSource;

public:
    JointPathRefPoint startHandle;
    JointPathRefPoint endHandle;
    // The joints belong to the graph.
    Joint<T>* startJoint = nullptr;
    // A reference cut while it waited to be entered (marked pathRefContinuedFlag) is at no joint
    // any more and is never entered: in place of its end joint it names the piece that carries on
    // after it (see continuing()), until its graph frees it.
    union {
        Joint<T>* endJoint = nullptr;
        JointPathRef* mContinuing;
    };
    AABBox2T<T> bbox;
    // The faces on both sides, made by a traversal and owned through this reference: freeFaces()
    // deletes them, and a face clears these pointers when it goes.
    PathRefPoly<T>* leftPoly = nullptr;
    PathRefPoly<T>* rightPoly = nullptr;
    // Coverage on the right minus coverage on the left.
    int weight = 0;
    std::uint32_t flags = 0;

    // startJoint comes strictly before endJoint in point order.
    bool increasing() const { return mSource.increasing(); }
    void setIncreasing(bool increasing) { mSource.setIncreasing(increasing); }
    // The piece that carries on after a reference marked pathRefContinuedFlag; setting it gives up
    // the end joint.
    JointPathRef* continuing() const { return mContinuing; }
    void setContinuing(JointPathRef* piece) { mContinuing = piece; }
    // Made in the pool of the graph that holds it (a reference made with new is not).
    bool pooled() const { return mSource.pooled(); }
    void setPooled() { mSource.setPooled(); }

    // The handles as handles of the path.
    CircSegmentHandle<T> handleAtStart() const { return CircSegmentHandle<T>(path(), startHandle.mIdx); }
    CircSegmentHandle<T> handleAtEnd() const { return CircSegmentHandle<T>(path(), endHandle.mIdx); }
    // Both handles name points of one path.
    void setHandles(const CircSegmentHandle<T>& start, const CircSegmentHandle<T>& end)
    {
        mSource.setPath(start.path);
        startHandle.mIdx = start.mIdx;
        endHandle.mIdx = end.mIdx;
    }

    // ---- Polyline --------------------------------------------------------------------------

    // Number of interior points.
    int interiorCount() const;
    // Path index of interior point k (0 to interiorCount() - 1).
    int interiorIndex(int k) const;
    // Point k of the polyline: 0 is the start joint, interiorCount() + 1 the end joint.
    Vec2 polylinePoint(int k) const { return polylinePoint(k, interiorCount()); }
    // The same with interiorCount() at hand, for loops that ask for many points.
    Vec2 polylinePoint(int k, int interior) const;
    int polylineSize() const { return interiorCount() + 2; }
    // The handle of the path point that polyline point k (1 to interiorCount() + 1) stands for; the
    // end joint stands for endHandle.
    CircSegmentHandle<T> polylineHandle(int k) const { return polylineHandle(k, interiorCount()); }
    CircSegmentHandle<T> polylineHandle(int k, int interior) const
    {
        return k > interior ? handleAtEnd() : CircSegmentHandle<T>(path(), interiorIndex(k - 1));
    }
    // Polyline position of handle h (1 to interiorCount() + 1), the nearest end when h is not one
    // of this reference's handles.
    int polylineIndexOf(const SegmentHandle<T>& h) const;
    // The first point away from the joint (one of the two ends): the direction in which the
    // reference leaves it. Points that coincide with the joint (a repeated point) are passed over:
    // taken as a direction, the joint's own position would sort like "straight up" and be merged
    // with a reference that really leaves upwards.
    Vec2 directionAt(const Joint<T>* joint) const;

    // ---- Queries ---------------------------------------------------------------------------

    bool isStart(const Joint<T>* joint) const;
    bool isEnd(const Joint<T>* joint) const;
    // The joint at the other end from `joint`.
    Joint<T>* otherJoint(const Joint<T>* joint) const { return joint == startJoint ? endJoint : startJoint; }
    // The smaller and the larger joint in point order.
    Joint<T>* smallerJoint() const { return increasing() ? startJoint : endJoint; }
    Joint<T>* largerJoint() const { return increasing() ? endJoint : startJoint; }
    Path2D<T>* path() const { return mSource.path(); }
    // Area swept from o along the polyline, positive when it turns clockwise around o.
    T getAreaFromOrigin(const Vec2& o) const;
    void recalcBoundingBox();
    // The reference passes below or through p (for a downward ray from p).
    bool isOver(const Vec2& p) const;
    // Deletes both faces.
    void freeFaces();
};

// Whether direction point a comes before direction point b around a joint at j: counter-clockwise
// by angle, starting with straight down (the order of JointPathRefComparer). Equal directions are
// equivalent.
template <typename T>
bool directionBefore(const glm::vec<2, T>& j, const glm::vec<2, T>& pa, const glm::vec<2, T>& pb);

// Orders the references at one joint counter-clockwise by the direction in which they leave it,
// starting with straight down. References leaving in exactly the same direction are equivalent.
template <typename T>
class JointPathRefComparer {
public:
    explicit JointPathRefComparer(const Joint<T>* joint = nullptr) : mJoint(joint) {}
    bool operator()(const JointPathRef<T>* a, const JointPathRef<T>* b) const;

private:
    // The joint whose set this comparer orders; the joint owns the set.
    const Joint<T>* mJoint;
};

// The references at a joint, kept sorted by the joint's order: the operations of an ordered set
// in one small array (a joint holds few references, and up to four need no heap). Next to each
// reference it keeps the direction in which it leaves the joint, which is fixed while the
// reference is at the joint, so that searching compares stored points. Inserting or erasing
// moves the later elements and invalidates iterators past that place.
//
// The set is the first member of its joint and finds the joint's position there (a graph holds a
// joint for every crossing, so the joint holds no pointer back).
template <typename T>
class JointRefSet {
public:
    using Vec2 = glm::vec<2, T>;
    using value_type = JointPathRef<T>*;
    using iterator = value_type*;
    using const_iterator = value_type const*;

    // The joint owns the set, as its first member.
    explicit JointRefSet(const Joint<T>*) {}
    JointRefSet(const JointRefSet&) = delete;
    JointRefSet& operator=(const JointRefSet&) = delete;
    ~JointRefSet();

    // Adds ref unless one equivalent to it (leaving in the same direction) is here already.
    std::pair<iterator, bool> insert(value_type ref);
    // The element equivalent to ref, or end().
    iterator find(value_type ref) { return begin() + findIndex(ref); }
    const_iterator find(value_type ref) const { return begin() + findIndex(ref); }
    std::size_t count(value_type ref) const { return findIndex(ref) != mSize ? 1 : 0; }
    // Where ref goes in the order: its direction at the joint, its place, and whether one
    // equivalent to it is at that place already.
    struct Place {
        std::size_t at;
        Vec2 direction;
        bool taken;
    };
    Place locate(const JointPathRef<T>* ref) const;
    // Inserts ref at a free place that locate found, the set unchanged since.
    void insertAt(const Place& place, value_type ref);
    // The place of ref itself (by identity), or size().
    std::size_t indexOf(const JointPathRef<T>* ref) const
    {
        const value_type* items = begin();
        std::size_t i = 0;
        while (i < mSize && items[i] != ref)
            ++i;
        return i;
    }
    iterator erase(const_iterator at);
    // The direction in which the reference at place i leaves the joint (as locate gives it).
    const Vec2& directionOf(std::size_t i) const { return directions()[i]; }

    iterator begin() { return onHeap() ? mStore.heap.items : mStore.local.items; }
    iterator end() { return begin() + mSize; }
    const_iterator begin() const { return onHeap() ? mStore.heap.items : mStore.local.items; }
    const_iterator end() const { return begin() + mSize; }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

private:
    static constexpr std::uint32_t inlineCapacity = 4;

    bool onHeap() const { return mCapacity != inlineCapacity; }
    const Vec2* directions() const { return onHeap() ? mStore.heap.directions : mStore.local.directions; }
    Vec2* directions() { return onHeap() ? mStore.heap.directions : mStore.local.directions; }
    // The position of the joint that holds the set.
    const Vec2& jointPos() const;
    // The first place whose direction does not come before dir.
    std::size_t lowerBound(const Vec2& dir) const;
    std::size_t findIndex(value_type ref) const;

    // Frees the heap arrays, once the inline ones were outgrown.
    void releaseHeap();

    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = inlineCapacity;
    // The inline arrays, or heap arrays owned by the set once those are full.
    union Store {
        struct {
            value_type items[inlineCapacity];
            Vec2 directions[inlineCapacity];
        } local;
        struct {
            value_type* items;
            Vec2* directions;
        } heap;
        Store() : local{} {}
    } mStore;
};

// A point of the joint graph where references start or end, at an exact position.
template <typename T>
class Joint {
public:
    using Vec2 = glm::vec<2, T>;
    using Ref = JointPathRef<T>;
    // Not owned: the graph owns the references.
    using RefSet = JointRefSet<T>;

    explicit Joint(const Vec2& p) : pathRefs(this), pos(p) {}
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint() = default;

    // First, so that the set finds the position (see JointRefSet).
    RefSet pathRefs;
    const Vec2 pos;

    RefSet& container() { return pathRefs; }
    const RefSet& container() const { return pathRefs; }
    auto begin() { return pathRefs.begin(); }
    auto end() { return pathRefs.end(); }
    auto begin() const { return pathRefs.begin(); }
    auto end() const { return pathRefs.end(); }
    std::size_t size() const { return pathRefs.size(); }
    bool empty() const { return pathRefs.empty(); }

    // Adds the reference; false (logged) when one leaving in the same direction is already here.
    bool insert(Ref* ref);
    // Removes the reference by identity; logged when it is not here.
    void erase(Ref* ref);
    // The reference after `ref` counter-clockwise, wrapping from the last to the first.
    Ref* nextTo(const Ref* ref) const;
};

// ---- Inline accessors of the hot paths ----------------------------------------------------------
// The polyline accessors are asked in the loops of cutting and entering references, and kept
// inline there.

template <typename T>
[[gnu::always_inline]] inline int JointPathRef<T>::interiorCount() const
{
    const Path2D<T>* p = path();
    if (!p || startHandle.mIdx == endHandle.mIdx)
        return 0;
    int d = endHandle.mIdx - startHandle.mIdx;
    if (d < 0 && p->closed())
        d += static_cast<int>(p->size());
    return d < 0 ? 0 : d;
}

template <typename T>
[[gnu::always_inline]] inline int JointPathRef<T>::interiorIndex(int k) const
{
    const int i = startHandle.mIdx + k;
    const Path2D<T>* p = path();
    const int n = static_cast<int>(p->size());
    return i >= n && p->closed() ? i - n : i;
}

template <typename T>
[[gnu::always_inline]] inline typename JointPathRef<T>::Vec2 JointPathRef<T>::polylinePoint(int k, int interior) const
{
    if (k <= 0)
        return startJoint->pos;
    if (k > interior)
        return endJoint->pos;
    return path()->pos(interiorIndex(k - 1));
}

template <typename T>
[[gnu::always_inline]] inline typename JointPathRef<T>::Vec2
JointPathRef<T>::directionAt(const Joint<T>* joint) const
{
    const int m = interiorCount();
    if (joint == startJoint) {
        for (int k = 1; k <= m; ++k) {
            const Vec2 p = polylinePoint(k);
            if (p != joint->pos)
                return p;
        }
        return endJoint->pos;
    }
    for (int k = m; k >= 1; --k) {
        const Vec2 p = polylinePoint(k);
        if (p != joint->pos)
            return p;
    }
    return startJoint->pos;
}

template <typename T>
inline bool directionBefore(const glm::vec<2, T>& j, const glm::vec<2, T>& pa, const glm::vec<2, T>& pb)
{
    if (pa.x < j.x && pb.x > j.x)
        return false;
    if (pa.x > j.x && pb.x < j.x)
        return true;
    if (pb.x == j.x) {
        if (pb.y < j.y)
            return false;
        if (pa.x != j.x)
            return pa.x > j.x;
        return pa.y < j.y;
    }
    if (pa.x == j.x)
        return pa.y < j.y ? true : pb.x < j.x;
    // Both on the same side of the vertical through the joint.
    if (pa.y == j.y && pb.y == j.y)
        return false;
    if (pa.y < j.y && pb.y > j.y)
        return pa.x > j.x;
    if (pa.y > j.y && pb.y < j.y)
        return pa.x < j.x;
    return exact_orient2(j, pa, pb) > 0;
}

template <typename T>
inline const glm::vec<2, T>& JointRefSet<T>::jointPos() const
{
    static_assert(std::is_standard_layout_v<Joint<T>>);
    // The set is the first member of a standard-layout joint, so the two share an address.
    return reinterpret_cast<const Joint<T>*>(this)->pos;
}

template <typename T>
inline typename JointRefSet<T>::Place JointRefSet<T>::locate(const JointPathRef<T>* ref) const
{
    const Joint<T>* joint = reinterpret_cast<const Joint<T>*>(this);
    const Vec2 dir = ref->directionAt(joint);
    const std::size_t at = lowerBound(dir);
    return {at, dir, at != mSize && !directionBefore(joint->pos, dir, directions()[at])};
}

template <typename T>
inline std::size_t JointRefSet<T>::lowerBound(const Vec2& dir) const
{
    const Vec2 j = jointPos();
    const Vec2* dirs = directions();
    std::size_t lo = 0;
    std::size_t count = mSize;
    while (count > 0) {
        const std::size_t half = count / 2;
        if (directionBefore(j, dirs[lo + half], dir)) {
            lo += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return lo;
}

template <typename T>
inline std::size_t JointRefSet<T>::findIndex(value_type ref) const
{
    // A direction equals itself under the order, so ref itself is found where it is here.
    const Joint<T>* joint = reinterpret_cast<const Joint<T>*>(this);
    const Vec2 dir = ref->directionAt(joint);
    const std::size_t at = lowerBound(dir);
    return at != mSize && !directionBefore(joint->pos, dir, directions()[at]) ? at : mSize;
}


extern template float exact_orient2<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);
extern template struct JointPathRef<float>;
extern template class JointPathRefComparer<float>;
extern template class JointRefSet<float>;
extern template class Joint<float>;

} // namespace tarn::slicer
