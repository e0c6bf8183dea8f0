#include <climits>
#include <cmath>
#include <vector>

#include "core/Assert.h"
#include "geometry/JointGraph.h"
#include "geometry/PathRefPoly.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

namespace {

// Faces whose contour is at most this large (125 * 2^-20) are dropped.
constexpr double facesMinArea = 0.00011920928955078125;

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
        JointPathRef<T>* next = joint->nextTo(ref);
        for (std::size_t guard = joint->pathRefs.size(); next && next->weight == 0 && guard > 0; --guard)
            next = joint->nextTo(next);
        ref = next;
    } while (joint != start && ref && ++steps < bound);
    TARN_ASSERT(joint == start, "Face walk of the joint graph did not come back to its start");
    return new PathRefPoly<T>(DynamicArray<JointPathRef<T>*>(refs.begin(), refs.end()), start);
}

template <typename T>
bool facesKnown(const PathRefPoly<T>* face)
{
    return face && face->insideness != INT_MAX;
}

// Gives a face the count `insideTimes` (its container's count added, for an island's outer cycle)
// and puts it on the work list, unless it has one already (which then must agree) or its
// container has none yet.
template <typename T>
void facesReach(PathRefPoly<T>* face, int insideTimes, std::vector<PathRefPoly<T>*>& work)
{
    if (facesKnown(face)) {
        if (!((face->isRoot() && insideTimes == 0) || insideTimes == face->insideness))
            reportAssertion("(isRoot() && insideness == 0) || insideTimes == insideness",
                            "Inconsistent insideness calculation");
        return;
    }
    if (face->container && face->container != face && !facesKnown(face->container))
        return;
    // The outer cycle of a top-level island is its own container and starts from nothing.
    face->insideness = insideTimes;
    if (face->container)
        face->insideness += face->container->insideness;
    work.push_back(face);
}

// The insideness of every face that the outer cycles reach: each outer cycle whose container has
// its count starts from that count, and each face with a count passes it on across its references
// (from a reference's left face to its right face adding its weight). Rounds repeat while they
// reach islands whose container got its count in the round before.
template <typename T>
void facesSpreadInsideness(const std::vector<PathRefPoly<T>*>& outers, std::vector<PathRefPoly<T>*>& work)
{
    for (bool progress = true; progress;) {
        progress = false;
        for (PathRefPoly<T>* outer : outers) {
            if (facesKnown(outer))
                continue;
            facesReach(outer, 0, work);
            while (!work.empty()) {
                progress = true;
                PathRefPoly<T>* face = work.back();
                work.pop_back();
                for (JointPathRef<T>* ref : face->pathRefs) {
                    if (ref->rightPoly != face && ref->leftPoly != face)
                        reportAssertion("pathRef->rightPoly == this || pathRef->leftPoly == this",
                                        "calcinsideness consistency error");
                    if (facesKnown(ref->leftPoly) && ref->rightPoly)
                        facesReach(ref->rightPoly, ref->leftPoly->insideness + ref->weight, work);
                    if (facesKnown(ref->rightPoly) && ref->leftPoly)
                        facesReach(ref->leftPoly, ref->rightPoly->insideness - ref->weight, work);
                }
            }
        }
    }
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
    // The outer cycles of the islands, in the order they were found, and the spread's work list.
    std::vector<Poly*> outers;
    std::vector<Poly*> spread;

    for (const auto& entry : joints) {
        JointT* joint = entry.second;
        for (Ref* ref : joint->pathRefs) {
            if (ref->weight == 0)
                continue;
            Poly* side = ref->isStart(joint) ? ref->rightPoly : ref->leftPoly;
            if (side)
                continue;
            Poly* cycle = facesWalk(joint, ref, bound, walked);
            Island* island = nullptr;
            for (Ref* r : cycle->pathRefs) {
                const Poly* beyond = r->rightPoly == cycle ? r->leftPoly : r->rightPoly;
                if (beyond && beyond != cycle && beyond->island) {
                    island = beyond->island;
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
            cycle->container = cycle;
            outers.push_back(cycle);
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
                cycle->container = face;
                face->island->islandsOf(face).push_back(fresh);
            } else {
                root.islandsOf(nullptr).push_back(fresh);
            }
        }
    }

    // Insideness: from the outer cycles inwards, crossing a reference from left to right adding
    // its weight; the faces next to a face whose count is set are visited from a work list, so
    // that no face waits for a later sweep of the references.
    facesSpreadInsideness(outers, spread);
    return root;
}

template <typename T>
void JointGraph<T>::cleanPathRefPolys() const
{
    // A face clears its pointers from all its references when it goes, so each goes once.
    forEachRef([&](JointT*, Ref* ref) { ref->freeFaces(); });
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
    cleanPathRefPolys();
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
template Polygon2D<float> JointGraph<float>::toPolygons(int, bool) const;
template Polygon2D<float> JointGraph<float>::toOuterPolygons() const;
template Polygon2D<float> JointGraph<float>::toInnerPolygons() const;
template Polygon2D<float> JointGraph<float>::toEveryPolygons() const;
template void JointGraph<float>::add(const PathRefPoly<float>*);

} // namespace tarn::slicer
