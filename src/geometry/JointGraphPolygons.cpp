/*
 * Builds joint graphs from paths and polygon trees, removes polygon trees from them, and collapses
 * joints that lie close together. The constructors all end in add; the list versions first copy
 * their pointers into an array and delegate. add and subtract handle a polygon's own outline
 * before recursing into its children. mergeCloseJoints works on the graph as it stands and relies
 * on joints being sorted by x.
 */
#include <mutex>
#include <vector>

#include "core/Assert.h"
#include "geometry/JointGraph.h"
#include "geometry/Polygon2D.h"

namespace tarn::slicer {

template <typename T>
JointGraph<T>::JointGraph(const Polygon2D<T>* polygon)
{
    add(polygon);
}

template <typename T>
JointGraph<T>::JointGraph(const Paths& paths)
{
    for (Path2D<T>* path : paths)
        add(*path, 1);
}

template <typename T>
JointGraph<T>::JointGraph(const DynamicArray<Polygon2D<T>*>& polygons)
{
    for (const Polygon2D<T>* polygon : polygons)
        add(polygon);
}

template <typename T>
JointGraph<T>::JointGraph(const LinkedList<Path2D<T>*>& paths) : JointGraph(Paths(paths.begin(), paths.end()))
{
}

template <typename T>
JointGraph<T>::JointGraph(const LinkedList<Polygon2D<T>*>& polygons)
    : JointGraph(DynamicArray<Polygon2D<T>*>(polygons.begin(), polygons.end()))
{
}

template <typename T>
void JointGraph<T>::add(const Polygon2D<T>* polygon)
{
    {
        // Held only while this polygon's outline is used and released before the children are
        // visited, so the recursion never holds a parent's and a child's mutex together.
        std::lock_guard lock(polygon->polyMutex);
        JointGraph scratch;
        add(polygon->outlineGraph(scratch));
    }
    for (const Polygon2D<T>* child : polygon->children)
        add(child);
}

template <typename T>
void JointGraph<T>::subtract(const Polygon2D<T>* polygon)
{
    JointGraph scratch;
    subtract(polygon->outlineGraph(scratch));
    for (const Polygon2D<T>* child : polygon->children)
        subtract(child);
}

template <typename T>
void JointGraph<T>::mergeCloseJoints(T distance)
{
    if (joints.size() < 2)
        return;
    const T limit = distance * distance;
    std::vector<Ref*> snapshot;
    std::vector<Ref*> queued;
    for (auto a = joints.begin(); a != joints.end(); ++a) {
        JointT* target = a->second;
        auto b = std::next(a);
        // The sorted keys let the scan stop at the first joint more than distance to the right.
        // target never moves, so closeness does not chain: with distance 2 and joints at x = 0,
        // 1.5 and 3 on one line, 1.5 joins 0 but 3 stays.
        while (b != joints.end() && b->first.x - target->pos.x <= distance) {
            const Vec2 d = b->first - target->pos;
            if (!(d.x * d.x + d.y * d.y < limit)) {
                ++b;
                continue;
            }
            JointT* merged = b->second;
            // The loop erases refs from merged->pathRefs, so it has to run over a copy.
            snapshot.assign(merged->pathRefs.begin(), merged->pathRefs.end());
            for (Ref* ref : snapshot) {
                const bool starts = ref->startJoint == merged;
                if (!starts && ref->endJoint != merged)
                    reportAssertion("false", "This pathRef is not connected to the provided joint");
                JointT* far = starts ? ref->endJoint : ref->startJoint;
                // A ref between the two joints would become a loop on target, so it is destroyed
                // without a replacement.
                if (far != target) {
                    Ref* copy = copyRef(*ref, starts ? target : ref->startJoint, starts ? ref->endJoint : target,
                                        ref->weight);
                    copy->recalcBoundingBox();
                    queued.push_back(copy);
                }
                merged->erase(ref);
                if (far != merged)
                    far->erase(ref);
                destroyRef(ref);
            }
            // The copies are entered only once every old ref of merged has been detached and
            // destroyed.
            for (Ref* copy : queued)
                enterRef(copy, nullptr);
            queued.clear();
            destroyJoint(merged);
            b = joints.erase(b);
        }
    }
}

template JointGraph<float>::JointGraph(const Polygon2D<float>*);
template JointGraph<float>::JointGraph(const Paths&);
template JointGraph<float>::JointGraph(const DynamicArray<Polygon2D<float>*>&);
template JointGraph<float>::JointGraph(const LinkedList<Path2D<float>*>&);
template JointGraph<float>::JointGraph(const LinkedList<Polygon2D<float>*>&);
template void JointGraph<float>::add(const Polygon2D<float>*);
template void JointGraph<float>::subtract(const Polygon2D<float>*);
template void JointGraph<float>::mergeCloseJoints(float);

} // namespace tarn::slicer
