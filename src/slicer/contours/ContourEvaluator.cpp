#include "slicer/contours/ContourEvaluator.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

namespace {

// Lowers best to the squared distance from the point to each outline of a contour polygon of the
// tree that lies nearer, and found to that polygon (the root counts when it is a contour).
template <typename T>
void nearestContour(const Polygon2D<T>& polygon, const glm::vec<2, T>& point, T& best, const Polygon2D<T>*& found)
{
    const Path2D<T>& outline = polygon.contour;
    const int points = static_cast<int>(outline.size());
    if (polygon.isContour && points > 0) {
        for (int i = 0; i < points; ++i) {
            const glm::vec<2, T> a = outline.pos(i);
            const glm::vec<2, T> b = outline.pos((i + 1) % points);
            const glm::vec<2, T> d = b - a;
            const T length = glm::dot(d, d);
            const T t = length > T(0) ? std::clamp(glm::dot(point - a, d) / length, T(0), T(1)) : T(0);
            const glm::vec<2, T> gap = a + t * d - point;
            const T distance = glm::dot(gap, gap);
            if (distance < best) {
                best = distance;
                found = &polygon;
            }
        }
    }
    for (const Polygon2D<T>* child : polygon.children)
        nearestContour(*child, point, best, found);
}

// The contour polygon of the area's tree that a tool path is filed under, so that the planning of
// the layer reaches it with its area's object, head and island: the innermost contour holding the
// first of its points that lies on the area's material. A path with no point on the material goes
// to the contour around the first hole one of its points lies in, else (wholly outside every
// outline: an offset's small loop at a sharp corner may stick out of the outline it was laid in)
// to the contour whose outline passes nearest to its first point. The root when the tree holds no
// contour.
template <typename T>
const Polygon2D<T>* holdingContour(const Polygon2D<T>& root, const Path2D<T>& path)
{
    const Polygon2D<T>* aroundHole = nullptr;
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        const Polygon2D<T>* found = root.findContainingPolygon(path.pos(i), false);
        if (found == nullptr)
            continue;
        if (found->isContour)
            return found;
        if (aroundHole == nullptr && found->parent != nullptr && found->parent->isContour)
            aroundHole = found->parent;
    }
    if (aroundHole != nullptr)
        return aroundHole;
    T best = std::numeric_limits<T>::max();
    const Polygon2D<T>* nearest = &root;
    nearestContour(root, path.pos(0), best, nearest);
    return nearest;
}

} // namespace

template <typename T>
ContourEvaluator<T>::ContourEvaluator(Layer<T>* layer, const PolyId& targetId, const HeightRange<T>& thickness)
{
    mTarget.targetId = targetId;
    mTarget.layer = layer;
    mTarget.thickness = thickness;
}

template <typename T>
void ContourEvaluator<T>::appendOperands(DynamicArray<Contour<T>> contours)
{
    mOperands.reserve(mOperands.size() + contours.size());
    for (Contour<T>& contour : contours)
        mOperands.push_back(std::move(contour));
}

template <typename T>
void ContourEvaluator<T>::addResultContour(const Contour<T>& contour, const T& generation)
{
    ResultContour result{contour, generation};
    result.contour.thickness = mTarget.thickness;
    mResults.push_back(std::move(result));
}

template <typename T>
void ContourEvaluator<T>::addImplicitArea(const Contour<T>& outer, const Contour<T>& inner,
                                          DynamicArray<Path2D<T>*> paths, const std::string& typeName,
                                          const T& generation)
{
    ImplicitArea implicit{Area<T>::createFromContours(&outer, &inner), typeName, generation};
    Area<T>& area = implicit.area;
    area.thickness = mTarget.thickness;
    for (Path2D<T>* path : paths) {
        if (!TARN_ASSERT_TEXT(path != nullptr && !path->empty(), "path != nullptr && !path->empty()", "")) {
            delete path;
            continue;
        }
        const Polygon2D<T>* container = area.polygon ? holdingContour(*area.polygon, *path) : nullptr;
        TARN_ASSERT_TEXT(container != nullptr, "containerPoly != nullptr", "");
        area.addFillPath(container, path);
    }
    // A difference made here is this area's own: the graphs its filing built need not stay on it.
    // Outer's polygon, taken when there is no inner one, is shared and left alone.
    if (area.polygon && area.polygon != outer.polygon)
        area.polygon->releaseOutlineGraphs();
    mImplicitAreas.push_back(std::move(implicit));
}

template <typename T>
ContourEvaluator<T> ContourEvaluator<T>::takeWork()
{
    ContourEvaluator work(mTarget.layer, mTarget.targetId, mTarget.thickness);
    std::swap(work.mOperands, mOperands);
    std::swap(work.mStack, mStack);
    std::swap(work.mResults, mResults);
    std::swap(work.mImplicitAreas, mImplicitAreas);
    return work;
}

template <typename T>
void ContourEvaluator<T>::abort()
{
    mAborted = true;
    while (!mOperands.empty())
        mOperands.pop_back();
}

template <typename T>
void ContourEvaluator<T>::run(const ContourOperatorList<T>& program, bool needsFirstArea)
{
    if (mTarget.layer == nullptr || program.empty() || !mTarget.thickness.isValid() || mAborted)
        return;
    bool first = true;
    for (const ContourOperator<T>* op : program) {
        if (TARN_ASSERT_TEXT(op != nullptr, "op != nullptr", ""))
            op->apply(*this);
        if (mAborted)
            return;
        if (first && needsFirstArea && (mOperands.empty() || !mOperands.front().hasUsablePolygon())) {
            while (!mOperands.empty())
                mOperands.pop_back();
            return;
        }
        first = false;
    }
}

template class ContourEvaluator<float>;

} // namespace tarn::slicer
