/*
 * Maintains the tree whose leaves are the paths to print and whose inner elements group them by
 * head, strategy, object, figure and the like. Each element keeps the leaves at which printing of
 * its subtree may start and end; collectLeaves fills these sets from the bottom up, following each
 * element's drawing order, and prunes branches without candidates. Later single-leaf removals and
 * insertions walk down from an upper element and correct the sets along the way, keeping the
 * figure's area in step with the tree.
 */
#include "slicer/paths/OptimizableElement.h"

#include <algorithm>
#include <cstdio>

#include "core/Assert.h"
#include "geometry/Polygon2D.h"
#include "slicer/driver/Area.h"

namespace tarn::slicer {

// Sets the new parent without detaching the child from an old one; a child that already sits in a
// tree has to be unlinked first, as reparentTo does.
template <typename T>
void OptimizableElementBase<T>::appendChild(OptimizableElementBase* child)
{
    child->mParent = this;
    mChildren.push_back(child);
}

// A position past the end is cut down to the size, so the child is then appended.
template <typename T>
void OptimizableElementBase<T>::insertChild(std::size_t position, OptimizableElementBase* child)
{
    child->mParent = this;
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(std::min(position, mChildren.size())), child);
}

// Detaches without deleting: the caller takes over the child and must attach it elsewhere or
// destroy it. False means it was not a direct child.
template <typename T>
bool OptimizableElementBase<T>::unlinkChild(OptimizableElementBase* child)
{
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end())
        return false;
    mChildren.erase(found);
    return true;
}

// The element is not removed from its parent's list here, so callers unlink it beforehand.
template <typename T>
void OptimizableElementBase<T>::destroySubtree(OptimizableElementBase* element)
{
    if (element == nullptr)
        return;
    // Iteratively, children before parents, so that deep trees need no deep recursion.
    std::vector<OptimizableElementBase*> pending{element};
    std::vector<OptimizableElementBase*> order;
    while (!pending.empty()) {
        OptimizableElementBase* next = pending.back();
        pending.pop_back();
        order.push_back(next);
        for (OptimizableElementBase* child : next->mChildren)
            pending.push_back(child);
    }
    // The list holds each parent ahead of its children, hence the reverse walk. For R with
    // children A and B, and C under A, it reads R, B, A, C, and deletion runs C, A, B, R.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        delete *it;
}

// Joins the two candidate sets, which need not cover the whole subtree: under a Fixed order of
// three children, the leaves of the middle child are in neither set.
template <typename T>
LeafSet<typename OptimizableElementBase<T>::Leaf> OptimizableElementBase<T>::allLeaves() const
{
    LeafSet<Leaf> result;
    result.insertAll(mStartCandidates);
    result.insertAll(mEndCandidates);
    return result;
}

