#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Assert.h"
#include "geometry/JointGraph.h"
#include "geometry/PathRefPoly.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

namespace {

// Faces whose contour is at most this large (125 * 2^-20) are dropped.
constexpr double facesMinArea = 0.00011920928955078125;

// Joint::nextTo for the walk, in line: the reference after `ref` counter-clockwise at the joint.
template <typename T>
JointPathRef<T>* facesNextTo(const Joint<T>* joint, const JointPathRef<T>* ref)
{
    const JointRefSet<T>& refs = joint->pathRefs;
    const std::size_t n = refs.size();
    JointPathRef<T>* const* items = refs.begin();
    if (n == 2)
        return items[0] == ref ? items[1] : items[0];
    const std::size_t at = refs.indexOf(ref);
    if (n == 0 || at == n)
        return joint->nextTo(ref);
    return at + 1 == n ? items[0] : items[at + 1];
}

// Walks the face on the right of `first` leaving `start`: at every joint the next reference
// counter-clockwise after the one arrived by, stepping over clip pieces (weight 0). Stops back at
// the start joint; `bound` guards against a broken rotation order (the face tells whether the walk
// came back). `refs` is scratch for the cycle before it is copied into its face.
template <typename T>
PathRefPoly<T>* facesWalk(Joint<T>* start, JointPathRef<T>* first, std::size_t bound,
                          std::vector<JointPathRef<T>*>& refs)
{
    refs.clear();
    Joint<T>* joint = start;
    JointPathRef<T>* ref = first;
    std::size_t steps = 0;
    do {
        refs.push_back(ref);
        joint = ref->otherJoint(joint);
        JointPathRef<T>* next = facesNextTo(joint, ref);
        for (std::size_t guard = joint->pathRefs.size(); next && next->weight == 0 && guard > 0; --guard)
            next = facesNextTo(joint, next);
        ref = next;
    } while (joint != start && ref && ++steps < bound);
    const bool closed = joint == start;
    TARN_ASSERT(closed, "Face walk of the joint graph did not come back to its start");
    return PathRefPoly<T>::make(refs.data(), refs.size(), start, closed);
}

} // namespace

// Named (not anonymous) so that the search of toPathRefPolys may hold them.
namespace facesDetail {

// PathRefPoly::containsByParity for a large face asked about many points: the references of the
// face in buckets over the x range of its box, each reference in every bucket its x range
// overlaps, side by side with the part of its box that the parity test passes over references
// by. A reference that can be over a point has the point's x in its range, so it is in the
// point's bucket; the parity does not depend on the order in which the references are taken.
template <typename T>
class FacesParityIndex {
public:
    using Ref = JointPathRef<T>;

    // The face with its box.
    FacesParityIndex(const PathRefPoly<T>& face, const AABBox2T<T>& box)
        : mLow(box.min.x)
        , mWidth(box.max.x - box.min.x)
        , mBuckets(mWidth > 0 ? std::clamp<std::size_t>(face.size() / 8, 1, 4096) : 1)
    {
        mBegin.assign(mBuckets + 1, 0);
        for (const Ref* ref : face)
            for (std::size_t b = bucketOf(ref->bbox.min.x), last = bucketOf(ref->bbox.max.x); b <= last; ++b)
                ++mBegin[b + 1];
        for (std::size_t b = 0; b < mBuckets; ++b)
            mBegin[b + 1] += mBegin[b];
        mEntries.resize(mBegin[mBuckets]);
        std::vector<std::size_t> fill(mBegin.begin(), mBegin.end() - 1);
        for (const Ref* ref : face)
            for (std::size_t b = bucketOf(ref->bbox.min.x), last = bucketOf(ref->bbox.max.x); b <= last; ++b)
                mEntries[fill[b]++] = {ref->bbox.min.x, ref->bbox.max.x, ref->bbox.min.y, ref};
    }

    // containsByParity(q) for a point inside the face's box (as that tests it first).
    bool contains(const glm::vec<2, T>& q) const
    {
        const std::size_t b = bucketOf(q.x);
        bool parity = false;
        for (std::size_t i = mBegin[b]; i < mBegin[b + 1]; ++i) {
            const Entry& e = mEntries[i];
            if (q.x < e.minX || q.x > e.maxX || e.minY > q.y)
                continue;
            if (e.ref->isOver(q))
                parity = !parity;
        }
        return parity;
    }

private:
    struct Entry {
        T minX;
        T maxX;
        T minY;
        const Ref* ref;
    };
    // Monotone in x, so that a range of x covers the buckets from that of its low end to that of
    // its high end.
    std::size_t bucketOf(T x) const
    {
        const T at = (x - mLow) / mWidth * static_cast<T>(mBuckets);
        if (!(at > 0))
            return 0;
        return std::min(mBuckets - 1, static_cast<std::size_t>(std::min(at, static_cast<T>(mBuckets))));
    }

