#include "geometry/JointGraph.h"

#include <utility>
#include <vector>

#include "core/Assert.h"
#include "geometry/PathRefPoly.h"
#include "geometry/Predicates.h"

namespace tarn::slicer {

namespace {

// The smallest box holding both; an empty box adds nothing.
template <typename T>
void jointGraphUniteBox(AABBox2T<T>& box, const AABBox2T<T>& other)
{
    box.min = glm::min(box.min, other.min);
    box.max = glm::max(box.max, other.max);
}

// Walks a reference's polyline away from one of its joints, for the merging of coincident
// stretches: forward from the start joint or backward from the end joint.
template <typename T>
struct JointGraphCursor {
    JointPathRef<T>* ref;
    bool forward;
    int k;
    int last;

    JointGraphCursor(JointPathRef<T>* r, const Joint<T>* from) : ref(r), forward(r->startJoint == from)
    {
        last = r->interiorCount() + 1;
        k = forward ? 1 : last - 1;
        // Points that coincide with the joint do not give a direction.
        while (!arrived() && point() == from->pos)
            advance();
    }
    bool arrived() const { return forward ? k >= last : k <= 0; }
    glm::vec<2, T> point() const { return ref->polylinePoint(k); }
    void advance() { k += forward ? 1 : -1; }
    // The handle that ends the path segment the cursor stands on.
    CircSegmentHandle<T> segmentHandle() const { return ref->polylineHandle(forward ? k : k + 1); }
};

} // namespace

// ---- Construction and ownership --------------------------------------------------------------------

template <typename T>
JointGraph<T>::JointGraph(Path2D<T>& path)
{
    add(path, 1);
}

template <typename T>
JointGraph<T>::JointGraph(const JointGraph& other) : IterableContainer<JointGraph<T>, true, true>(), bbox(other.bbox)
{
    add(other);
}

template <typename T>
JointGraph<T>::JointGraph(JointGraph&& other) noexcept
    : IterableContainer<JointGraph<T>, true, true>()
    , joints(std::move(other.joints))
    , bbox(other.bbox)
{
    other.joints.clear();
    other.bbox.reset();
}

template <typename T>
JointGraph<T>& JointGraph<T>::operator=(const JointGraph& other)
{
    if (this != &other) {
        JointGraph copy(other);
        std::swap(joints, copy.joints);
        std::swap(bbox, copy.bbox);
    }
    return *this;
}

template <typename T>
JointGraph<T>& JointGraph<T>::operator=(JointGraph&& other) noexcept
{
    std::swap(joints, other.joints);
    std::swap(bbox, other.bbox);
    return *this;
}

template <typename T>
JointGraph<T>::~JointGraph()
{
    clear();
}

template <typename T>
void JointGraph<T>::clear()
{
    std::vector<Ref*> refs;
    forEachRef([&](JointT*, Ref* ref) { refs.push_back(ref); });
    for (Ref* ref : refs)
        destroyRef(ref);
    for (auto& entry : joints)
        delete entry.second;
    joints.clear();
    bbox.reset();
}

template <typename T>
void JointGraph<T>::destroyRef(Ref* ref)
{
    ref->freeFaces();
    delete ref;
}

template <typename T>
void JointGraph<T>::eraseRef(Ref* ref)
{
    ref->startJoint->erase(ref);
    ref->endJoint->erase(ref);
    destroyRef(ref);
}

template <typename T>
void JointGraph<T>::removeEmptyJoints()
{
    for (auto it = joints.begin(); it != joints.end();) {
        if (it->second->pathRefs.empty()) {
            delete it->second;
            it = joints.erase(it);
        } else {
            ++it;
        }
    }
}

template <typename T>
typename JointGraph<T>::JointT* JointGraph<T>::find(const Vec2& pos) const
{
    const auto it = joints.find(pos);
    return it == joints.end() ? nullptr : it->second;
}

template <typename T>
typename JointGraph<T>::JointT* JointGraph<T>::findOrCreate(const Vec2& pos)
{
    auto [it, inserted] = joints.try_emplace(pos, nullptr);
    if (inserted)
        it->second = new JointT(pos);
    return it->second;
}

template <typename T>
typename JointGraph<T>::Ref* JointGraph<T>::makeRef(const CircSegmentHandle<T>& start, const CircSegmentHandle<T>& end,
                                                    JointT* from, JointT* to, int weight, std::uint32_t flags) const
{
    auto* ref = new Ref;
    ref->startHandle = start;
    ref->endHandle = end;
    ref->startJoint = from;
    ref->endJoint = to;
    ref->increasing = pointBefore(from->pos, to->pos);
    ref->weight = weight;
    ref->flags = flags;
    ref->recalcBoundingBox();
    return ref;
}

// ---- Adding paths and graphs -----------------------------------------------------------------------

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::add(Path2D<T>& path, int weight)
{
    Refs result;
    if (!path.isValid())
        return result;
    const int n = static_cast<int>(path.size());
    const bool closed = path.closed();
    if (closed && (path.leftIdx() < 0 || path.leftIdx() >= n))
        path.checkAllSegment();
    const int first = closed ? path.leftIdx() : 0;
    const int stop = closed ? first : n - 1;
    const auto next = [&](int i) { return closed ? (i + 1) % n : i + 1; };
    const auto at = [&](int i) -> const Vec2& { return path.pos(i); };

    int s = first;
    bool increasing = !pointBefore(at(next(s)), at(s));
    JointT* startJoint = findOrCreate(at(s));
    do {
        int e = next(s);
        TARN_ASSERT_TEXT(increasing ? !pointBefore(at(e), at(s)) : pointBefore(at(e), at(s)),
                         "increasing ? act.pos() <= next.pos() : act.pos() > next.pos()", "Not alternating monotoneness");
        while (e != stop && (increasing ? !pointBefore(at(next(e)), at(e)) : pointBefore(at(next(e)), at(e))))
            e = next(e);
        JointT* endJoint = findOrCreate(at(e));
        // A run of points that all coincide with the joint carries nothing.
        if (endJoint != startJoint) {
            Ref* ref = makeRef(CircSegmentHandle<T>(&path, next(s)), CircSegmentHandle<T>(&path, e), startJoint, endJoint,
                               weight, 0);
            for (Ref* carried : insertPathRef(ref)) {
                result.push_back(carried);
                jointGraphUniteBox(bbox, carried->bbox);
            }
        }
        s = e;
        startJoint = endJoint;
        increasing = !increasing;
    } while (s != stop);
    return result;
}

template <typename T>
void JointGraph<T>::addGraph(const JointGraph& other, int sign)
{
    if (&other == this) {
        const JointGraph copy(other);
        addGraph(copy, sign);
        return;
    }
    for (const auto& [pos, joint] : other.joints) {
        JointT* from = findOrCreate(pos);
        for (Ref* ref : joint->pathRefs) {
            if (ref->startJoint != joint) {
                if (ref->endJoint != joint)
                    reportAssertion("false", "This pathRef is not connected to the provided joint");
                continue;
            }
            JointT* to = findOrCreate(ref->endJoint->pos);
            auto* copy = new Ref;
            copy->startHandle = ref->startHandle;
            copy->endHandle = ref->endHandle;
            copy->startJoint = from;
            copy->endJoint = to;
            copy->increasing = pointBefore(from->pos, to->pos);
            copy->bbox = ref->bbox;
            copy->weight = sign * ref->weight;
            copy->flags = ref->flags;
            insertPathRef(copy);
        }
    }
    jointGraphUniteBox(bbox, other.bbox);
}

template <typename T>
void JointGraph<T>::add(const JointGraph& other)
{
    addGraph(other, 1);
}

template <typename T>
void JointGraph<T>::subtract(const JointGraph& other)
{
    addGraph(other, -1);
}

// ---- Entering a reference ---------------------------------------------------------------------------

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::insertPathRef(Ref* ref)
{
    // Merging a shared stretch enters the leftover pieces again; they are handled here, depth
    // first in the order a recursive entry would take, without growing the call stack.
    struct Pending {
        Ref* ref;
        bool collect; // what carries this piece goes into the result
    };
    Refs result;
    std::vector<Pending> stack{{ref, true}};
    std::vector<Pending> children;
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        Ref* p = item.ref;
        Ref* atStart = p->startJoint->equivalent(p);
        Ref* atEnd = atStart ? nullptr : p->endJoint->equivalent(p);

        const auto enterAlone = [&]() {
            if (p->startJoint->insert(p)) {
                if (p->endJoint->insert(p)) {
                    if (item.collect)
                        result.push_back(p);
                    return;
                }
                p->startJoint->erase(p);
            }
            reportAssertion("succ", "pathRef insertion unsuccessful, no concurrent paths");
            destroyRef(p);
        };
        if (!atStart && !atEnd) {
            enterAlone();
            continue;
        }

        JointT* joint = atStart ? p->startJoint : p->endJoint;
        Ref* other = atStart ? atStart : atEnd;
        JointGraphCursor<T> co(other, joint);
        JointGraphCursor<T> cp(p, joint);
        const bool opposite = co.forward != cp.forward;

        // Walk both away from the joint while they run along each other; c is the last point the
        // two have in common.
        Vec2 c = joint->pos;
        bool firstComparison = true;
        for (;;) {
            const Vec2 a = co.point();
            const Vec2 b = cp.point();
            if (a == b) {
                c = a;
                if (co.arrived() || cp.arrived())
                    break;
                co.advance();
                cp.advance();
                firstComparison = false;
                continue;
            }
            if (!firstComparison && (orient2d(c, a, b) != 0 || pointBefore(c, a) != pointBefore(c, b)))
                break;
            const bool up = pointBefore(c, b);
            const bool nearerA = up ? pointBefore(a, b) : !pointBefore(a, b);
            c = nearerA ? a : b;
            if (co.arrived() || cp.arrived())
                break;
            (nearerA ? co : cp).advance();
            firstComparison = false;
        }

        JointT* split = findOrCreate(c);
        if (split == joint) {
            enterAlone();
            continue;
        }
        Refs piecesO = splitPathRef(other, co.segmentHandle(), split);
        Refs piecesP = splitPathRef(p, cp.segmentHandle(), split);
        if (!piecesO.empty()) {
            other->startJoint->erase(other);
            other->endJoint->erase(other);
        }
        Ref* commonO = piecesO.empty() ? other : (co.forward ? piecesO.front() : piecesO.back());
        Ref* commonP = piecesP.empty() ? p : (cp.forward ? piecesP.front() : piecesP.back());
        commonO->weight += opposite ? -commonP->weight : commonP->weight;
        // A merged piece stays a clip piece only when both were.
        const std::uint32_t clip = commonO->flags & commonP->flags & pathRefClipFlag;
        commonO->flags = ((commonO->flags | commonP->flags) & ~pathRefClipFlag) | clip
            | (opposite ? pathRefOppositeFlag : 0);

        children.clear();
        if (piecesO.empty()) {
            if (item.collect)
                result.push_back(other);
        } else {
            children.push_back({commonO, item.collect});
        }
        destroyRef(commonP);
        if (!piecesO.empty())
            destroyRef(other);
        if (!piecesP.empty())
            destroyRef(p);
        for (Ref* piece : piecesO)
            if (piece != commonO)
                children.push_back({piece, false});
        for (Ref* piece : piecesP)
            if (piece != commonP)
                children.push_back({piece, item.collect});
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    TARN_ASSERT_TEXT(!result.empty(), "!ret.empty()", "There is no pathref recoded after inserting it, which is nonsense");
    return result;
}

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::splitPathRef(Ref* ref, const CircSegmentHandle<T>& h, JointT* n)
{
    Refs pieces;
    if (n == ref->startJoint || n == ref->endJoint)
        return pieces;
    const int last = ref->interiorCount() + 1;
    const int kh = ref->polylineIndexOf(h);
    const Vec2 np = n->pos;
    const int kAfter = ref->polylinePoint(kh) == np ? kh + 1 : kh;
    const int kBefore = ref->polylinePoint(kh - 1) == np ? kh - 1 : kh;
    const Vec2 before = ref->polylinePoint(kBefore - 1);
    const Vec2 after = ref->polylinePoint(kAfter);
    const int w = ref->weight;
    const std::uint32_t f = ref->flags;

    // A computed joint that rounding put behind the neighbouring point gets a joint at that point
    // and a single segment to it, so that every piece stays monotone.
    if (kBefore != 1 && pointBefore(before, np) != ref->increasing && before != ref->startJoint->pos && before != np) {
        JointT* m = findOrCreate(before);
        pieces.push_back(makeRef(ref->startHandle, ref->polylineHandle(kBefore - 1), ref->startJoint, m, w, f));
        pieces.push_back(makeRef(ref->polylineHandle(kBefore), ref->polylineHandle(kBefore), m, n, w, f));
    } else {
        pieces.push_back(makeRef(ref->startHandle, ref->polylineHandle(kBefore), ref->startJoint, n, w, f));
    }
    if (kAfter != last && pointBefore(np, after) != ref->increasing && after != ref->endJoint->pos && after != np) {
        JointT* m2 = findOrCreate(after);
        pieces.push_back(makeRef(ref->polylineHandle(kAfter), ref->polylineHandle(kAfter), n, m2, w, f));
        pieces.push_back(makeRef(ref->polylineHandle(kAfter + 1), ref->endHandle, m2, ref->endJoint, w, f));
    } else {
        pieces.push_back(makeRef(ref->polylineHandle(kAfter), ref->endHandle, n, ref->endJoint, w, f));
    }
    return pieces;
}

template class JointGraph<float>;

} // namespace tarn::slicer
