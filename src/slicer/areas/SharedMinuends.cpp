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
    if (a == nullptr || !a->contour.empty() || a->children.size() < 2 || isEmptyPolygon(*a) || isEmptyPolygon(b)
        || !b.contour.empty())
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
    // The polygons near b: those whose box meets b's, then those whose box meets a taken one.
    const std::vector<bool> near = boxesReachedFrom(boxB, boxes);
    const std::size_t nearCount = static_cast<std::size_t>(std::count(near.begin(), near.end(), true));
    if (nearCount == 0 || nearCount == n)
        return nullptr;
    // Each polygon is a component of its own.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (boxes[i].overlaps(boxes[j]) && sharePoint(a->children[i]->contour, a->children[j]->contour))
                return nullptr;
        }
    }
    // No polygon of b reaches left of the first point of a near polygon it may meet (which so stays
    // its component's first joint); whether one may join two near polygons into one component.
    bool joins = false;
    for (const Polygon2D<T>* piece : b.children) {
        const AABBox2T<T> box = piece->BoundingBox();
        if (!box.isProper())
            return nullptr;
        std::size_t met = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!near[i] || !box.overlaps(boxes[i]))
                continue;
            if (!(box.min.x > boxes[i].min.x))
                return nullptr;
            ++met;
        }
        joins = joins || met > 1;
    }

    // Every polygon traced alone as a difference traces it (kept for the other layers).
    std::vector<Shared> traced(n);
    {
        const std::shared_ptr<Traces> traces = tracesOf(a);
        std::lock_guard guard(traces->lock);
        for (std::size_t i = 0; i < n; ++i) {
            if (traces->traced[i] == nullptr) {
                Polygon2D<T> alone;
                {
                    std::lock_guard childGuard(a->children[i]->polyMutex);
                    alone.attach(a->children[i]->clone());
                }
                traces->traced[i] = std::make_shared<Polygon2D<T>>(retraced(alone, 1));
            }
            traced[i] = traces->traced[i];
        }
    }
    for (const Shared& trace : traced) {
        if (!trace->contour.empty())
            return nullptr;
    }
    std::vector<glm::vec<2, T>> firsts;
    firsts.reserve(n);
    for (const Polygon2D<T>* child : a->children)
        firsts.push_back(firstPoint(child->contour));
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return pointBeforeXY(firsts[x], firsts[y]); });

    // The near polygons minus b. Where b crosses or touches none of their outlines from inside,
    // their faces have the outlines of the near polygons traced alone, in the same order.
    Polygon2D<T> nearPolygons;
    for (const std::size_t i : order) {
        if (!near[i])
            continue;
        std::lock_guard childGuard(a->children[i]->polyMutex);
        nearPolygons.attach(a->children[i]->clone());
    }
    Polygon2D<T> nearDifference = nearPolygons - b;
    struct Face {
        const Polygon2D<T>* polygon;
        std::size_t component;
    };
    std::vector<Face> faces;
    std::size_t nearFace = 0;
    glm::vec<2, T> nearLow = firsts[order.back()];
    glm::vec<2, T> nearHigh = firsts[order.front()];
    for (const std::size_t i : order) {
        if (!near[i]) {
            for (const Polygon2D<T>* face : traced[i]->children)
                faces.push_back(Face{face, i});
            continue;
        }
        nearLow = pointBeforeXY(firsts[i], nearLow) ? firsts[i] : nearLow;
        nearHigh = pointBeforeXY(nearHigh, firsts[i]) ? firsts[i] : nearHigh;
        for (const Polygon2D<T>* alone : traced[i]->children) {
            if (nearFace >= nearDifference.children.size())
                return nullptr;
            const Polygon2D<T>* face = nearDifference.children[nearFace++];
            const Path2D<T>& x = face->contour;
            const Path2D<T>& y = alone->contour;
            if (x.size() != y.size())
                return nullptr;
            for (int k = 0; k < static_cast<int>(x.size()); ++k) {
                if (x.pos(k) != y.pos(k))
                    return nullptr;
            }
            faces.push_back(Face{face, i});
        }
    }
    if (nearFace != nearDifference.children.size())
        return nullptr;
    // A polygon of b meeting two near ones may make them one component, whose faces no face of
    // another may come between.
    if (joins) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!near[i] && pointBeforeXY(nearLow, firsts[i]) && pointBeforeXY(firsts[i], nearHigh))
                return nullptr;
        }
    }
    auto difference = std::make_shared<Polygon2D<T>>();
    for (const Face& face : faces)
        difference->attach(face.polygon->clone());
    return difference;
}

template class SharedMinuends<float>;

} // namespace tarn::slicer