// Children collect first, since their sets are the input for this element's own. The sets are
// added to and not cleared beforehand.
template <typename T>
void OptimizableElementBase<T>::collectLeaves()
{
    const bool free = mDrawOrder == DrawingOrder::Optimizable || mDrawOrder == DrawingOrder::Circulatable;
    std::vector<OptimizableElementBase*> emptied;
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        OptimizableElementBase* child = mChildren[i];
        child->collectLeaves();
        if (free) {
            // In a free order any child may come first or last. A pinned first child supplies the
            // starts and the others the ends, unless it is the sole child and supplies both.
            if (!mFirstChildPinned) {
                mStartCandidates.insertAll(child->mStartCandidates);
                mEndCandidates.insertAll(child->mEndCandidates);
            } else if (i == 0) {
                mStartCandidates.insertAll(child->mStartCandidates);
                if (mChildren.size() == 1)
                    mEndCandidates.insertAll(child->mEndCandidates);
            } else {
                mEndCandidates.insertAll(child->mEndCandidates);
            }
        }
        if (child->mStartCandidates.empty() && child->mEndCandidates.empty())
            emptied.push_back(child);
    }
    // Unlinking waits until the loop above is done, because removing a child during it would shift
    // the indices and skip a sibling.
    for (OptimizableElementBase* child : emptied) {
        unlinkChild(child);
        destroySubtree(child);
    }
    // An element that lost all its children has empty sets as well, so its parent prunes it in
    // turn.
    if (mChildren.empty())
        return;
    // Read after the pruning, so these are surviving children. With a single child all three are
    // the same element.
    OptimizableElementBase* first = mChildren.front();
    OptimizableElementBase* second = mChildren.size() > 1 ? mChildren[1] : first;
    OptimizableElementBase* last = mChildren.back();
    const std::size_t n = mChildren.size();
    switch (mDrawOrder) {
    case DrawingOrder::Fixed:
        mStartCandidates.insertAll(first->mStartCandidates);
        mEndCandidates.insertAll(last->mEndCandidates);
        break;
    // The sequence may run either way. For A, B, C, D it starts at A or D and ends at A or D; with
    // A pinned it starts at A, and the rest runs B to D or D to B, ending at D or B.
    case DrawingOrder::FreelyRevertible:
        mStartCandidates.insertAll(first->mStartCandidates);
        if (!mFirstChildPinned) {
            mStartCandidates.insertAll(last->mStartCandidates);
            mEndCandidates.insertAll(first->mEndCandidates);
            mEndCandidates.insertAll(last->mEndCandidates);
        } else {
            mEndCandidates.insertAll(second->mEndCandidates);
            // With two children the second is also the last and has been added already.
            if (n >= 3)
                mEndCandidates.insertAll(last->mEndCandidates);
        }
        break;
    // Runs backwards: A, B, C prints as C, B, A. With A pinned it prints as A, C, B, so the end
    // lies in the second child.
    case DrawingOrder::FixedReverted:
        if (!mFirstChildPinned) {
            mStartCandidates.insertAll(last->mStartCandidates);
            mEndCandidates.insertAll(first->mEndCandidates);
        } else {
            mStartCandidates.insertAll(first->mStartCandidates);
            mEndCandidates.insertAll(second->mEndCandidates);
        }
        break;
    // The free orders were already dealt with in the loop over the children.
    default:
        break;
    }
}

template <typename Data>
void OptimizableElement<Data>::collectLeaves()
{
    OptimizableElementBase<float>::collectLeaves();
}

// A path is its own start and end candidate, which is where the upward collection begins. One
// without data stays out of both sets, so its parent prunes it. This specialization has to stand
// before the explicit instantiation of the class below.
template <>
void OptimizableElement<Path2D<float>>::collectLeaves()
{
    if (mData != nullptr) {
        mStartCandidates.insert(this);
        mEndCandidates.insert(this);
    }
}

// Called with depth 0, it puts direct children at the left edge and indents each further level by
// three spaces. The root adds no line break after its label.
template <typename T>
std::string OptimizableElementBase<T>::dumpTree(unsigned depth) const
{
    std::string text = label();
    if (type() != ElementKind::Root)
        text += "\r\n";
    for (const OptimizableElementBase* child : mChildren) {
        for (unsigned i = 0; i < depth; ++i)
            text += "   ";
        text += child->dumpTree(depth + 1);
    }
    return text;
}

namespace {

std::string pointerText(const void* pointer)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(pointer));
}

std::string heightText(float height)
{
    return std::to_string(height);
}

} // namespace

