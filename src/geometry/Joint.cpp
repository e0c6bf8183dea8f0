#include "geometry/Joint.h"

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
int JointPathRef<T>::interiorCount() const
{
    const Path2D<T>* p = startHandle.path;
    if (!p || (startHandle.mIdx == endHandle.mIdx && p == endHandle.path))
        return 0;
    int d = endHandle.mIdx - startHandle.mIdx;
    if (d < 0 && p->closed())
        d += static_cast<int>(p->size());
    return d < 0 ? 0 : d;
}

template <typename T>
int JointPathRef<T>::interiorIndex(int k) const
{
    const int i = startHandle.mIdx + k;
    const int n = static_cast<int>(startHandle.path->size());
    return i >= n && startHandle.path->closed() ? i - n : i;
}

template <typename T>
typename JointPathRef<T>::Vec2 JointPathRef<T>::polylinePoint(int k) const
{
    if (k <= 0)
        return startJoint->pos;
    if (k > interiorCount())
        return endJoint->pos;
    return startHandle.path->pos(interiorIndex(k - 1));
}

template <typename T>
CircSegmentHandle<T> JointPathRef<T>::polylineHandle(int k) const
{
    if (k > interiorCount())
        return endHandle;
    return CircSegmentHandle<T>(startHandle.path, interiorIndex(k - 1));
}

template <typename T>
int JointPathRef<T>::polylineIndexOf(const SegmentHandle<T>& h) const
{
    const int m = interiorCount();
    const Path2D<T>* p = startHandle.path;
    if (!p)
        return m + 1;
    const int n = static_cast<int>(p->size());
    int d = h.mIdx - startHandle.mIdx;
    if (p->closed() && n > 0) {
        d = ((d % n) + n) % n;
        if (d > m)
            return n - d < d - m ? 1 : m + 1;
        return d + 1;
    }
    return d < 0 ? 1 : (d > m ? m + 1 : d + 1);
}

template <typename T>
typename JointPathRef<T>::Vec2 JointPathRef<T>::directionAt(const Joint<T>* joint) const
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
bool JointPathRef<T>::isStart(const Joint<T>* joint) const
{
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
        sum += T(-0.5) * (p.x * (q.y - o.y) + q.x * (o.y - p.y) + o.x * (p.y - q.y));
        p = q;
    }
    return sum;
}

template <typename T>
void JointPathRef<T>::recalcBoundingBox()
{
    bbox.reset();
    bbox.extend(startJoint->pos);
    bbox.extend(endJoint->pos);
    const int m = interiorCount();
    for (int k = 0; k < m; ++k)
        bbox.extend(startHandle.path->pos(interiorIndex(k)));
}

template <typename T>
bool JointPathRef<T>::isOver(const Vec2& p) const
{
    const Vec2& l = smallerJoint()->pos;
    const Vec2& r = largerJoint()->pos;
    if (p.x < l.x || p.x >= r.x)
        return false;
    if (bbox.min.y > p.y)
        return false;
    if (p.y > bbox.max.y)
        return true;
    // The points run in point order from the smaller end, so their x never decreases: find the
    // last one whose x is not greater than p.x; the next one lies to the right of p.
    const int last = interiorCount() + 1;
    const auto lexPoint = [&](int t) { return polylinePoint(increasing ? t : last - t); };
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
    delete leftPoly;
    delete rightPoly;
}

// ---- Order of references at a joint --------------------------------------------------------------

template <typename T>
bool JointPathRefComparer<T>::operator()(const JointPathRef<T>* a, const JointPathRef<T>* b) const
{
    if (a == b)
        return false;
    const glm::vec<2, T> j = mJoint->pos;
    const glm::vec<2, T> pa = a->directionAt(mJoint);
    const glm::vec<2, T> pb = b->directionAt(mJoint);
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
    if (pathRefs.size() == 2) {
        auto first = pathRefs.begin();
        return *first == ref ? *std::next(first) : *first;
    }
    auto found = pathRefs.find(const_cast<Ref*>(ref));
    if (!TARN_ASSERT_TEXT(found != pathRefs.end() && *found == ref,
                          "found != pathRefs.end() && *found == act", "This joint does not contain the pathRef"))
        return *pathRefs.begin();
    ++found;
    return found == pathRefs.end() ? *pathRefs.begin() : *found;
}

template <typename T>
typename Joint<T>::Ref* Joint<T>::equivalent(Ref* ref) const
{
    auto found = pathRefs.find(ref);
    return found == pathRefs.end() ? nullptr : *found;
}

template float exact_orient2<float>(const glm::vec2&, const glm::vec2&, const glm::vec2&);
template struct JointPathRef<float>;
template class JointPathRefComparer<float>;
template class Joint<float>;

} // namespace tarn::slicer
