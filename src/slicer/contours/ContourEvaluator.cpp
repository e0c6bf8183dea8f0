#include "slicer/contours/ContourEvaluator.h"

#include <utility>

#include "core/Assert.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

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
        const Polygon2D<T>* container = area.polygon ? area.polygon->findContainingPolygon(path->pos(0), false)
                                                     : nullptr;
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
