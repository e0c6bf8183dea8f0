/*
 * Implements a tree of nested outlines: copying and moving it, handing children from one owner to
 * another, and answering point, box and length queries by recursion. Point tests go through a
 * joint graph of each outline that is built lazily and guarded by a mutex, while the tree links
 * themselves are changed without a lock. Because that graph refers to the contour's own storage,
 * the move operations drop it instead of passing it on.
 */
#include "geometry/Polygon2D.h"

#include <algorithm>
#include <utility>

#include "core/Assert.h"

namespace tarn::slicer {

template <typename T>
Polygon2D<T>::Polygon2D(const Path2D<T>& path) : contour(path)
{
    // An outline of zero area counts as a hole, since the test is strict.
    isContour = contour.area() > 0.0;
}

template <typename T>
Polygon2D<T>::Polygon2D(Path2D<T>&& path) : contour(std::move(path))
{
    // The area is read from the member because the argument has already been moved from.
    isContour = contour.area() > 0.0;
}

template <typename T>
Polygon2D<T>::Polygon2D(const Polygon2D& other)
    : IterableContainer<Polygon2D<T>, true, true>()
    , isContour(other.isContour)
    , contour(other.contour)
{
    children.reserve(other.children.size());
    // clone is virtual, so a derived child can copy itself as its own type. The copy itself starts
    // as a root without a graph.
    for (const Polygon2D* child : other.children)
        attach(child->clone());
}

template <typename T>
Polygon2D<T>::Polygon2D(const Polygon2D& other, const PathPropType& props)
    : IterableContainer<Polygon2D<T>, true, true>()
    , isContour(other.isContour)
    , contour(other.contour, props)
{
    children.reserve(other.children.size());
    // Each child cloned by this class comes through this constructor too, so graphs are built down
    // the whole tree.
    for (const Polygon2D* child : other.children)
        attach(child->clone(props));
    graph = std::make_unique<JointGraph<T>>();
    graph->add(contour, 1);
}

template <typename T>
Polygon2D<T>::Polygon2D(Polygon2D&& other) noexcept
    : IterableContainer<Polygon2D<T>, true, true>()
    , isContour(other.isContour)
    , contour(std::move(other.contour))
    , children(std::move(other.children))
    , parent(other.parent)
{
    for (Polygon2D* child : children)
        child->parent = this;
    // The source's graph pointed into the contour it gave away.
    other.graph.reset();
}

template <typename T>
Polygon2D<T>& Polygon2D<T>::operator=(Polygon2D&& other) noexcept
{
    if (this == &other)
        return *this;
    isContour = other.isContour;
    std::swap(contour, other.contour);
    // Swapping leaves the former children with the source, whose destructor deletes them; both
    // child lists then need their parent pointers corrected.
    std::swap(children, other.children);
    for (Polygon2D* child : children)
        child->parent = this;
    for (Polygon2D* child : other.children)
        child->parent = &other;
    parent = other.parent;
    // Both graphs pointed into contours that have changed hands.
    graph.reset();
    other.graph.reset();
    return *this;
}

// Does not remove this polygon from its parent's children: a child deleted on its own must be
// taken out of that list first, or the parent deletes it again.
template <typename T>
Polygon2D<T>::~Polygon2D()
{
    for (Polygon2D* child : children)
        delete child;
}

template <typename T>
Polygon2D<T>* Polygon2D<T>::clone() const
{
    return new Polygon2D(*this);
}

template <typename T>
Polygon2D<T>* Polygon2D<T>::clone(const PathPropType& props) const
{
    return new Polygon2D(*this, props);
}

template <typename T>
void Polygon2D<T>::clear()
{
    for (Polygon2D* child : children)
        delete child;
    children.clear();
}

template <typename T>
void Polygon2D<T>::attach(Polygon2D* child)
{
    // Leaving the old list first keeps a child from having two owners. Attaching it again to the
    // same parent just moves it to the end.
    if (child->parent) {
        auto& siblings = child->parent->children.container();
        const auto it = std::find(siblings.begin(), siblings.end(), child);
        if (it != siblings.end())
            siblings.erase(it);
    }
    child->parent = this;
    children.push_back(child);
}

template <typename T>
const JointGraph<T>& Polygon2D<T>::outlineGraph() const
{
    std::lock_guard lock(graphMutex);
    if (graph == nullptr)
        graph = std::make_unique<JointGraph<T>>();
    // A graph emptied after a contour edit is refilled here, not only a missing one.
    if (graph->empty())
        graph->add(const_cast<Path2D<T>&>(contour), 1);
    return *graph;
}

template <typename T>
void Polygon2D<T>::releaseOutlineGraphs()
{
    {
        // The lock ends before the recursion, so no two graph mutexes are held at once.
        std::lock_guard lock(graphMutex);
        graph.reset();
    }
    for (Polygon2D* child : children)
        child->releaseOutlineGraphs();
}

template <typename T>
const JointGraph<T>& Polygon2D<T>::outlineGraph(JointGraph<T>& scratch) const
{
    {
        std::lock_guard lock(graphMutex);
        if (graph != nullptr && !graph->empty())
            return *graph;
    }
    // Scratch is touched only when no kept graph exists. It then refers to this contour, so it
    // must not be used after the contour changes or dies.
    scratch.clear();
    scratch.add(const_cast<Path2D<T>&>(contour), 1);
    return scratch;
}

template <typename T>
AABBox2T<T> Polygon2D<T>::BoundingBox() const
{
    // Children lie within their outline, so only a polygon with an empty contour has to merge
    // their boxes.
    if (!contour.empty())
        return contour.boundingBox();
    AABBox2T<T> box;
    for (const Polygon2D* child : children)
        box.extend(child->BoundingBox());
    return box;
}

template <typename T>
T Polygon2D<T>::perimeter() const
{
    T sum = contour.length();
    for (const Polygon2D* child : children)
        sum += child->perimeter();
    return sum;
}

// Without outlineOnly the result means "in material", so a hole answers true for points outside
// it. Take a 10 by 10 contour with a hole from 4 to 6: at (5,5) the hole returns false and so does
// the contour; at (1,1) the hole returns true, the loop finishes and the contour returns true.
template <typename T>
bool Polygon2D<T>::contains(const Vec2& p, bool outlineOnly) const
{
    if (parent || !contour.empty()) {
        // Beyond the outline's box the graph would say "outside" too: it is neither asked nor
        // built for such points.
        const AABBox2T<T>& box = contour.boundingBox();
        const bool beyond = p.x < box.min.x || p.x > box.max.x || p.y < box.min.y || p.y > box.max.y;
        const bool inside = !beyond && outlineGraph().contains(p);
        if (!inside)
            return !(isContour || outlineOnly);
        if (outlineOnly)
            return true;
    }
    for (const Polygon2D* child : children) {
        const bool inChild = child->contains(p, outlineOnly);
        if (!child->isContour && !inChild)
            return false;
        if (child->isContour && inChild)
            return true;
    }
    return isContour || outlineOnly;
}

template <typename T>
Polygon2D<T>* Polygon2D<T>::findContainingPolygon(const Vec2& p, bool) const
{
    // A root is not tested, so a search started there returns at least the root itself, even for a
    // point outside every child.
    if (parent && !contains(p, true))
        return nullptr;
    for (const Polygon2D* child : children)
        if (Polygon2D* found = child->findContainingPolygon(p, false))
            return found;
    return const_cast<Polygon2D*>(this);
}

template <typename T>
Polygon2D<T>* Polygon2D<T>::convertIsland() const
{
    TARN_ASSERT_TEXT(isContour, "this->isContour", "");
    auto* result = new Polygon2D(contour);
    // Only direct children are copied, without islands inside the holes, and each copy derives
    // isContour anew from its area.
    for (const Polygon2D* child : children)
        result->attach(new Polygon2D(child->contour));
    return result;
}

template <typename T>
void Polygon2D<T>::forAllPoly(std::function<void(Polygon2D&)> f)
{
    // The children are read after f returns, so replacements get visited. For a nested polygon, f
    // must not detach it from its parent, whose list is being walked at that moment.
    f(*this);
    for (Polygon2D* child : children)
        child->forAllPoly(f);
}

template <typename T>
void Polygon2D<T>::forAllContours(std::function<void(Path2D<T>&)> f)
{
    f(contour);
    for (Polygon2D* child : children)
        child->forAllContours(f);
}

template <typename T>
void Polygon2D<T>::resetLaneChangerInformation()
{
    forAllContours([](Path2D<T>& path) {
        if (!path.hasProperty(PathPropType::LaneChangerCache)) {
            path.requestProperties(PathPropType::LaneChangerCache);
            return;
        }
        for (auto& cache : path.laneChangerCaches())
            cache = LaneChangerCache<T>();
    });
}

template class Polygon2D<float>;

} // namespace tarn::slicer
