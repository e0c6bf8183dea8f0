#include "geometry/JointGraph.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "geometry/InlineBuffer.h"
#include "geometry/PathRefPoly.h"
#include "geometry/Predicates.h"

namespace tarn::slicer {

namespace {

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
    , mPools(std::move(other.mPools))
    , mFacesKnown(other.mFacesKnown)
    , mUnpooledRefs(other.mUnpooledRefs)
{
    other.joints.clear();
    other.bbox.reset();
    other.mFacesKnown = FacesKnown::None;
    other.mUnpooledRefs = false;
}

template <typename T>
JointGraph<T>& JointGraph<T>::operator=(const JointGraph& other)
{
    if (this != &other) {
        JointGraph copy(other);
        std::swap(joints, copy.joints);
        std::swap(bbox, copy.bbox);
        std::swap(mPools, copy.mPools);
        std::swap(mFacesKnown, copy.mFacesKnown);
        std::swap(mUnpooledRefs, copy.mUnpooledRefs);
    }
    return *this;
}

template <typename T>
JointGraph<T>& JointGraph<T>::operator=(JointGraph&& other) noexcept
{
    std::swap(joints, other.joints);
    std::swap(bbox, other.bbox);
    std::swap(mPools, other.mPools);
    std::swap(mFacesKnown, other.mFacesKnown);
    std::swap(mUnpooledRefs, other.mUnpooledRefs);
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
    // The pools go as a whole, so a pooled reference or joint is not handed back block by block:
    // a reference only loses its faces (it has nothing else to free), a joint its heap storage,
    // in one walk over the joints (each reference at its start joint, as forEachRef takes them;
    // neither a reference nor its faces read its joints). A reference made with new is deleted
    // after the walk, which still reads it at its other joint.
    static_assert(std::is_trivially_destructible_v<Ref>);
    std::vector<Ref*> unpooled;
    forEachRefAhead(
        [&](JointT*, Ref* ref) {
            ref->freeFaces();
            if (!ref->pooled())
                unpooled.push_back(ref);
        },
        [](JointT* joint) { joint->~JointT(); });
    for (Ref* ref : unpooled)
        delete ref;
    joints.clear();
    bbox.reset();
    mPools.reset();
    mFacesKnown = FacesKnown::None;
    mUnpooledRefs = false;
    mWideStarts.clear();
}

template <typename T>
typename JointGraph<T>::Pools& JointGraph<T>::pools()
{
    if (!mPools)
        mPools = std::make_unique<Pools>();
    return *mPools;
}

template <typename T>
typename JointGraph<T>::Ref* JointGraph<T>::newRef()
{
    auto* ref = new (pools().refs.allocate()) Ref;
    ref->setPooled();
    return ref;
}

template <typename T>
typename JointGraph<T>::Ref* JointGraph<T>::newRef(const Ref& proto)
{
    auto* ref = new (pools().refs.allocate()) Ref(proto);
    ref->setPooled();
    return ref;
}

template <typename T>
typename JointGraph<T>::Ref* JointGraph<T>::copyRef(const Ref& ref, JointT* from, JointT* to, int weight)
{
    Ref* copy = newRef(ref);
    copy->startJoint = from;
    copy->endJoint = to;
    copy->setIncreasing(pointBefore(from->pos, to->pos));
    copy->leftPoly = nullptr;
    copy->rightPoly = nullptr;
    copy->weight = weight;
    copy->flags &= ~pathRefContinuedFlag;
    return copy;
}

template <typename T>
void JointGraph<T>::destroyRef(Ref* ref)
{
    ref->freeFaces();
    if (ref->pooled()) {
        ref->~Ref();
        mPools->refs.deallocate(ref);
    } else {
        delete ref;
    }
}

template <typename T>
void JointGraph<T>::destroyJoint(JointT* joint)
{
    joint->~JointT();
    mPools->joints.deallocate(joint);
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
            destroyJoint(it->second);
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
        it->second = new (pools().joints.allocate()) JointT(pos);
    return it->second;
}

template <typename T>
typename JointGraph<T>::Ref* JointGraph<T>::makeRef(const CircSegmentHandle<T>& start, const CircSegmentHandle<T>& end,
                                                    JointT* from, JointT* to, int weight, std::uint32_t flags,
                                                    bool measured)
{
    Ref* ref = newRef();
    ref->setHandles(start, end);
    ref->startJoint = from;
    ref->endJoint = to;
    ref->setIncreasing(pointBefore(from->pos, to->pos));
    ref->weight = weight;
    ref->flags = flags;
    if (measured)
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
        // A run of points that all coincide with the joint carries nothing: a reference from a
        // joint to itself would have no direction to be sorted by, and its joint could not hold it.
        if (endJoint != startJoint) {
            Ref* ref = makeRef(CircSegmentHandle<T>(&path, next(s)), CircSegmentHandle<T>(&path, e), startJoint, endJoint,
                               weight, 0);
            const std::size_t before = result.size();
            enterRef(ref, &result);
            for (std::size_t i = before; i < result.size(); ++i)
                bbox.extend(result[i]->bbox);
        }
        s = e;
        startJoint = endJoint;
        increasing = !increasing;
    } while (s != stop);
    releaseCarriers(result);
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
            enterRef(copyRef(*ref, from, findOrCreate(ref->endJoint->pos), sign * ref->weight), nullptr);
        }
    }
    bbox.extend(other.bbox);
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
    Refs result;
    if (!ref->pooled())
        mUnpooledRefs = true;
    enterRef(ref, &result);
    releaseCarriers(result);
    return result;
}

