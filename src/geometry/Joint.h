#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Container.h"
#include "geometry/AABBox2.h"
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

// A lexicographically monotone piece of an added path between two joints. It holds no geometry
// of its own: its polyline is the start joint, the path points from startHandle up to (not
// including) endHandle, stepping with wrap-around on a closed path, and the end joint.
template <typename T>
struct JointPathRef {
    using Vec2 = glm::vec<2, T>;

    // The path these handles name is not owned; whoever added it keeps it alive and unchanged for
    // as long as the graph holds the reference.
    CircSegmentHandle<T> startHandle;
    CircSegmentHandle<T> endHandle;
    // The joints belong to the graph.
    Joint<T>* startJoint = nullptr;
    Joint<T>* endJoint = nullptr;
    // startJoint comes strictly before endJoint in point order.
    bool increasing = true;
    AABBox2T<T> bbox;
    // The faces on both sides, made by a traversal and owned through this reference: freeFaces()
    // deletes them, and a face clears these pointers when it goes.
    PathRefPoly<T>* leftPoly = nullptr;
    PathRefPoly<T>* rightPoly = nullptr;
    // Coverage on the right minus coverage on the left.
    int weight = 0;
    std::uint32_t flags = 0;
    // Within one self-intersection pass: the piece that carries on after this reference was cut.
    JointPathRef* continuation = nullptr;

    // ---- Polyline --------------------------------------------------------------------------

    // Number of interior points.
    int interiorCount() const;
    // Path index of interior point k (0 to interiorCount() - 1).
    int interiorIndex(int k) const;
    // Point k of the polyline: 0 is the start joint, interiorCount() + 1 the end joint.
    Vec2 polylinePoint(int k) const;
    int polylineSize() const { return interiorCount() + 2; }
    // The handle of the path point that polyline point k (1 to interiorCount() + 1) stands for; the
    // end joint stands for endHandle.
    CircSegmentHandle<T> polylineHandle(int k) const;
    // Polyline position of handle h (1 to interiorCount() + 1), the nearest end when h is not one
    // of this reference's handles.
    int polylineIndexOf(const SegmentHandle<T>& h) const;
    // The first point away from the joint (one of the two ends): the direction in which the
    // reference leaves it. Points that coincide with the joint are passed over.
    Vec2 directionAt(const Joint<T>* joint) const;

    // ---- Queries ---------------------------------------------------------------------------

    bool isStart(const Joint<T>* joint) const;
    bool isEnd(const Joint<T>* joint) const;
    // The joint at the other end from `joint`.
    Joint<T>* otherJoint(const Joint<T>* joint) const { return joint == startJoint ? endJoint : startJoint; }
    // The smaller and the larger joint in point order.
    Joint<T>* smallerJoint() const { return increasing ? startJoint : endJoint; }
    Joint<T>* largerJoint() const { return increasing ? endJoint : startJoint; }
    Path2D<T>* path() const { return startHandle.path; }
    // Area swept from o along the polyline, positive when it turns clockwise around o.
    T getAreaFromOrigin(const Vec2& o) const;
    void recalcBoundingBox();
    // The reference passes below or through p (for a downward ray from p).
    bool isOver(const Vec2& p) const;
    // Deletes both faces.
    void freeFaces();
};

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

// The references at a joint, kept sorted by the joint's order in one small array (a joint holds
// few references): the operations of an ordered set, without a node per reference. Inserting or
// erasing moves the later elements and invalidates iterators past that place.
template <typename T>
class JointRefSet {
public:
    using value_type = JointPathRef<T>*;
    using Items = std::vector<value_type>;
    using iterator = typename Items::iterator;
    using const_iterator = typename Items::const_iterator;

    explicit JointRefSet(JointPathRefComparer<T> less) : mLess(less) {}

    // Adds ref unless one equivalent to it (leaving in the same direction) is here already.
    std::pair<iterator, bool> insert(value_type ref)
    {
        const auto at = std::lower_bound(mItems.begin(), mItems.end(), ref, mLess);
        if (at != mItems.end() && !mLess(ref, *at))
            return {at, false};
        return {mItems.insert(at, ref), true};
    }
    // The element equivalent to ref, or end().
    iterator find(value_type ref)
    {
        const auto at = std::lower_bound(mItems.begin(), mItems.end(), ref, mLess);
        return at != mItems.end() && !mLess(ref, *at) ? at : mItems.end();
    }
    const_iterator find(value_type ref) const
    {
        const auto at = std::lower_bound(mItems.begin(), mItems.end(), ref, mLess);
        return at != mItems.end() && !mLess(ref, *at) ? at : mItems.end();
    }
    std::size_t count(value_type ref) const { return find(ref) != mItems.end() ? 1 : 0; }
    iterator erase(const_iterator at) { return mItems.erase(at); }

    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    std::size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }

private:
    JointPathRefComparer<T> mLess;
    Items mItems;
};

// A point of the joint graph where references start or end, at an exact position.
template <typename T>
class Joint : public IterableContainer<Joint<T>, true, true> {
public:
    using Vec2 = glm::vec<2, T>;
    using Ref = JointPathRef<T>;
    // Not owned: the graph owns the references.
    using RefSet = JointRefSet<T>;

    explicit Joint(const Vec2& p) : pos(p), pathRefs(JointPathRefComparer<T>(this)) {}
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint() override = default;

    const Vec2 pos;
    RefSet pathRefs;

    RefSet& container() { return pathRefs; }
    const RefSet& container() const { return pathRefs; }

    // Adds the reference; false (logged) when one leaving in the same direction is already here.
    bool insert(Ref* ref);
    // Removes the reference by identity; logged when it is not here.
    void erase(Ref* ref);
    // The reference after `ref` counter-clockwise, wrapping from the last to the first.
    Ref* nextTo(const Ref* ref) const;
    // The reference leaving in the same direction as `ref`, or null.
    Ref* equivalent(Ref* ref) const;
};

extern template float exact_orient2<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);
extern template struct JointPathRef<float>;
extern template class JointPathRefComparer<float>;
extern template class Joint<float>;

} // namespace tarn::slicer
