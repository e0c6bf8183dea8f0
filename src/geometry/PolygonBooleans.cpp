/*
 * Combines polygon trees by putting them into one JointGraph, cutting it at its crossings and
 * tracing faces for a requested winding count: 0 for a union, 1 for a difference, 2 for an
 * intersection. The operators first settle cases that need no graph, by emptiness or bounding
 * boxes, and hand the rest to booleansCombine. The list forms fold their polygons from left to
 * right through those operators.
 */
#include "geometry/PolygonBooleans.h"

namespace tarn::slicer {

namespace {

// Both trees in one graph (b with the given sign), cut at every crossing, traced back into the
// faces of the requested winding count.
template <typename T>
Polygon2D<T> booleansCombine(const Polygon2D<T>& a, const Polygon2D<T>* b, bool subtract, int insideness)
{
    JointGraph<T> graph(&a);
    // Without a second operand the graph holds a alone, and subtract has no effect.
    if (b != nullptr && subtract)
        graph.subtract(b);
    else if (b != nullptr)
        graph.add(b);
    graph.selfIntersect(false, {});
    Polygon2D<T> result = graph.toPolygons(insideness, false);
    // Callers cannot count on these three properties in a traced result. The operators' shortcut
    // copies of an operand do not pass through this step.
    result.forAllContours([](Path2D<T>& path) {
        path.releaseProperties(PathPropType::OffsetCache | PathPropType::LaneChangerCache | PathPropType::Parent);
    });
    return result;
}

} // namespace

// Two points enclose no area. A root without contour but with children does not count as empty,
// since traced results have that shape.
template <typename T>
bool isEmptyPolygon(const Polygon2D<T>& polygon)
{
    return polygon.children.empty() && polygon.contour.size() <= 2;
}

template <typename T>
Polygon2D<T> operator+(const Polygon2D<T>& a, const Polygon2D<T>& b)
{
    const bool emptyA = isEmptyPolygon(a);
    const bool emptyB = isEmptyPolygon(b);
    if (emptyA && emptyB)
        return Polygon2D<T>();
    // The remaining operand is copied as it stands, not cut at its own crossings; retraced does
    // that.
    if (emptyA)
        return Polygon2D<T>(b);
    if (emptyB)
        return Polygon2D<T>(a);
    return booleansCombine(a, &b, false, 0);
}

template <typename T>
Polygon2D<T> operator-(const Polygon2D<T>& a, const Polygon2D<T>& b)
{
    if (isEmptyPolygon(a))
        return Polygon2D<T>();
    if (isEmptyPolygon(b))
        return Polygon2D<T>(a);
    // b can only take something away where the boxes meet, so the test spares building a graph
    // when they do not.
    const AABBox2T<T> boxA = a.BoundingBox();
    const AABBox2T<T> boxB = b.BoundingBox();
    if (boxB.isProper() && boxA.overlaps(boxB))
        return booleansCombine(a, &b, true, 1);
    return Polygon2D<T>(a);
}

template <typename T>
Polygon2D<T> operator&(const Polygon2D<T>& a, const Polygon2D<T>& b)
{
    if (isEmptyPolygon(a) && isEmptyPolygon(b))
        return Polygon2D<T>();
    if (a.BoundingBox().overlaps(b.BoundingBox()))
        return booleansCombine(a, &b, false, 2);
    return Polygon2D<T>();
}

template <typename T>
Polygon2D<T> retraced(const Polygon2D<T>& a, int insideness)
{
    // The cast is needed because T cannot be deduced from a bare nullptr.
    return booleansCombine(a, static_cast<const Polygon2D<T>*>(nullptr), false, insideness);
}

template <typename T>
Polygon2D<T> sum(const DynamicArray<Polygon2D<T>*>& polygons)
{
    if (polygons.empty())
        return Polygon2D<T>();
    const Polygon2D<T>* first = polygons[0];
    Polygon2D<T> accumulated(*first);
    if (polygons.size() == 1)
        return accumulated;
    for (const Polygon2D<T>* polygon : polygons) {
        // Repeats are recognised by address, and only those of the first element: for the list p,
        // q, p the result is p + q, while a second q would be united again.
        if (polygon == first || isEmptyPolygon(*polygon))
            continue;
        accumulated = accumulated + *polygon;
    }
    return accumulated;
}

template <typename T>
Polygon2D<T> sumIntersect(const DynamicArray<Polygon2D<T>*>& polygons)
{
    if (polygons.empty())
        return Polygon2D<T>();
    if (polygons.size() == 1)
        return Polygon2D<T>(*polygons[0]);
    // Narrowed to the region shared by the boxes: x ranges 0 to 10, 4 to 12 and 6 to 20 leave 6 to
    // 10.
    AABBox2T<T> common = polygons[0]->BoundingBox();
    for (const Polygon2D<T>* polygon : polygons) {
        const AABBox2T<T> box = polygon->BoundingBox();
        common.min = glm::max(common.min, box.min);
        common.max = glm::min(common.max, box.max);
    }
    DynamicArray<const Polygon2D<T>*> candidates;
    for (const Polygon2D<T>* polygon : polygons)
        if (common.overlaps(polygon->BoundingBox()))
            candidates.push_back(polygon);
    if (candidates.empty())
        return Polygon2D<T>();
    const Polygon2D<T>* first = candidates[0];
    Polygon2D<T> accumulated(*first);
    for (const Polygon2D<T>* polygon : candidates) {
        if (polygon == first || isEmptyPolygon(*polygon))
            continue;
        accumulated = accumulated & *polygon;
    }
    return accumulated;
}

// Only float is instantiated, matching the extern declarations in the header.
template Polygon2D<float> operator+(const Polygon2D<float>&, const Polygon2D<float>&);
template Polygon2D<float> operator-(const Polygon2D<float>&, const Polygon2D<float>&);
template Polygon2D<float> operator&(const Polygon2D<float>&, const Polygon2D<float>&);
template Polygon2D<float> sum(const DynamicArray<Polygon2D<float>*>&);
template Polygon2D<float> sumIntersect(const DynamicArray<Polygon2D<float>*>&);
template Polygon2D<float> retraced(const Polygon2D<float>&, int);
template bool isEmptyPolygon(const Polygon2D<float>&);

} // namespace tarn::slicer