    T mLow;
    T mWidth;
    std::size_t mBuckets;
    std::vector<std::size_t> mBegin;
    std::vector<Entry> mEntries;
};

// The inner faces of the islands made so far, for the search of the faces that contain the first
// point of a new island. A face whose box ends at or before a point's x does not contain it; the
// faces walked from the joints in point order mostly end soon after where they start, and those
// that end at or before the x of a point asked about are set aside, to be tested again only for a
// point further left. A closed cycle contains no point above its box (a downward ray from there
// crosses it an even number of times); the box of a cycle that did not close is taken as reaching
// up without end. The large faces are tested with a parity index.
//
// The faces are told as the islands gain them, in runs of faces of one island, and their boxes are
// made at the next search: most graphs are one island, searched for only before its first face.
template <typename T>
class FacesContainment {
public:
    using Poly = PathRefPoly<T>;
    using Island = PathRefPolyIsland<T>;
    using Vec2 = glm::vec<2, T>;

    // The island has just taken an inner face, its last one.
    void added(Island* island)
    {
        const auto at = static_cast<std::uint32_t>(island->container().size() - 1);
        if (!mRuns.empty() && mRuns.back().island == island && mRuns.back().end == at) {
            ++mRuns.back().end;
            return;
        }
        mRuns.push_back({island, at, at + 1});
    }

    // Every face added whose containsByParity(q) holds, in no particular order.
    void containing(const Vec2& q, std::vector<Poly*>& hits)
    {
        hits.clear();
        takeRuns();
        if (q.x < mSetAsideBelow)
            for (std::size_t i = 0; i < mSetAsideCount; ++i)
                test(mBoxes[i], q, hits);
        // A box set aside changes places with the first live one, which has been tested.
        for (std::size_t i = mSetAsideCount; i < mBoxes.size(); ++i) {
            if (mBoxes[i].maxX <= q.x) {
                std::swap(mBoxes[i], mBoxes[mSetAsideCount++]);
                continue;
            }
            test(mBoxes[i], q, hits);
        }
        mSetAsideBelow = std::max(mSetAsideBelow, q.x);
    }

private:
    // Faces with fewer references are tested as they are.
    static constexpr std::size_t indexedFrom = 64;

    // The faces island->container()[begin] up to (not including) [end].
    struct Run {
        Island* island;
        std::uint32_t begin;
        std::uint32_t end;
    };
    // The boxes of the faces told since the last search.
    void takeRuns()
    {
        for (const Run& run : mRuns) {
            const auto& entries = run.island->container();
            for (std::uint32_t k = run.begin; k < run.end; ++k) {
                Poly* face = entries[k].first;
                const AABBox2T<T> box = face->boundingBox();
                mBoxes.push_back({box.min.x, box.max.x, box.min.y,
                                  face->closed() ? box.max.y : std::numeric_limits<T>::infinity(), face});
            }
        }
        mRuns.clear();
    }

    struct Box {
        T minX;
        T maxX;
        T minY;
        T maxY;
        Poly* face;
    };
    void test(const Box& b, const Vec2& q, std::vector<Poly*>& hits)
    {
        if (q.x < b.minX || q.x >= b.maxX || q.y < b.minY || q.y > b.maxY)
            return;
        // Within the box and short of its right end, as containsByParity tests first.
        if (b.face->size() < indexedFrom) {
            if (b.face->containsByParityInBox(q))
                hits.push_back(b.face);
            return;
        }
        std::unique_ptr<FacesParityIndex<T>>& index = mIndexes[b.face];
        if (!index)
            index = std::make_unique<FacesParityIndex<T>>(*b.face, b.face->boundingBox());
        if (index->contains(q))
            hits.push_back(b.face);
    }

    // The parity indexes of the large faces, made when a point is first tested against one.
    std::unordered_map<const Poly*, std::unique_ptr<FacesParityIndex<T>>> mIndexes;
    // The boxes of the faces, those set aside first: every face set aside ends at or before
    // mSetAsideBelow.
    std::vector<Box> mBoxes;
    std::vector<Run> mRuns;
    std::size_t mSetAsideCount = 0;
    T mSetAsideBelow = std::numeric_limits<T>::lowest();
};

} // namespace facesDetail

