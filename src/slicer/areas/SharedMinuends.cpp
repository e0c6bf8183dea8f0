#include "slicer/areas/SharedMinuends.h"

#include <algorithm>
#include <utility>

#include "geometry/ApartPolygons.h"
#include "geometry/PolygonBooleans.h"

namespace tarn::slicer {

template <typename T>
std::shared_ptr<typename SharedMinuends<T>::Traces> SharedMinuends<T>::tracesOf(const Shared& a)
{
    std::lock_guard guard(mLock);
    for (auto it = mRecent.begin(); it != mRecent.end(); ++it) {
        const std::weak_ptr<Polygon2D<T>>& minuend = (*it)->minuend;
        if (!minuend.owner_before(a) && !a.owner_before(minuend)) {
            mRecent.splice(mRecent.end(), mRecent, it);
            return mRecent.back();
        }
    }
    auto made = std::make_shared<Traces>();
    made->minuend = a;
    made->traced.resize(a->children.size());
    mRecent.push_back(made);
    if (mRecent.size() > kept)
        mRecent.pop_front();
    return made;
}

template <typename T>
typename SharedMinuends<T>::Shared SharedMinuends<T>::subtract(const Shared& a, const Polygon2D<T>& b)
{
    if (a == nullptr || !a->contour.empty() || a->children.size() < 2 || isEmptyPolygon(*a) || isEmptyPolygon(b))
        return nullptr;
    const AABBox2T<T> boxB = b.BoundingBox();
    if (!boxB.isProper() || !a->BoundingBox().overlaps(boxB))
        return nullptr;
    const std::size_t n = a->children.size();
    std::vector<AABBox2T<T>> boxes;
    boxes.reserve(n);
    for (const Polygon2D<T>* child : a->children) {
        if (child->contour.empty())
            return nullptr;
        boxes.push_back(child->BoundingBox());
        if (!boxes.back().isProper())
            return nullptr;
    }
    // The polygons near b: one whose box meets b's, and no other meeting either box.
    std::size_t near = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (!boxes[i].overlaps(boxB))
            continue;
        if (near != n)
            return nullptr;
        near = i;
    }
    if (near == n || !(boxB.min.x > boxes[near].min.x))
        return nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (i != near && boxes[i].overlaps(boxes[near]))
            return nullptr;
    }
    // Each other polygon is a component of its own.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (boxes[i].overlaps(boxes[j]) && sharePoint(a->children[i]->contour, a->children[j]->contour))
                return nullptr;
        }
    }

    std::vector<Shared> parts(n);
    {
        const std::shared_ptr<Traces> traces = tracesOf(a);
        std::lock_guard guard(traces->lock);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == near)
                continue;
            if (traces->traced[i] == nullptr) {
                Polygon2D<T> alone;
                {
                    std::lock_guard childGuard(a->children[i]->polyMutex);
                    alone.attach(a->children[i]->clone());
                }
                traces->traced[i] = std::make_shared<Polygon2D<T>>(retraced(alone, 1));
            }
            parts[i] = traces->traced[i];
        }
    }
    {
        Polygon2D<T> alone;
        {
            std::lock_guard childGuard(a->children[near]->polyMutex);
            alone.attach(a->children[near]->clone());
        }
        parts[near] = std::make_shared<Polygon2D<T>>(alone - b);
    }

    // The faces of each component, the components by their first points.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::vector<glm::vec<2, T>> firsts;
    firsts.reserve(n);
    for (const Polygon2D<T>* child : a->children)
        firsts.push_back(firstPoint(child->contour));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return pointBeforeXY(firsts[x], firsts[y]); });
    auto difference = std::make_shared<Polygon2D<T>>();
    for (const std::size_t i : order) {
        if (!parts[i]->contour.empty())
            return nullptr;
        for (const Polygon2D<T>* face : parts[i]->children)
            difference->attach(face->clone());
    }
    return difference;
}

template class SharedMinuends<float>;

} // namespace tarn::slicer