// Missing data prints as 0 or an empty name. The final branch serves paths; a new data type
// without a branch of its own would end up there.
template <typename Data>
std::string OptimizableElement<Data>::label() const
{
    if constexpr (std::is_same_v<Data, ToolHead>)
        return "- ToolHead (" + std::to_string(mData != nullptr ? mData->index : 0) + ")";
    else if constexpr (std::is_same_v<Data, Strategy>)
        return "- Strategy (" + (mData != nullptr ? mData->name : std::string()) + ")";
    else if constexpr (std::is_same_v<Data, Object>)
        return "- Object (" + std::to_string(mData != nullptr ? mData->index : 0) + ")";
    else if constexpr (std::is_same_v<Data, Role>)
        return "- Role (" + (mData != nullptr ? mData->name : std::string()) + ")";
    else if constexpr (std::is_same_v<Data, SubLayer>)
        return "- SubLayer (" + heightText(mData != nullptr ? mData->height : 0.0f) + ")";
    else if constexpr (std::is_same_v<Data, const Polygon2D<float>>)
        return "- Island (" + pointerText(mData) + ")";
    else if constexpr (std::is_same_v<Data, AreaDrawingGroup<float>>)
        return "- AreaGroup (" + std::to_string(mData != nullptr ? mData->ids.size() : 0) + ")";
    else if constexpr (std::is_same_v<Data, Group>)
        return "- Group (" + (mData != nullptr ? mData->name : std::string()) + ")";
    else if constexpr (std::is_same_v<Data, Figure<float>>) {
        if (mData == nullptr || mData->area == nullptr)
            return "- Figure (" + pointerText(mData != nullptr ? mData->poly : nullptr) + " : : )";
        return "- Figure (" + pointerText(mData->poly) + " : " + heightText(mData->area->thickness.bottom) + " : "
               + heightText(mData->area->thickness.top) + ")";
    } else
        return "- Path (" + std::to_string(mData != nullptr ? mData->size() : 0) + ")";
}

// If the new parent already has a child of the same type and data, this element's children are
// passed on to that child and the element itself stays where it is. Otherwise it moves to the end
// of the new parent's list. Nothing happens for an element without children, and candidate sets
// are not updated.
template <typename T>
void OptimizableElementBase<T>::reparentTo(OptimizableElementBase* newParent)
{
    if (type() == ElementKind::Root) {
        reportAssertion("false", "Cannot reparent root element");
        return;
    }
    if (newParent == nullptr || mChildren.empty())
        return;
    for (OptimizableElementBase* sibling : newParent->mChildren) {
        if (sibling != this && sibling->type() == type() && sibling->dataAddress() == dataAddress()) {
            // A copy, because a child that moves unlinks itself from mChildren.
            const Children moving = mChildren;
            for (OptimizableElementBase* child : moving)
                child->reparentTo(sibling);
            return;
        }
    }
    if (mParent != nullptr)
        mParent->unlinkChild(this);
    newParent->appendChild(this);
}

// Call this on an element above the leaf's figure: the figure's parent is the level that frees the
// path and the leaf. After success the leaf pointer must not be used again.
template <typename T>
bool OptimizableElementBase<T>::removeLeafFromTree(Leaf* leaf)
{
    if (leaf == nullptr) {
        reportAssertion("leaf != nullptr && \"Trying to remove nonexistent leaf\"");
        return false;
    }
    const Vec2 front = leaf->data() != nullptr && !leaf->data()->empty() ? leaf->data()->frontPos() : Vec2(0);
    const Vec2 end = leaf->data() != nullptr && !leaf->data()->empty() ? leaf->data()->lastPos() : Vec2(0);
    // Erased before the searches below, so that the leaf cannot be chosen as its own replacement.
    mStartCandidates.erase(leaf);
    mEndCandidates.erase(leaf);
    if (mStartLeaf == leaf) {
        Result best;
        for (Leaf* candidate : mStartCandidates) {
            if (candidate->data() == nullptr)
                continue;
            const Result r = calculateMinDistanceFromPos(front, candidate, mStartLeaf, mEndLeaf);
            if (r.distance < best.distance)
                best = r;
        }
        applyDistanceResult(best);
        mStartLeaf = best.toLeaf;
    }
    if (mEndLeaf == leaf) {
        Result best;
        for (Leaf* candidate : mEndCandidates) {
            if (candidate->data() == nullptr)
                continue;
            const Result r = calculateMinDistanceToPos(candidate, end, false);
            if (r.distance < best.distance)
                best = r;
        }
        applyDistanceResult(best);
        mEndLeaf = best.fromLeaf;
    }
    // The leaf just reports that it was found; deleting it is left to the level above its figure.
    if (static_cast<const void*>(this) == static_cast<const void*>(leaf))
        return true;
    if (mChildren.empty())
        return false;
    bool result = false;
    std::vector<OptimizableElementBase*> emptied;
    const Children current = mChildren;
    for (OptimizableElementBase* child : current) {
        if (!child->removeLeafFromTree(leaf))
            continue;
        if (child->type() == ElementKind::Figure) {
            auto* figureElement = static_cast<OptimizableElement<Figure<T>>*>(child);
            const Figure<T>* figure = figureElement->data();
            Path2D<T>* path = leaf->data();
            if (figure == nullptr || figure->area == nullptr || !figure->area->removeFillPath(figure->poly, path)) {
                reportAssertion("false && \"Removing path leaf from area which does not have the path itself\"");
                // The path stays with whoever holds it; only a path taken out of its area is freed.
                path = nullptr;
            }
            child->unlinkChild(leaf);
            delete path;
            delete leaf;
        }
        result = true;
        // The figure level must not destroy the leaf, although it has no children, since the
        // figure's parent still needs it. Other elements left empty go, level by level: removing a
        // figure's last path deletes the figure too.
        if (child != static_cast<OptimizableElementBase*>(leaf) && child->mChildren.empty())
            emptied.push_back(child);
        // A leaf sits at one place in the tree and may just have been deleted there: the children
        // after it must not be asked about it.
        break;
    }
    for (OptimizableElementBase* child : emptied) {
        unlinkChild(child);
        destroySubtree(child);
    }
    return result;
}

