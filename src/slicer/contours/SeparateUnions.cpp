/*
 * Answers unions and differences of polygons that lie apart without running the boolean kernel
 * over everything. unite() checks the operands' boxes, fetches their repeated traces through
 * traced() and merges clones of the top-level polygons by first point, while subtractNear() cuts
 * the subtrahend down to what can reach the minuend. A null result from either means that the
 * shortcut does not apply and the caller has to compute the result in full. mLock guards the map
 * of traces, and each entry has its own lock, taken after mLock is released.
 */
#include "slicer/contours/SeparateUnions.h"

#include <algorithm>
#include <utility>

#include "geometry/ApartPolygons.h"
#include "geometry/PolygonBooleans.h"
#include "slicer/contours/PrivatePolygon.h"

namespace tarn::slicer {

namespace {

// Operands whose traces are made between two sweeps for operands that have gone.
constexpr std::size_t sweepInterval = 256;

// True when no path in the tree carries anything beside positions. Of the point data sameTree()
// compares positions alone, so traced() needs this before it may call two traces equal.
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
    // The counts are compared first, so the index loops below stay within both trees.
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

// Compares ownership, not addresses: neither pointer orders before the other only when both share
// a control block. The weak pointer keeps that block in being after its polygon has gone, so a new
// polygon at the same address does not match.
template <typename T>
bool sameObject(const std::weak_ptr<Polygon2D<T>>& kept, const std::shared_ptr<Polygon2D<T>>& live)
{
    return !kept.owner_before(live) && !live.owner_before(kept);
}

} // namespace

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
    const std::vector<bool> taken = boxesReachedFrom(boxA, boxes);
    // With a at x 0 to 4 and polygons of b at 3 to 6, 5 to 8 and 20 to 22 in the same row, the
    // first meets a, the second meets the first and the third is left out: count is 2 of 3.
    const std::size_t count = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), true));
    if (count == boxes.size())
        return nullptr;
    // a can lie in a gap of b, say at x 4 to 6 between polygons at 0 to 2 and 8 to 10: the overall
    // boxes overlap, but no single polygon is reached. The result is then a retraced, not a as it
    // stands.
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

// May include operands that have gone, since their entries stay until the next sweep.
template <typename T>
std::size_t SeparateUnions<T>::size() const
{
    std::lock_guard guard(mLock);
    return mTraces.size();
}

// A task still working on an erased entry holds it through its own shared pointer, so the erasure
// does not pull it away.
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
            // A stale entry is replaced, not emptied, because another task may still be using it.
            slot = std::make_shared<Traces>();
            slot->operand = operand;
            if (++mMadeSinceSweep >= sweepInterval)
                sweep();
        }
        // The caller's shared pointer keeps the operand alive, so a sweep just made cannot have
        // removed this entry.
        entry = mTraces.at(operand.get());
    }
    // Tracing runs under the entry's lock alone: tasks wanting the same operand wait for its
    // traces, while those with other operands go on.
    std::lock_guard guard(entry->lock);
    while (entry->traces.size() < count && !entry->settled) {
        const Polygon2D<T>& last = entry->traces.empty() ? *operand : *entry->traces.back();
        auto next = std::make_shared<Polygon2D<T>>(retraced(last, 0));
        entry->settled = plainPoints(last) && plainPoints(*next) && sameTree(last, *next);
        entry->traces.push_back(std::move(next));
    }
    // With count 5 and traces settled after 2, the index is min(5, 2) - 1 = 1, the last trace. A
    // count of 0 would wrap around, hence the minimum of 1.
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
    // Keeps the traces alive while the pieces point into them.
    std::vector<Shared> traces;
    traces.reserve(n);
    std::vector<Piece> pieces;
    // From here boxes[i] belongs to pieces[i], no longer to operand i.
    boxes.clear();
    for (std::size_t j = 0; j < n; ++j) {
        // For four operands the counts are 3, 3, 2 and 1.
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
            if (!pointBeforeXY(a, b))
                return nullptr;
        }
    }
    // Merges the runs of the operands: first points at x 0 and 8 from one and 3 and 5 from another
    // come out as 0, 3, 5, 8.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return pointBeforeXY(a.first, b.first); });
    auto united = std::make_shared<Polygon2D<T>>();
    united->children.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        // The traces are shared with other tasks through the cache, so they are cloned under their
        // mutex and stay unchanged.
        std::lock_guard lock(piece.polygon->polyMutex);
        united->attach(piece.polygon->clone());
    }
    return united;
}

template class SeparateUnions<float>;
template std::shared_ptr<Polygon2D<float>> subtractNear(const Polygon2D<float>&, const Polygon2D<float>&);

} // namespace tarn::slicer