template <typename T>
void JointGraph<T>::releaseCarriers(const Refs& carried)
{
    for (Ref* ref : carried)
        ref->flags &= ~pathRefCarriedFlag;
}

template <typename T>
void JointGraph<T>::enterRef(Ref* ref, Refs* carried)
{
    // Merging a shared stretch enters the leftover pieces again; they are handled here, depth
    // first in the order a recursive entry would take, without growing the call stack.
    struct Pending {
        Ref* ref;
        bool collect; // what carries this piece goes into the result
    };
    std::size_t count = 0;
    // A collected reference is marked until the caller releases the list, so that one cut while
    // the list is being filled (a path running back over itself) is replaced there by its pieces.
    const auto collect = [&](Ref* r) {
        ++count;
        if (carried) {
            r->flags |= pathRefCarriedFlag;
            carried->push_back(r);
        }
    };
    const auto collectPiece = [&](bool collectRef, const Ref* piece) {
        return collectRef || (carried && (piece->flags & pathRefCarriedFlag));
    };
    InlineBuffer<Pending, 16> stack;
    stack.push_back({ref, true});
    while (!stack.empty()) {
        const Pending item = stack.back();
        stack.pop_back();
        Ref* p = item.ref;
        // The places of p at both joints, found once for the test and the insertion.
        const auto atStartPlace = p->startJoint->pathRefs.locate(p);
        Ref* atStart = atStartPlace.taken ? p->startJoint->pathRefs.begin()[atStartPlace.at] : nullptr;
        typename JointT::RefSet::Place atEndPlace{};
        Ref* atEnd = nullptr;
        if (!atStart) {
            atEndPlace = p->endJoint->pathRefs.locate(p);
            atEnd = atEndPlace.taken ? p->endJoint->pathRefs.begin()[atEndPlace.at] : nullptr;
        }

        const auto placed = [&]() {
            mEnteredWidest =
                std::max(mEnteredWidest, static_cast<double>(p->bbox.max.x) - static_cast<double>(p->bbox.min.x));
        };
        const auto enterAlone = [&]() {
            if (p->startJoint->insert(p)) {
                if (p->endJoint->insert(p)) {
                    placed();
                    if (item.collect)
                        collect(p);
                    return;
                }
                p->startJoint->erase(p);
            }
            reportAssertion("succ", "pathRef insertion unsuccessful, no concurrent paths");
            destroyRef(p);
        };
        if (!atStart && !atEnd) {
            if (p->startJoint == p->endJoint) {
                enterAlone();
            } else {
                p->startJoint->pathRefs.insertAt(atStartPlace, p);
                p->endJoint->pathRefs.insertAt(atEndPlace, p);
                placed();
                if (item.collect)
                    collect(p);
            }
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
        Ref* piecesO[maxPieces];
        Ref* piecesP[maxPieces];
        const std::size_t countO = splitInto(other, co.segmentHandle(), split, piecesO);
        const std::size_t countP = splitInto(p, cp.segmentHandle(), split, piecesP);
        if (countO != 0) {
            other->startJoint->erase(other);
            other->endJoint->erase(other);
            if (carried && (other->flags & pathRefCarriedFlag)) {
                // Its pieces, marked as it was, take its place in the list.
                auto& list = carried->container();
                list.erase(std::remove(list.begin(), list.end(), other), list.end());
            }
        }
        Ref* commonO = countO == 0 ? other : (co.forward ? piecesO[0] : piecesO[countO - 1]);
        Ref* commonP = countP == 0 ? p : (cp.forward ? piecesP[0] : piecesP[countP - 1]);
        commonO->weight += opposite ? -commonP->weight : commonP->weight;
        if ((commonO->flags ^ commonP->flags) & pathRefClipFlag)
            ++mClipOutlineMerges;
        // A merged piece stays a clip piece only when both were: a piece that also carries an
        // outline must stay in later sweeps, or what crosses it there is never cut. The other
        // marks of both are kept.
        const std::uint32_t clip = commonO->flags & commonP->flags & pathRefClipFlag;
        commonO->flags = ((commonO->flags | commonP->flags) & ~pathRefClipFlag) | clip
            | (opposite ? pathRefOppositeFlag : 0);

        // The leftovers go on the stack last to first, so that they are entered in this order:
        // the common piece of `other`, the other pieces of `other`, the other pieces of p.
        if (countO == 0 && item.collect)
            collect(other);
        destroyRef(commonP);
        if (countO != 0)
            destroyRef(other);
        if (countP != 0)
            destroyRef(p);
        for (std::size_t i = countP; i-- > 0;)
            if (piecesP[i] != commonP)
                stack.push_back({piecesP[i], item.collect});
        for (std::size_t i = countO; i-- > 0;)
            if (piecesO[i] != commonO)
                stack.push_back({piecesO[i], collectPiece(false, piecesO[i])});
        if (countO != 0)
            stack.push_back({commonO, collectPiece(item.collect, commonO)});
    }
    TARN_ASSERT_TEXT(count != 0, "!ret.empty()", "There is no pathref recoded after inserting it, which is nonsense");
}

template <typename T>
typename JointGraph<T>::Refs JointGraph<T>::splitPathRef(Ref* ref, const CircSegmentHandle<T>& h, JointT* n)
{
    Ref* pieces[maxPieces];
    const std::size_t count = splitInto(ref, h, n, pieces);
    // The caller owns the pieces and deletes them: copies made with new.
    Refs result;
    for (std::size_t i = 0; i < count; ++i) {
        result.push_back(new Ref(*pieces[i]));
        destroyRef(pieces[i]);
    }
    return result;
}

template <typename T>
std::size_t JointGraph<T>::splitInto(Ref* ref, const CircSegmentHandle<T>& h, JointT* n, Ref* (&pieces)[maxPieces],
                                     bool measured)
{
    std::size_t count = 0;
    if (n == ref->startJoint || n == ref->endJoint)
        return count;
    const int interior = ref->interiorCount();
    const int last = interior + 1;
    const int kh = ref->polylineIndexOf(h);
    const auto point = [ref, interior](int k) { return ref->polylinePoint(k, interior); };
    const auto handle = [ref, interior](int k) { return ref->polylineHandle(k, interior); };
    const Vec2 np = n->pos;
    const int kAfter = point(kh) == np ? kh + 1 : kh;
    const int kBefore = point(kh - 1) == np ? kh - 1 : kh;
    const Vec2 before = point(kBefore - 1);
    const Vec2 after = point(kAfter);
    const int w = ref->weight;
    const std::uint32_t f = ref->flags;

    // A computed joint that rounding put behind the neighbouring point gets a joint at that point
    // and a single segment to it, so that every piece stays monotone.
    if (kBefore != 1 && pointBefore(before, np) != ref->increasing() && before != ref->startJoint->pos && before != np) {
        JointT* m = findOrCreate(before);
        pieces[count++] = makeRef(ref->handleAtStart(), handle(kBefore - 1), ref->startJoint, m, w, f, measured);
        pieces[count++] = makeRef(handle(kBefore), handle(kBefore), m, n, w, f, measured);
    } else {
        pieces[count++] = makeRef(ref->handleAtStart(), handle(kBefore), ref->startJoint, n, w, f, measured);
    }
    if (kAfter != last && pointBefore(np, after) != ref->increasing() && after != ref->endJoint->pos && after != np) {
        JointT* m2 = findOrCreate(after);
        pieces[count++] = makeRef(handle(kAfter), handle(kAfter), n, m2, w, f, measured);
        pieces[count++] = makeRef(handle(kAfter + 1), ref->handleAtEnd(), m2, ref->endJoint, w, f, measured);
    } else {
        pieces[count++] = makeRef(handle(kAfter), ref->handleAtEnd(), n, ref->endJoint, w, f, measured);
    }
    return count;
}

template class JointGraph<float>;

} // namespace tarn::slicer