template <typename T>
PathRefPoly<T>* JointGraph<T>::traverse(JointT* joint, Ref* ref) const
{
    std::vector<Ref*> scratch;
    mFacesKnown = FacesKnown::Unknown;
    return facesWalk(joint, ref, 2 * getPathRefs().size() + 2, scratch);
}

template <typename T>
PathRefPolyIsland<T> JointGraph<T>::toPathRefPolys() const
{
    using Poly = PathRefPoly<T>;
    using Island = PathRefPolyIsland<T>;
    Island root;
    root.addFace(nullptr);
    mFacesKnown = mFacesKnown == FacesKnown::None ? FacesKnown::OneTraversal : FacesKnown::Unknown;
    // Every reference is at its two joints: the sizes of the joints' sets add up to twice the
    // number of references, without a visit to each reference.
    std::size_t refSlots = 0;
    for (const auto& entry : joints)
        refSlots += entry.second->pathRefs.size();
    const std::size_t bound = refSlots + 2;
    // The cycle of each walk, as the walk left it (its face holds a copy).
    std::vector<Ref*> walked;
    facesDetail::FacesContainment<T> inner;
    std::vector<Poly*> hits;

    for (const auto& entry : joints) {
        JointT* joint = entry.second;
        for (Ref* ref : joint->pathRefs) {
            if (ref->weight == 0)
                continue;
            Poly* side = ref->isStart(joint) ? ref->rightPoly : ref->leftPoly;
            if (side)
                continue;
            Poly* cycle = facesWalk(joint, ref, bound, walked);
            // Insideness: every face walked before has its count, so a face next to one of them
            // takes that count, crossing the reference between them from left to right adding its
            // weight; the outer cycle of a new island takes the count of the face it lies in.
            Island* island = nullptr;
            for (Ref* r : walked) {
                const bool onRight = r->rightPoly == cycle;
                const Poly* beyond = onRight ? r->leftPoly : r->rightPoly;
                if (beyond && beyond != cycle && beyond->island) {
                    island = beyond->island;
                    cycle->insideness = onRight ? beyond->insideness + r->weight : beyond->insideness - r->weight;
                    break;
                }
            }
            if (island) {
                island->addFace(cycle);
                inner.added(island);
                continue;
            }
            // The first cycle of a new component: its outer cycle, placed in the deepest face that
            // contains it.
            auto* fresh = new Island(cycle);
            cycle->outerCycle = 1;
            cycle->insideness = 0;
            cycle->island = fresh;
            const glm::vec<2, T> q = walked[0]->smallerJoint()->pos;
            // The first face in the order of for_each_poly that contains q (nested islands come
            // before the face they lie in): the only one when one alone contains it.
            inner.containing(q, hits);
            Poly* face = hits.size() == 1 ? hits[0] : nullptr;
            if (hits.size() > 1)
                root.for_each_poly([&](Poly& k) {
                    if (std::find(hits.begin(), hits.end(), &k) == hits.end())
                        return false;
                    face = &k;
                    return true;
                });
            if (face) {
                fresh->containingFace = face;
                cycle->insideness = face->insideness;
                face->island->islandsOf(face).push_back(fresh);
            } else {
                root.islandsOf(nullptr).push_back(fresh);
            }
        }
    }
    return root;
}

template <typename T>
void JointGraph<T>::cleanPathRefPolys() const
{
    // A face clears its pointers from all its references when it goes, so each goes once.
    forEachRef([&](JointT*, Ref* ref) { ref->freeFaces(); });
    mFacesKnown = FacesKnown::None;
}

template <typename T>
void JointGraph<T>::cleanPathRefPolys(const PathRefPolyIsland<T>& islands) const
{
    // A face clears its pointers from its references when it goes.
    islands.for_each_island([](const PathRefPolyIsland<T>& island) {
        for (const auto& entry : island)
            delete entry.first;
        delete island.outer;
        return false;
    });
    if (mFacesKnown == FacesKnown::OneTraversal)
        mFacesKnown = FacesKnown::None;
}

