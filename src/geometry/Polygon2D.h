#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>

#include <glm/vec2.hpp>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "core/SmallMutex.h"
#include "geometry/AABBox2.h"
#include "geometry/JointGraph.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

// The region type of the slicer: one outline plus the polygons nested in it. An outer contour
// (isContour, clockwise, positive area) holds its holes (counter-clockwise), a hole its islands,
// and so on; a root with an empty contour groups top-level polygons.
//
// Ownership: a polygon owns its children (deleted through the virtual destructor, cloned on
// copy); `parent` is the polygon whose children hold this one and keeps it alive.
//
// Threads: the joint graph of the outline is built on first use under graphMutex and then only
// read, so containment tests and boxes may run from several tasks at once. Whole-polygon readers
// hold polyMutex; when both are taken, polyMutex comes first. Construction, copying, clear(), the
// traversals and edits of the contour need exclusive use. Whoever edits `contour` in place empties
// `graph` (graph.clear()) so that the next query rebuilds it.
template <typename T>
class Polygon2D : public IterableContainer<Polygon2D<T>, true, true> {
public:
    using Vec2 = glm::vec<2, T>;
    using Children = DynamicArray<Polygon2D*>;

    bool isContour = false;
    Path2D<T> contour;
    // Owned.
    Children children;
    // Not owned; null for a root.
    Polygon2D* parent = nullptr;
    // The joint graph of `contour` alone (weight 1), made when first needed; never copied. Its
    // references point into `contour`.
    mutable std::unique_ptr<JointGraph<T>> graph;
    mutable SmallMutex polyMutex;
    mutable SmallMutex graphMutex;

    Polygon2D() = default;
    // isContour from the sign of the path's area.
    explicit Polygon2D(const Path2D<T>& path);
    explicit Polygon2D(Path2D<T>&& path);
    Polygon2D(const Polygon2D& other);
    // Keeps only the contour properties named by props; the graph is built at once.
    Polygon2D(const Polygon2D& other, const PathPropType& props);
    Polygon2D(Polygon2D&& other) noexcept;
    // Exchanges contour and children with the source, which is then only fit for destruction.
    Polygon2D& operator=(Polygon2D&& other) noexcept;
    Polygon2D& operator=(const Polygon2D&) = delete;
    virtual ~Polygon2D();

    virtual Polygon2D* clone() const;
    virtual Polygon2D* clone(const PathPropType& props) const;
    // Deletes every child; the contour and the graph stay.
    virtual void clear();

    Children& container() { return children; }
    const Children& container() const { return children; }

    // Takes ownership of child, removing it from its former parent first.
    void attach(Polygon2D* child);
    // The graph of the outline, built on first use and kept for the containment tests.
    const JointGraph<T>& outlineGraph() const;
    // Whether the polygon keeps a graph of its outline (a containment test made one).
    bool hasOutlineGraph() const
    {
        std::lock_guard lock(graphMutex);
        return graph != nullptr && !graph->empty();
    }
    // Empties the kept outline graphs of this polygon and of every polygon nested in it; the next
    // containment test builds its graph again. No query may be running on the tree.
    void releaseOutlineGraphs();
    // The kept graph of the outline when a containment test built one; otherwise scratch, built
    // now and left to the caller: boxes and booleans, which read a graph once, keep nothing on
    // the polygon.
    const JointGraph<T>& outlineGraph(JointGraph<T>& scratch) const;

    AABBox2T<T> BoundingBox() const;
    T perimeter() const;
    bool contains(const Vec2& p, bool outlineOnly) const;
    // The deepest polygon, along the first matching branch, whose outline contains p; null when
    // this non-root polygon's own outline does not.
    Polygon2D* findContainingPolygon(const Vec2& p, bool flag) const;
    // A new polygon (the caller owns it) of copies of the outline and of the direct children's
    // outlines.
    Polygon2D* convertIsland() const;

    // Pre-order, depth first; f may replace the children of the polygon it is given.
    void forAllPoly(std::function<void(Polygon2D&)> f);
    // The same over a tree of a derived type; a node of another type throws std::bad_cast.
    template <typename P>
    void forAllPolyAs(const std::function<void(P&)>& f)
    {
        if (!f)
            throw std::bad_function_call();
        f(dynamic_cast<P&>(*this));
        for (Polygon2D* child : children)
            child->forAllPolyAs<P>(f);
    }
    void forAllContours(std::function<void(Path2D<T>&)> f);
    // Every contour of the tree gets the lane-changer property with empty caches.
    void resetLaneChangerInformation();
};

extern template class Polygon2D<float>;

} // namespace tarn::slicer
