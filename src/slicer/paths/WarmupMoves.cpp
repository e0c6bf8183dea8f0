/*
 * Moves extrusion that an island has to print anyway in front of its start leaf, until the
 * island's warm-up length is covered. The handler visits the islands and gathers candidate leaves
 * one drawing group at a time; the element's method then takes or cuts their paths. Within a group
 * the chain grows backwards from the start leaf's front: a new piece ends near the front of the
 * piece found before it. The remaining length is passed by reference, so a later group covers only
 * what earlier ones left.
 */
#include <algorithm>
#include <memory>

#include "core/Assert.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/paths/PathOptimizerHandler.h"

namespace tarn::slicer {

namespace {

// Leaves with a fixed order are refused, because a chosen path may be turned, reversed, split or
// taken out of its place.
template <typename T>
bool givesWarmup(const OptimizableElementBase<T>* leaf)
{
    return leaf->warmupProvider() && leaf->mDrawOrder != DrawingOrder::Fixed && leaf->mDrawOrder != DrawingOrder::FixedReverted;
}

// The width of the segment that ends at point i: its segment width when the path has them, else
// the width stored at the point.
template <typename T>
T segmentWidthAt(const Path2D<T>& path, int i)
{
    if (path.hasProperty(PathPropType::SegmentWidth))
        return path.segmentWidth(i);
    if (path.hasProperty(PathPropType::Width))
        return path.width(i);
    return T(0);
}

// A new figure element holding one new leaf for the path, first in the warm-up group; the path
// joins its area's list for the figure's polygon (the area owns it from now on).
template <typename T>
void addWarmupPiece(OptimizableElementBase<T>* warmupGroup, Figure<T>* figure, Path2D<T>* piece)
{
    auto* figureElement = new OptimizableElement<Figure<T>>(figure, DrawingOrder::Fixed);
    auto* leaf = new OptimizableElement<Path2D<T>>(piece, DrawingOrder::Fixed);
    figureElement->appendChild(leaf);
    if (figure != nullptr && figure->area != nullptr)
        figure->area->addFillPath(figure->poly, piece);
    // Index 0, because the search runs backwards: if A is found before B, the group reads B, A.
    warmupGroup->insertChild(0, figureElement);
}

} // namespace

// Returns whether at least one piece was prepended. remaining shrinks by the extruded length taken
// and can end below 0, since closed paths and single segments are not cut. pos is the point the
// next piece should end at.
template <typename T>
bool OptimizableElementBase<T>::prependWarmup(ProviderMap providers, T& remaining, OptimizableElementBase* warmupGroup, Vec2 pos)
{
    if (!(remaining > T(0)) || providers.empty())
        return false;
    bool prepended = false;
    const auto dropProvider = [&](Leaf* leaf) {
        // The leaf must still have an entry here, because erasing end() is undefined. Without the
        // erase, a later round could choose a leaf that has left the tree.
        providers.erase(std::find_if(providers.begin(), providers.end(), [&](const auto& entry) { return entry.first == leaf; }));
        if (!removeLeafFromTree(leaf))
            reportAssertion("result", "Leaf could not be removed");
    };
    for (;;) {
        // The provider that ends nearest to pos.
        Leaf* const savedStart = mStartLeaf;
        Leaf* const savedEnd = mEndLeaf;
        mStartLeaf = nullptr;
        mEndLeaf = nullptr;
        Result best;
        Figure<T>* bestFigure = nullptr;
        for (const auto& [leaf, figure] : providers) {
            const bool allPoints = leaf->mDrawOrder == DrawingOrder::Optimizable || leaf->mDrawOrder == DrawingOrder::Circulatable;
            Result r = calculateMinDistanceToPos(leaf, pos, allPoints);
            // Strictly smaller, so on a tie the provider listed first wins.
            if (r.distance < best.distance) {
                best = r;
                bestFigure = figure;
            }
        }
        mStartLeaf = savedStart;
        mEndLeaf = savedEnd;
        Leaf* leaf = best.fromLeaf;
        Path2D<T>* path = leaf != nullptr ? leaf->data() : nullptr;
        const T w = path != nullptr ? path->extrusionLength() : T(0);
        if (path == nullptr || !(w > T(0)))
            return prepended;

        // A closed path is taken whole even when it is longer than needed: with 5 left and a loop
        // of 12, remaining becomes -7 and the search ends. An open path is taken whole only if it
        // fits and the result is not rotated.
        if (path->closed() || (remaining >= w && !best.fromRotated)) {
            // The whole path, turned so that it ends at the chosen point.
            applyDistanceResult(best);
            remaining -= w;
            // Copied after applyDistanceResult(), so the piece has the new direction, and before
            // dropProvider() removes the leaf it comes from.
            auto* copy = new Path2D<T>(*path);
            addWarmupPiece(warmupGroup, bestFigure, copy);
            dropProvider(leaf);
            pos = copy->frontPos();
        } else {
            if (best.fromRotated && best.fromRotateAt.mIdx > 0) {
                // Split at the inner point: the longer part goes on towards pos, ending at the split
                // point; the shorter one becomes a leaf of its own.
                const int q = best.fromRotateAt.mIdx;
                T before = T(0);
                for (int i = 1; i <= q; ++i) {
                    if (segmentWidthAt(*path, i) > T(0))
                        before += path->calculatedSegmentLength(i);
                }
                const T after = w - before;
                auto [tailRaw, headRaw] = path->splitAt(SegmentHandle<T>(path, q));
                std::unique_ptr<Path2D<T>> tail(tailRaw);
                std::unique_ptr<Path2D<T>> head(headRaw);
                std::unique_ptr<Path2D<T>> kept;
                std::unique_ptr<Path2D<T>> spare;
                // The kept part must end at the split point. The head already does; the tail
                // starts there and is reversed. With w = 10 and 3 before the point, after is 7, so
                // the tail is kept.
                if (after > before) {
                    tail->reverse();
                    kept = std::move(tail);
                    spare = std::move(head);
                } else {
                    kept = std::move(head);
                    spare = std::move(tail);
                }
                // The spare part is not added to providers, so later rounds do not draw on it.
                // Once released it has no unique_ptr, so a failed insertion must delete path and
                // leaf by hand.
                if (spare && spare->size() >= 2) {
                    auto* spareLeaf = new Leaf(spare.release(), DrawingOrder::Optimizable);
                    if (!insertLeafToTree(spareLeaf, leaf)) {
                        reportAssertion("result", "Leaf could not be inserted");
                        delete spareLeaf->data();
                        delete spareLeaf;
                    }
                }
                if (kept)
                    *path = std::move(*kept);
            } else if (best.fromReversed) {
                path->reverse();
            }
            // Walk back from the end until the warm-up length is covered.
            int c = static_cast<int>(path->size()) - 1;
            // Only whole segments are taken: with six points, extruded segments of 2 and 5 left,
            // remaining goes 3, 1, -1 and c stops at 2, so the piece runs from point 2 to 5 and is
            // 6 long.
            while (c > 0 && remaining > T(0)) {
                if (segmentWidthAt(*path, c) > T(0))
                    remaining -= path->calculatedSegmentLength(c);
                --c;
            }
            auto [tailRaw, headRaw] = path->splitAt(SegmentHandle<T>(path, c));
            std::unique_ptr<Path2D<T>> tail(tailRaw);
            std::unique_ptr<Path2D<T>> head(headRaw);
            if (tail && tail->size() >= 2) {
                pos = tail->frontPos();
                addWarmupPiece(warmupGroup, bestFigure, tail.release());
            }
            // A shortened path stays in its leaf and in providers; fewer than two points left
            // means the path is used up.
            if (head && head->size() >= 2)
                *path = std::move(*head);
            else
                dropProvider(leaf);
            prepended = true;
            if (!(remaining > T(0)))
                return true;
        }
        prepended = true;
        if (providers.empty() || !(remaining > T(0)))
            return true;
    }
}

template <typename T>
void PathOptimizerHandler<T>::prependWarmup()
{
    Group& group = mGroups[warmupGroupName];
    group.name = warmupGroupName;
    // Collected first, because prependIslandWarmup() inserts elements into the tree that this
    // traversal walks.
    DynamicArray<OptimizableElement<const Polygon2D<T>>*> islands;
    mRoot.template forAllSubElementsOfType<const Polygon2D<T>>(
        [&](OptimizableElement<const Polygon2D<T>>* island) { islands.push_back(island); });
    for (auto* island : islands)
        prependIslandWarmup(island, &group);
}

template <typename T>
void PathOptimizerHandler<T>::prependIslandWarmup(OptimizableElement<const Polygon2D<T>>* island, Group* warmupGroup)
{
    // Equal leaves also cover the case where both are null.
    if (island->mStartLeaf == island->mEndLeaf || island->mStartLeaf == nullptr || island->mStartLeaf->data() == nullptr)
        return;
    T remaining = island->mWarmupLength;
    if (!(remaining > T(0)))
        return;
    auto* group = makeElement(warmupGroup, DrawingOrder::Fixed);
    bool any = false;
    // A copy of the child list, so the loop does not depend on changes made to the island's own
    // list while leaves are removed.
    const auto children = island->children();
    for (Element* child : children) {
        if (child->type() != ElementKind::AreaDrawingGroup)
            continue;
        typename Element::ProviderMap providers;
        child->template forAllSubElementsOfType<Figure<T>>([&](OptimizableElement<Figure<T>>* figure) {
            for (Element* leaf : figure->children()) {
                // The start leaf is left out because the chain leads up to its front, so it has to
                // stay whole.
                if (leaf->type() == ElementKind::Path && leaf != island->mStartLeaf && givesWarmup(leaf))
                    providers.emplace_back(static_cast<Leaf*>(leaf), figure->data());
            }
        });
        const Vec2 pos = island->mStartLeaf->data()->frontPos();
        if (child->prependWarmup(std::move(providers), remaining, group, pos))
            any = true;
        if (!(remaining > T(0)))
            break;
    }
    if (any) {
        island->insertChild(0, group);
        island->mFirstChildPinned = true;
    } else {
        Element::destroySubtree(group);
    }
}

template bool OptimizableElementBase<float>::prependWarmup(ProviderMap, float&, OptimizableElementBase*, Vec2);
template void PathOptimizerHandler<float>::prependWarmup();
template void PathOptimizerHandler<float>::prependIslandWarmup(OptimizableElement<const Polygon2D<float>>*, Group*);

} // namespace tarn::slicer
