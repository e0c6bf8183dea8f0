#include <cmath>
#include <cstddef>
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
// the start joint; `bound` guards against a broken rotation order.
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
    TARN_ASSERT(joint == start, "Face walk of the joint graph did not come back to its start");
    return PathRefPoly<T>::make(refs.data(), refs.size(), start);
}

} // namespace

template <typename T>
PathRefPoly<T>* JointGraph<T>::traverse(JointT* joint, Ref* ref) const
{
    std::vector<Ref*> scratch;
    return facesWalk(joint, ref, 2 * getPathRefs().size() + 2, scratch);
}

template <typename T>
PathRefPolyIsland<T> JointGraph<T>::toPathRefPolys() const
{
    using Poly = PathRefPoly<T>;
    using Island = PathRefPolyIsland<T>;
    Island root;
    root.addFace(nullptr);
    std::size_t refCount = 0;
    forEachRef([&](JointT*, Ref*) { ++refCount; });
    const std::size_t bound = 2 * refCount + 2;
    // The cycle of each walk, before it is copied into its face.
    std::vector<Ref*> walked;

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
            for (Ref* r : cycle->pathRefs) {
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
                continue;
            }
            // The first cycle of a new component: its outer cycle, placed in the deepest face that
            // contains it.
            auto* fresh = new Island(cycle);
            cycle->outerCycle = 1;
            cycle->insideness = 0;
            cycle->island = fresh;
            const glm::vec<2, T> q = cycle->pathRefs[0]->smallerJoint()->pos;
            Poly* face = nullptr;
            root.for_each_poly([&](Poly& k) {
                if (!k.containsByParity(q))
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
}

template <typename T>
Polygon2D<T> JointGraph<T>::toPolygons(int insideness, bool flag) const
{
    using Island = PathRefPolyIsland<T>;
    const Island islands = toPathRefPolys();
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
    cleanPathRefPolys(islands);
    return result;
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
template Polygon2D<float> JointGraph<float>::toOuterPolygons() const;
template Polygon2D<float> JointGraph<float>::toInnerPolygons() const;
template Polygon2D<float> JointGraph<float>::toEveryPolygons() const;
template void JointGraph<float>::add(const PathRefPoly<float>*);

} // namespace tarn::slicer