namespace facesDetail {

// The polygon tree of the faces of the given insideness among the islands; the root's isContour
// is flag.
template <typename T>
Polygon2D<T> facesPolygons(const PathRefPolyIsland<T>& islands, int insideness, bool flag)
{
    using Island = PathRefPolyIsland<T>;
    Polygon2D<T> result;
    result.isContour = flag;

    // A contour that is valid and not a sliver becomes a child of parent; returns it, or null.
    const auto adopt = [](Path2D<T>&& contour, Polygon2D<T>* parent, bool needsOtherSide) -> Polygon2D<T>* {
        if (!contour.isValid())
            return nullptr;
        const double area = contour.area();
        if (!(std::abs(area) > facesMinArea) || (needsOtherSide && parent->isContour == (area > 0)))
            return nullptr;
        auto* polygon = new Polygon2D<T>(std::move(contour));
        parent->attach(polygon);
        return polygon;
    };
    const auto build = [&](const Island& island, Polygon2D<T>* parent, const auto& self) -> void {
        if (island.outer && island.outer->insideness == insideness)
            if (Polygon2D<T>* made = adopt(island.outer->toContour(!parent->isContour, true), parent, false))
                parent = made;
        for (const auto& [face, nested] : island) {
            if (!face || face->insideness != insideness) {
                for (const Island* inner : nested)
                    self(*inner, parent, self);
                continue;
            }
            if (Polygon2D<T>* made = adopt(face->toContour(parent->isContour, true), parent, true))
                for (const Island* inner : nested)
                    self(*inner, made, self);
        }
    };
    build(islands, &result, build);
    return result;
}

} // namespace facesDetail

template <typename T>
Polygon2D<T> JointGraph<T>::toPolygons(int insideness, bool flag) const
{
    const PathRefPolyIsland<T> islands = toPathRefPolys();
    Polygon2D<T> result = facesDetail::facesPolygons(islands, insideness, flag);
    cleanPathRefPolys(islands);
    return result;
}

template <typename T>
Polygon2D<T> JointGraph<T>::takePolygons(int insideness, bool flag)
{
    if (mUnpooledRefs || mFacesKnown != FacesKnown::None) {
        Polygon2D<T> result = toPolygons(insideness, flag);
        clear();
        return result;
    }
    const PathRefPolyIsland<T> islands = toPathRefPolys();
    Polygon2D<T> result = facesDetail::facesPolygons(islands, insideness, flag);
    // The islands hold every face; the references they name go next.
    islands.for_each_island([](const PathRefPolyIsland<T>& island) {
        for (const auto& entry : island)
            PathRefPoly<T>::discard(entry.first);
        PathRefPoly<T>::discard(island.outer);
        return false;
    });
    releasePooled();
    return result;
}

template <typename T>
void JointGraph<T>::releasePooled()
{
    // The references have nothing to free and go with the pool; a joint frees its heap storage.
    static_assert(std::is_trivially_destructible_v<Ref>);
    for (auto& entry : joints)
        entry.second->~JointT();
    joints.clear();
    bbox.reset();
    mPools.reset();
    mFacesKnown = FacesKnown::None;
}

template <typename T>
Polygon2D<T> JointGraph<T>::toOuterPolygons() const
{
    return toPolygons(0, false);
}

template <typename T>
Polygon2D<T> JointGraph<T>::toInnerPolygons() const
{
    return toPolygons(1, false);
}

template <typename T>
Polygon2D<T> JointGraph<T>::toEveryPolygons() const
{
    return toPolygons(0, false);
}

template <typename T>
void JointGraph<T>::add(const PathRefPoly<T>* cycle)
{
    if (cycle->pathRefs.size() == 0)
        return;
    const Ref* first = cycle->pathRefs[0];
    const JointT* source = first->rightPoly == cycle ? first->startJoint : first->endJoint;
    for (const Ref* ref : cycle->pathRefs) {
        // The copy keeps the reference's own direction; where the cycle runs against it, the
        // covered side is its left, hence the negative weight.
        const bool along = ref->startJoint == source;
        Ref* copy = copyRef(*ref, findOrCreate(ref->startJoint->pos), findOrCreate(ref->endJoint->pos), along ? 1 : -1);
        for (const Ref* carried : insertPathRef(copy))
            bbox.extend(carried->bbox);
        source = ref->otherJoint(source);
    }
}

template PathRefPoly<float>* JointGraph<float>::traverse(JointT*, Ref*) const;
template PathRefPolyIsland<float> JointGraph<float>::toPathRefPolys() const;
template void JointGraph<float>::cleanPathRefPolys() const;
template void JointGraph<float>::cleanPathRefPolys(const PathRefPolyIsland<float>&) const;
template Polygon2D<float> JointGraph<float>::toPolygons(int, bool) const;
template Polygon2D<float> JointGraph<float>::takePolygons(int, bool);
template void JointGraph<float>::releasePooled();
template Polygon2D<float> JointGraph<float>::toOuterPolygons() const;
template Polygon2D<float> JointGraph<float>::toInnerPolygons() const;
template Polygon2D<float> JointGraph<float>::toEveryPolygons() const;
template void JointGraph<float>::add(const PathRefPoly<float>*);

} // namespace tarn::slicer
