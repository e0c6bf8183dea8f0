#include "slicer/contours/SeparateUnions.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "geometry/PolygonBooleans.h"
#include "slicer/contours/PrivatePolygon.h"

namespace tarn::slicer {

namespace {

// Operands whose traces are made between two sweeps for operands that have gone.
constexpr std::size_t sweepInterval = 256;

template <typename T>
bool plainPoints(const Polygon2D<T>& polygon)
{
    if (polygon.contour.propertyFlags() != PathPropType::Position)
        return false;
    return std::all_of(polygon.children.begin(), polygon.children.end(),
                       [](const Polygon2D<T>* child) { return plainPoints(*child); });
}

// The same tree of the same outlines, point for point.
template <typename T>
bool sameTree(const Polygon2D<T>& a, const Polygon2D<T>& b)
{
    if (a.isContour != b.isContour || a.contour.closed() != b.contour.closed() || a.contour.size() != b.contour.size()
        || a.children.size() != b.children.size())
        return false;
    for (int i = 0; i < static_cast<int>(a.contour.size()); ++i) {
        if (a.contour.pos(i) != b.contour.pos(i))
            return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!sameTree(*a.children[i], *b.children[i]))
            return false;
    }
    return true;
}

// The lowest point by x, then y.
template <typename T>
glm::vec<2, T> firstPoint(const Path2D<T>& path)
{
    glm::vec<2, T> first = path.pos(0);
    for (int i = 1; i < static_cast<int>(path.size()); ++i) {
        const glm::vec<2, T>& p = path.pos(i);
        if (p.x < first.x || (p.x == first.x && p.y < first.y))
            first = p;
    }
    return first;
}

// Whether the outlines share a point (as touching polygons of one kernel result do: they meet at a
// joint of both).
template <typename T>
bool sharePoint(const Path2D<T>& a, const Path2D<T>& b)
{
    const Path2D<T>& small = a.size() <= b.size() ? a : b;
    const Path2D<T>& large = a.size() <= b.size() ? b : a;
    std::vector<glm::vec<2, T>> points;
    points.reserve(small.size());
    for (int i = 0; i < static_cast<int>(small.size()); ++i)
        points.push_back(small.pos(i));
    const auto less = [](const glm::vec<2, T>& p, const glm::vec<2, T>& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    std::sort(points.begin(), points.end(), less);
    for (int i = 0; i < static_cast<int>(large.size()); ++i) {
        if (std::binary_search(points.begin(), points.end(), large.pos(i), less))
            return true;
    }
    return false;
}

template <typename T>
bool sameObject(const std::weak_ptr<Polygon2D<T>>& kept, const std::shared_ptr<Polygon2D<T>>& live)
{
    return !kept.owner_before(live) && !live.owner_before(kept);
}

} // namespace

template <typename T>
bool boxesApart(const std::vector<AABBox2T<T>>& boxes)
{
    if (!std::all_of(boxes.begin(), boxes.end(), [](const AABBox2T<T>& box) { return box.isProper(); }))
        return false;
    // By the left side: a box can only meet the ones after it that start at or before its right side.
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].min.x < boxes[b].min.x; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const AABBox2T<T>& box = boxes[order[i]];
        for (std::size_t j = i + 1; j < order.size() && !(box.max.x < boxes[order[j]].min.x); ++j) {
            if (box.overlaps(boxes[order[j]]))
                return false;
        }
    }
    return true;
}

template <typename T>
std::shared_ptr<Polygon2D<T>> subtractNear(const Polygon2D<T>& a, const Polygon2D<T>& b)
{
    if (isEmptyPolygon(a) || isEmptyPolygon(b) || !b.contour.empty())
        return nullptr;
    const AABBox2T<T> boxA = a.BoundingBox();
    const AABBox2T<T> boxB = b.BoundingBox();
    if (!boxA.isProper() || !boxB.isProper() || !boxA.overlaps(boxB))
        return nullptr;
    std::vector<AABBox2T<T>> boxes;
    boxes.reserve(b.children.size());
    for (const Polygon2D<T>* child : b.children) {
        boxes.push_back(child->BoundingBox());
        if (!boxes.back().isProper())
            return nullptr;
    }
    // The polygons that meet a, then those that meet one taken, until no more are taken.
    std::vector<bool> taken(boxes.size(), false);
    std::vector<AABBox2T<T>> reach{boxA};
    std::size_t count = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (taken[i])
                continue;
            if (std::any_of(reach.begin(), reach.end(), [&](const AABBox2T<T>& r) { return r.overlaps(boxes[i]); })) {
                taken[i] = true;
                reach.push_back(boxes[i]);
                ++count;
                grew = true;
            }
        }
    }
    if (count == boxes.size())
        return nullptr;
    if (count == 0)
        return std::make_shared<Polygon2D<T>>(retraced(a, 1));
    Polygon2D<T> near;
    near.isContour = b.isContour;
    near.children.reserve(count);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (taken[i])
            near.attach(b.children[i]->clone());
    }
    return std::make_shared<Polygon2D<T>>(a - near);
}

