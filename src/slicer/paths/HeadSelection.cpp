/*
 * Prepares a tree of tool heads for greedy path ordering and hands the state at its end on to the
 * next layer. optimizeGreedy drives the rest: the root's heads are sorted by height and a first
 * one is chosen, the paths of multi-head elements are split by length among real heads, the leaves
 * are collected, and the start leaf nearest a remembered position begins the ordering. The steps
 * share mRoot, mToolHeads and mPositions. Their order matters, because the split depends on the
 * chosen head and changes the tree from which the start leaf is taken.
 */
#include <algorithm>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "core/Assert.h"
#include "slicer/paths/PathGeometry.h"
#include "core/log.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"
#include "slicer/driver/Generations.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/paths/PathOptimizerHandler.h"

namespace tarn::slicer {

namespace {

// The cast is unchecked, so the element must be a ToolHead element; mergeMultiHeadAreas tests
// type() before it calls this. An element without a record counts as HeadId::None.
int headOf(const OptimizableElementBase<float>* element)
{
    const auto* record = static_cast<const OptimizableElement<ToolHead>*>(element)->data();
    return record != nullptr ? record->index : HeadId::None;
}

} // namespace

// Reorders the root's children in place and returns the head to start with, or null when there is
// no real head or none is imposed. mCurrentHead is preferred only while it shares the lowest
// height. If heads 0, 1 and 2 reach down to 0.4, 0.2 and 0.2, they are appended as 1, 2, 0, and a
// current head 0 gives way to head 1.
template <typename T>
OptimizableElement<ToolHead>* PathOptimizerHandler<T>::selectFirstToolHeadElement()
{
    auto& children = mRoot.children();
    if (children.empty())
        return nullptr;
    // Only the leading run of children with a negative head is skipped and keeps its place;
    // whatever follows the first real head is sorted.
    std::size_t firstReal = 0;
    while (firstReal < children.size() && headOf(children[firstReal]) < 0)
        ++firstReal;
    if (firstReal == children.size())
        return nullptr;

    // The real heads by the lowest sub-layer they reach; equal keys keep their list order.
    std::multimap<T, Element*> byHeight;
    for (std::size_t i = firstReal; i < children.size(); ++i) {
        // A head with no sub-layer data keeps this maximum and sorts behind those with a real
        // height.
        T key = std::numeric_limits<T>::max();
        children[i]->template forAllSubElementsOfType<SubLayer>([&](OptimizableElement<SubLayer>* subLayer) {
            if (subLayer->data() != nullptr)
                key = std::min(key, subLayer->data()->height);
        });
        byHeight.emplace(key, children[i]);
    }
    // byHeight still holds the pointers cut off here, and the loop below puts them back into the
    // root.
    children.resize(firstReal);

    int head = mCurrentHead;
    const bool reverted = mRoot.mDrawOrder == DrawingOrder::FixedReverted;
    const T lowestKey = byHeight.begin()->first;
    Element* lowest = byHeight.begin()->second;
    bool lowestLinked = false;
    bool headAmongLowest = false;
    std::size_t insertAt = children.size();
    for (auto it = byHeight.begin(); it != byHeight.end(); ++it) {
        Element* element = it->second;
        if (reverted) {
            reportAssertion("false", "Test this before usage!");
            mRoot.insertChild(insertAt, element);
        } else {
            mRoot.appendChild(element);
        }
        if (it->first == lowestKey && headOf(element) == head)
            headAmongLowest = true;
        const auto next = std::next(it);
        // Only at the end of the lowest group is it known whether the current head belongs to it,
        // so the preference can change no earlier. A negative current head is left as it is.
        if (!lowestLinked && (next == byHeight.end() || next->first != lowestKey)) {
            lowestLinked = true;
            if (head >= 0 && !headAmongLowest)
                head = headOf(lowest);
        }
    }

    auto* lowestHead = static_cast<OptimizableElement<ToolHead>*>(lowest);
    switch (mRoot.mDrawOrder) {
    case DrawingOrder::Fixed:
        return lowestHead;
    case DrawingOrder::FixedReverted:
        mRoot.mDrawOrder = DrawingOrder::Fixed;
        return lowestHead;
    case DrawingOrder::Optimizable: {
        // The returned head need not be the first child in this order. A head without a record
        // falls back to the lowest one.
        const auto found = mToolHeads.find(head);
        if (found == mToolHeads.end())
            return lowestHead;
        return mRoot.template findSubElement<ToolHead>(&found->second);
    }
    case DrawingOrder::FreelyRevertible:
    case DrawingOrder::Circulatable:
        // Only the two ends of the list are considered as starts. With children 1, 2, 0 and
        // current head 2 neither end matches, and null leaves the start open.
        if (headOf(lowest) == head)
            return lowestHead;
        if (headOf(mRoot.back()) == head)
            return static_cast<OptimizableElement<ToolHead>*>(mRoot.back());
        return nullptr;
    default:
        reportAssertion("false", "Unhandled DrawingOrder, using Fixed as default");
        return lowestHead;
    }
}

// Tries each start candidate against each remembered position and keeps the closest pair; on a tie
// the earlier one stays. With positions (0,0) and (10,0) and candidates at (3,0) and (9,0), the
// second wins with a squared distance of 1. Without positions or usable candidates the first
// candidate is returned.
template <typename T>
typename PathOptimizerHandler<T>::Leaf* PathOptimizerHandler<T>::selectFirstLeaf(Element* toolHead)
{
    if (toolHead == nullptr || toolHead->mStartCandidates.empty())
        return nullptr;
    Leaf* best = toolHead->mStartCandidates.front();
    T bestDistance = std::numeric_limits<T>::max();
    for (const Vec2& position : mPositions) {
        for (Leaf* candidate : toolHead->mStartCandidates) {
            if (candidate->data() == nullptr || candidate->data()->empty())
                continue;
            const T d = squaredDistance(candidate->data()->frontPos(), position);
            if (d < bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
    }
    // The old positions are needed until the search is over; from here on only the chosen start is
    // remembered. The early return for a null head leaves them untouched.
    mPositions.clear();
    if (best->data() != nullptr && !best->data()->empty())
        mPositions.push_back(best->data()->frontPos());
    return best;
}

// Both arguments are results for the next layer: the head that ends this one and up to two
// positions to start near. An empty root leaves them unchanged.
template <typename T>
void PathOptimizerHandler<T>::optimizeGreedy(int& lastHead, DynamicArray<Vec2>& positions)
{
    if (mRoot.empty())
        return;
    Element* first = selectFirstToolHeadElement();
    // The head must be chosen before this call, since it decides which heads receive a share.
    mergeMultiHeadAreas(first != nullptr ? headOf(first) : mCurrentHead);
    mRoot.collectLeaves();
    // collectLeaves removes emptied elements: the chosen head may be gone.
    if (std::find(mRoot.children().begin(), mRoot.children().end(), first) == mRoot.children().end())
        first = nullptr;
    mRoot.optimize(selectFirstLeaf(first), nullptr);
    if (mRoot.empty()) {
        lastHead = mCurrentHead;
        positions = mPositions;
        return;
    }
    Element* last = mRoot.back();
    lastHead = headOf(last);
    if (last->mStartLeaf == nullptr || last->mStartLeaf->data() == nullptr || last->mStartLeaf->data()->empty()) {
        reportAssertion("false", "No selected start leaf found for last toolhead, falling back to using first toolhead's "
                                 "starting position to use in next layer for optimization. This should never happen!");
        positions = mPositions;
        return;
    }
    positions.clear();
    positions.push_back(last->mStartLeaf->data()->frontPos());
    DynamicArray<Element*> islands;
    last->template forAllSubElementsOfType<const Polygon2D<T>>(
        [&](OptimizableElement<const Polygon2D<T>>* island) { islands.push_back(island); });
    // The start of the second to last island is offered as another position, so the next layer can
    // begin near either one.
    if (islands.size() >= 2) {
        const Element* secondToLast = islands[islands.size() - 2];
        if (secondToLast->mStartLeaf != nullptr && secondToLast->mStartLeaf->data() != nullptr
            && !secondToLast->mStartLeaf->data()->empty())
            positions.push_back(secondToLast->mStartLeaf->data()->frontPos());
    }
}

// Hands the multi-head paths to the real heads, then removes the multi-head element from the front
// of the root.
template <typename T>
void PathOptimizerHandler<T>::mergeMultiHeadAreas(int selectedFirstHead)
{
    if (mToolHeads.find(HeadId::MultiHead) == mToolHeads.end())
        return;
    DynamicArray<int> heads;
    for (const auto& [index, record] : mToolHeads) {
        // The chosen head gets no share if it is also the current one. With heads 0 and 1 and
        // current head 0, choosing 0 leaves everything to head 1, while choosing 1 shares between
        // both.
        if (index >= 0 && !(index == selectedFirstHead && selectedFirstHead == mCurrentHead))
            heads.push_back(index);
    }
    if (!mAboveLastHeadChange && heads.empty()) {
        if (selectedFirstHead < 0)
            reportAssertion("selectedFirstHead >= 0", "The selected first head is not determined, falling back to first "
                                                      "toolhead, which might not always be good");
        heads.push_back(selectedFirstHead < 0 ? 0 : selectedFirstHead);
    }
    DynamicArray<Element*> multiHeads;
    // The elements are gathered first, because sharing inserts figures into the tree.
    for (Element* child : mRoot.children()) {
        if (child->type() == ElementKind::ToolHead && headOf(child) == HeadId::MultiHead)
            multiHeads.push_back(child);
    }
    if (!heads.empty()) {
        for (Element* multiHead : multiHeads)
            shareMultiHeadPaths(multiHead, heads);
    }
    // The multi-head element leaves the tree; what was not handed out is not drawn.
    if (!mRoot.empty() && mRoot.front()->type() == ElementKind::ToolHead && headOf(mRoot.front()) == HeadId::MultiHead) {
        Element* multiHead = mRoot.front();
        mRoot.unlinkChild(multiHead);
        Element::destroySubtree(multiHead);
    }
}

// Cuts the total path length into equal consecutive stretches, one per head, and copies the
// figures once for each head.
template <typename T>
void PathOptimizerHandler<T>::shareMultiHeadPaths(Element* multiHead, const DynamicArray<int>& heads)
{
    DynamicArray<Leaf*> leaves;
    multiHead->template forAllSubElementsOfType<Path2D<T>>([&](Leaf* leaf) { leaves.push_back(leaf); });
    DynamicArray<OptimizableElement<Figure<T>>*> figures;
    multiHead->template forAllSubElementsOfType<Figure<T>>([&](OptimizableElement<Figure<T>>* figure) { figures.push_back(figure); });
    // The total must be taken before the loop below, which strips the leaves of their data.
    T total = T(0);
    for (const Leaf* leaf : leaves) {
        if (leaf->data() != nullptr)
            total += leaf->data()->length();
    }
    const T n = static_cast<T>(heads.size());
    for (std::size_t a = 0; a < heads.size(); ++a) {
        const int head = heads[a];
        Strategy& headStart = mStrategies[headStartStrategyName];
        headStart.name = headStartStrategyName;
        ToolHead& record = mToolHeads[head];
        record.index = head;
        // A head already in the tree gets the head-start strategy as its pinned first child; the
        // copies are inserted under the same strategy name.
        if (auto* target = mRoot.template findSubElement<ToolHead>(&record)) {
            auto* strategy = makeElement(&headStart, mParameters.strategyParams.drawOrder);
            target->insertChild(0, strategy);
            target->mFirstChildPinned = true;
        }
        // With a total of 90 and three heads, the second head (a = 1) gets the stretch from 30 to
        // 60. Both bounds are passed by reference and keep counting down from figure to figure.
        T start = static_cast<T>(a) * total / n;
        T end = total / n + static_cast<T>(a) * total / n;
        for (OptimizableElement<Figure<T>>* figure : figures)
            copyFigureForHead(figure, head, start, end);
        for (Leaf* leaf : leaves)
            leaf->setData(nullptr);
    }
}

// Copies the figure's area for one head and trims the copy's fill paths to the stretch from start
// to end. Both bounds are relative to the next path and are reduced by the length of each valid
// path passed.
template <typename T>
void PathOptimizerHandler<T>::copyFigureForHead(OptimizableElement<Figure<T>>* figureElement, int head, T& start, T& end)
{
    const Figure<T>* figure = figureElement->data();
    if (figure == nullptr || figure->area == nullptr)
        return;
    auto* owner = static_cast<AreaGenerations<T>*>(figure->area->parent());
    if (owner == nullptr || owner->container().empty()) {
        log::error("A multi-head area without its generations cannot be shared among the heads");
        return;
    }
    const T lowest = owner->container().begin()->first;
    // The copy goes one above the lowest generation; when another head's copy is there already, it
    // goes above the highest, so that every head gets a copy of its own.
    T value = lowest + T(1);
    if (owner->find(value) != nullptr)
        value = owner->container().rbegin()->first + T(1);
    owner->addGeneration(value, *figure->area);
    Area<T>* copy = owner->find(value);
    if (copy == nullptr)
        return;
    copy->setGenerationValue(lowest);

    // insertFigure works from mParameters, so the settings are replaced for this one insertion and
    // restored right after it.
    const SlicerParameters<T> saved = mParameters;
    mParameters.pathParams.drawOrder = figureElement->mDrawOrder;
    Element* level = figureElement->mParent;
    // The entries follow the tree upwards from the figure's parent, so their order must match its
    // levels. The null entry steps over a level without taking its draw order.
    DrawingOrder* targets[] = {&mParameters.areaParameters.drawOrder, &mParameters.drawingGroupParams.drawOrder,
                               &mParameters.islandParameters.drawOrder, &mParameters.roleParams.drawOrder, nullptr,
                               &mParameters.objectParams.drawOrder, &mParameters.strategyParams.drawOrder};
    for (DrawingOrder* target : targets) {
        if (level == nullptr)
            break;
        if (target != nullptr)
            *target = level->mDrawOrder;
        level = level->mParent;
    }
    mParameters.segmentParams.head = head;
    insertFigure(Figure<T>{copy, figure->poly}, head, headStartStrategyName);
    mParameters = saved;

    for (Path2D<T>* path : copy->fillPathsForPoly(figure->poly)) {
        if (path == nullptr || !path->isValid())
            continue;
        // The length is measured before any cut, because the tail cut and the bounds both refer to
        // the whole path.
        const T w = path->length();
        const auto dropLeaf = [&]() {
            path->clear();
            if (Leaf* leaf = mRoot.template findSubElement<Path2D<T>>(path))
                leaf->setData(nullptr);
        };
        // For the stretch 30 to 60, a path of 40 loses 30 and keeps 10, leaving bounds of -10 and
        // 20. A following path of 50 loses its last 30 and keeps 20, so the head draws 30 in all.
        if (w <= start) {
            start -= w;
            end -= w;
            dropLeaf();
        } else if (end <= T(0)) {
            dropLeaf();
        } else {
            if (start > T(0)) {
                path->open();
                path->eraseLength(-start);
            }
            if (w > end) {
                path->open();
                path->eraseLength(w - end);
            }
            start -= w;
            end -= w;
        }
    }
}

// The templates are defined in this source file, so other sources can link only against the float
// versions instantiated here.
template OptimizableElement<ToolHead>* PathOptimizerHandler<float>::selectFirstToolHeadElement();
template PathOptimizerHandler<float>::Leaf* PathOptimizerHandler<float>::selectFirstLeaf(Element*);
template void PathOptimizerHandler<float>::optimizeGreedy(int&, DynamicArray<Vec2>&);
template void PathOptimizerHandler<float>::mergeMultiHeadAreas(int);
template void PathOptimizerHandler<float>::shareMultiHeadPaths(Element*, const DynamicArray<int>&);
template void PathOptimizerHandler<float>::copyFigureForHead(OptimizableElement<Figure<float>>*, int, float&, float&);

} // namespace tarn::slicer