// Places the leaf directly before hint, among the same siblings. Like removal, it must start above
// the figure, or the area is not told about the new path.
template <typename T>
bool OptimizableElementBase<T>::insertLeafToTree(Leaf* leaf, Leaf* hint)
{
    if (leaf == nullptr)
        reportAssertion("leaf != nullptr && \"Trying to insert nonexistent leaf\"");
    if (hint == nullptr)
        reportAssertion("hint != nullptr && \"Inserting leaf to tree without hint leaf\"");
    if (leaf == nullptr || hint == nullptr)
        return false;
    // The leaf becomes a candidate wherever hint is one. It also takes over as start leaf from
    // hint, because it now comes first; the end leaf stays.
    if (mStartCandidates.contains(hint))
        mStartCandidates.insert(leaf);
    if (mEndCandidates.contains(hint))
        mEndCandidates.insert(leaf);
    if (mStartLeaf == hint)
        mStartLeaf = leaf;
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        OptimizableElementBase* child = mChildren[i];
        if (child == static_cast<OptimizableElementBase*>(hint)) {
            insertChild(i, leaf);
            // The new leaf gets the sets that collectLeaves would have given it, as no collection
            // runs here.
            leaf->mStartCandidates.insert(leaf);
            leaf->mEndCandidates.insert(leaf);
            leaf->mStartLeaf = leaf;
            leaf->mEndLeaf = leaf;
            return true;
        }
        if (child->insertLeafToTree(leaf, hint)) {
            // Counterpart of removeFillPath in the removal: the area's fill has to list the same
            // paths as the tree.
            if (child->type() == ElementKind::Figure) {
                const Figure<T>* figure = static_cast<OptimizableElement<Figure<T>>*>(child)->data();
                if (figure != nullptr && figure->area != nullptr)
                    figure->area->addFillPath(figure->poly, leaf->data());
            }
            return true;
        }
    }
    return false;
}

// The member templates are defined in this source file, so a new data type needs its own line here
// to link.
template class OptimizableElementBase<float>;
template class OptimizableElement<ToolHead>;
template class OptimizableElement<Strategy>;
template class OptimizableElement<Object>;
template class OptimizableElement<Role>;
template class OptimizableElement<SubLayer>;
template class OptimizableElement<const Polygon2D<float>>;
template class OptimizableElement<AreaDrawingGroup<float>>;
template class OptimizableElement<Group>;
template class OptimizableElement<Figure<float>>;
template class OptimizableElement<Path2D<float>>;

} // namespace tarn::slicer