template <typename T>
std::size_t SeparateUnions<T>::size() const
{
    std::lock_guard guard(mLock);
    return mTraces.size();
}

template <typename T>
void SeparateUnions<T>::sweep()
{
    mMadeSinceSweep = 0;
    for (auto it = mTraces.begin(); it != mTraces.end();) {
        if (it->second->operand.expired())
            it = mTraces.erase(it);
        else
            ++it;
    }
}

template <typename T>
typename SeparateUnions<T>::Shared SeparateUnions<T>::traced(const Shared& operand, std::size_t count)
{
    std::shared_ptr<Traces> entry;
    {
        std::lock_guard guard(mLock);
        std::shared_ptr<Traces>& slot = mTraces[operand.get()];
        // A polygon at the address of one that has gone is another polygon.
        if (slot == nullptr || !sameObject(slot->operand, operand)) {
            slot = std::make_shared<Traces>();
            slot->operand = operand;
            if (++mMadeSinceSweep >= sweepInterval)
                sweep();
        }
        entry = mTraces.at(operand.get());
    }
    std::lock_guard guard(entry->lock);
    while (entry->traces.size() < count && !entry->settled) {
        const Polygon2D<T>& last = entry->traces.empty() ? *operand : *entry->traces.back();
        auto next = std::make_shared<Polygon2D<T>>(retraced(last, 0));
        entry->settled = plainPoints(last) && plainPoints(*next) && sameTree(last, *next);
        entry->traces.push_back(std::move(next));
    }
    return entry->traces[std::min(count, entry->traces.size()) - 1];
}

template <typename T>
typename SeparateUnions<T>::Shared SeparateUnions<T>::unite(const DynamicArray<Shared>& polygons)
{
    const std::size_t n = polygons.size();
    if (n < 2)
        return nullptr;
    std::vector<AABBox2T<T>> boxes;
    boxes.reserve(n);
    for (const Shared& polygon : polygons)
        boxes.push_back(polygon->BoundingBox());
    if (!boxesApart(boxes))
        return nullptr;

    // The pairwise union from the left traces the first operand n - 1 times, operand j (from 1) n - j times.
    struct Piece {
        const Polygon2D<T>* polygon;
        glm::vec<2, T> first;
    };
    std::vector<Shared> traces;
    traces.reserve(n);
    std::vector<Piece> pieces;
    boxes.clear();
    for (std::size_t j = 0; j < n; ++j) {
        traces.push_back(traced(polygons[j], j == 0 ? n - 1 : n - j));
        const Polygon2D<T>& trace = *traces.back();
        if (!trace.contour.empty())
            return nullptr;
        const std::size_t from = pieces.size();
        for (const Polygon2D<T>* child : trace.children) {
            if (child->contour.empty())
                return nullptr;
            pieces.push_back(Piece{child, firstPoint(child->contour)});
            boxes.push_back(child->BoundingBox());
        }
        // Polygons of one operand that touch are one component, whose place the first point of
        // each does not tell.
        for (std::size_t a = from; a < pieces.size(); ++a) {
            for (std::size_t b = a + 1; b < pieces.size(); ++b) {
                if (boxes[a].overlaps(boxes[b]) && sharePoint(pieces[a].polygon->contour, pieces[b].polygon->contour))
                    return nullptr;
            }
        }
        // Each operand's pieces come out in the order of their first points.
        for (std::size_t i = from + 1; i < pieces.size(); ++i) {
            const auto& a = pieces[i - 1].first;
            const auto& b = pieces[i].first;
            if (!(a.x < b.x || (a.x == b.x && a.y < b.y)))
                return nullptr;
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.first.x < b.first.x || (a.first.x == b.first.x && a.first.y < b.first.y);
    });
    auto united = std::make_shared<Polygon2D<T>>();
    united->children.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        std::lock_guard lock(piece.polygon->polyMutex);
        united->attach(piece.polygon->clone());
    }
    return united;
}

template class SeparateUnions<float>;
template bool boxesApart(const std::vector<AABBox2T<float>>&);
template std::shared_ptr<Polygon2D<float>> subtractNear(const Polygon2D<float>&, const Polygon2D<float>&);

} // namespace tarn::slicer
