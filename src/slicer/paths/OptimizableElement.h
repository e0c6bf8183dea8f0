#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "geometry/Path2D.h"
#include "geometry/SegmentHandle.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/paths/Figure.h"
#include "slicer/paths/OptimizerKeys.h"

namespace tarn::slicer {

template <typename T>
class Polygon2D;
template <typename Data>
class OptimizableElement;

// The leaves at which an element may be entered or left. A set that remembers insertion order:
// iteration (and so every tie between equally distant connections) never depends on pointer
// values.
template <typename Leaf>
class LeafSet {
public:
    bool insert(Leaf* leaf)
    {
        if (!mIndex.insert(leaf).second)
            return false;
        mItems.push_back(leaf);
        return true;
    }
    bool erase(Leaf* leaf)
    {
        if (mIndex.erase(leaf) == 0)
            return false;
        for (auto it = mItems.begin(); it != mItems.end(); ++it) {
            if (*it == leaf) {
                mItems.erase(it);
                break;
            }
        }
        return true;
    }
    bool contains(Leaf* leaf) const { return mIndex.count(leaf) != 0; }
    void insertAll(const LeafSet& other)
    {
        for (Leaf* leaf : other.mItems)
            insert(leaf);
    }
    void clear()
    {
        mItems.clear();
        mIndex.clear();
    }
    std::size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    Leaf* front() const { return mItems.empty() ? nullptr : mItems.front(); }
    auto begin() const { return mItems.begin(); }
    auto end() const { return mItems.end(); }

private:
    std::vector<Leaf*> mItems;
    std::unordered_set<Leaf*> mIndex;
};

// The move distances measured by one k-opt search (KOptRefinement.cpp).
template <typename T>
struct KOptDistanceCache;

// One connection from an exit leaf to an entry leaf and how both leaves' paths have to be turned
// for it. The distance is squared (XY plane).
template <typename T>
struct leafDistanceResult {
    using Leaf = OptimizableElement<Path2D<T>>;
    T distance = std::numeric_limits<T>::max();
    Leaf* fromLeaf = nullptr;
    bool fromReversed = false;
    // A closed path is rotated, an open one split (warm-up only), at fromRotateAt.
    bool fromRotated = false;
    SegmentHandle<T> fromRotateAt;
    Leaf* toLeaf = nullptr;
    bool toReversed = false;
    bool toRotated = false;
    SegmentHandle<T> toRotateAt;
};

// The element kinds of the tree; the root is 0.
enum class ElementKind : int {
    Root = 0,
    ToolHead = 1,
    Strategy = 2,
    Object = 3,
    Role = 4,
    SubLayer = 5,
    Island = 6,
    AreaDrawingGroup = 7,
    Group = 8,
    Figure = 9,
    Path = 10,
};

template <typename Data>
struct ElementKindOf;
template <>
struct ElementKindOf<ToolHead> {
    static constexpr ElementKind value = ElementKind::ToolHead;
};
template <>
struct ElementKindOf<Strategy> {
    static constexpr ElementKind value = ElementKind::Strategy;
};
template <>
struct ElementKindOf<Object> {
    static constexpr ElementKind value = ElementKind::Object;
};
template <>
struct ElementKindOf<Role> {
    static constexpr ElementKind value = ElementKind::Role;
};
template <>
struct ElementKindOf<SubLayer> {
    static constexpr ElementKind value = ElementKind::SubLayer;
};
template <>
struct ElementKindOf<const Polygon2D<float>> {
    static constexpr ElementKind value = ElementKind::Island;
};
template <>
struct ElementKindOf<AreaDrawingGroup<float>> {
    static constexpr ElementKind value = ElementKind::AreaDrawingGroup;
};
template <>
struct ElementKindOf<Group> {
    static constexpr ElementKind value = ElementKind::Group;
};
template <>
struct ElementKindOf<Figure<float>> {
    static constexpr ElementKind value = ElementKind::Figure;
};
template <>
struct ElementKindOf<Path2D<float>> {
    static constexpr ElementKind value = ElementKind::Path;
};

// A node of the path optimiser's tree: its children in drawing order, the order rule for them,
// the leaves at which it may be entered and left and, after ordering, the leaves at which it is.
// A plain base element is the root. Elements never own each other: the path optimiser creates
// and destroys them all (destroySubtree); the children are held in a vector because the k-opt
// moves address them by position.
template <typename T>
class OptimizableElementBase {
public:
    using Leaf = OptimizableElement<Path2D<T>>;
    using Children = std::vector<OptimizableElementBase*>;
    using Vec2 = glm::vec<2, T>;
    using Result = leafDistanceResult<T>;
    // Leaves that may give material to a warm-up, with the figure above each; in the order in
    // which they were found.
    using ProviderMap = std::vector<std::pair<Leaf*, Figure<T>*>>;

    OptimizableElementBase() = default;
    OptimizableElementBase(const OptimizableElementBase&) = delete;
    OptimizableElementBase& operator=(const OptimizableElementBase&) = delete;
    virtual ~OptimizableElementBase() = default;

    // ---- Children ---------------------------------------------------------------------------------
    Children& children() { return mChildren; }
    const Children& children() const { return mChildren; }
    std::size_t size() const { return mChildren.size(); }
    bool empty() const { return mChildren.empty(); }
    OptimizableElementBase* front() const { return mChildren.empty() ? nullptr : mChildren.front(); }
    OptimizableElementBase* back() const { return mChildren.empty() ? nullptr : mChildren.back(); }
    void appendChild(OptimizableElementBase* child);
    void insertChild(std::size_t position, OptimizableElementBase* child);
    // Unlinks the child (not destroyed); false when it is not a child.
    bool unlinkChild(OptimizableElementBase* child);
    // Deletes the element with everything below it.
    static void destroySubtree(OptimizableElementBase* element);

    // ---- Kinds and lookups ------------------------------------------------------------------------
    virtual ElementKind type() const { return ElementKind::Root; }
    virtual const void* dataAddress() const { return nullptr; }
    virtual bool warmupProvider() const { return true; }
    virtual T warmupLength() const { return T(0); }
    // Fills the candidate sets of this element and of everything below, removing empty children.
    virtual void collectLeaves();
    LeafSet<Leaf> allLeaves() const;
    // The first element of the kind below this one (pre-order) whose data is the key.
    template <typename Data>
    OptimizableElement<Data>* findSubElement(const Data* key) const
    {
        for (OptimizableElementBase* child : mChildren) {
            if (child->type() == ElementKindOf<Data>::value && child->dataAddress() == key)
                return static_cast<OptimizableElement<Data>*>(child);
            if (auto* found = child->template findSubElement<Data>(key))
                return found;
        }
        return nullptr;
    }
    // Visits the elements of the kind below this one; an element of the kind is not searched.
    template <typename Data, typename F>
    void forAllSubElementsOfType(F&& visitor) const
    {
        for (OptimizableElementBase* child : mChildren) {
            if (child->type() == ElementKindOf<Data>::value)
                visitor(static_cast<OptimizableElement<Data>*>(child));
            else
                child->template forAllSubElementsOfType<Data>(visitor);
        }
    }
    // Text dump: the label, "\r\n", then each child's dump indented by three spaces per level.
    virtual std::string dumpTree(unsigned depth) const;
    // Moves the element below the new parent, merging into an element of the same key there.
    virtual void reparentTo(OptimizableElementBase* newParent);

    // ---- Greedy ordering --------------------------------------------------------------------------
    // Orders this element and everything below it; a null leaf keeps the current one.
    void optimize(Leaf* startLeaf, Leaf* endLeaf);
    // Orders this element's children.
    void optimizeGreedy();
    bool isInSameSubElement(Leaf* a, Leaf* b) const;
    // The child (below a chain of only children) whose leaves hold the leaf, or null: a leaf x is
    // in the same sub-element as the leaf when that child holds x too.
    const OptimizableElementBase* subElementHolding(Leaf* leaf) const;
    bool holds(Leaf* leaf) const { return mStartCandidates.contains(leaf) || mEndCandidates.contains(leaf); }
    bool allowsReversal() const { return mDrawOrder != DrawingOrder::Fixed && mDrawOrder != DrawingOrder::FixedReverted; }
    Result calculateMinDistanceFromPos(const Vec2& point, Leaf* entry, Leaf* fixedA, Leaf* fixedB) const;
    Result calculateMinDistance(Leaf* exit, Leaf* entry, Leaf* fixedA, Leaf* fixedB) const;
    Result calculateMinDistanceToPos(Leaf* exit, const Vec2& point, bool allPoints) const;
    static void applyDistanceResult(const Result& result);
    bool removeLeafFromTree(Leaf* leaf);
    bool insertLeafToTree(Leaf* leaf, Leaf* hint);

    // ---- K-opt refinement -------------------------------------------------------------------------
    T optimizeOnlyKOpt(T threshold, int limit);
    T optimizeKOpt(T threshold, int limit);
    T twoOpt(T threshold, int limit);
    T threeOpt(T threshold, int limit);
    std::pair<T, T> reverseSegmentIfBetter(std::size_t i, std::size_t j, T oldLength);
    std::pair<T, T> reverseSegmentIfBetter(std::size_t i, std::size_t j, std::size_t k);
    Result elementDistance(OptimizableElementBase* a, OptimizableElementBase* b) const;
    // The squared elementDistance of the children at positions from and to, -1 when no leaf pair
    // connects them; measured once while nothing moves (cached during a k-opt search).
    T moveDistance(std::size_t from, std::size_t to) const;

    // ---- Warm-up ----------------------------------------------------------------------------------
    // On an area-drawing-group element: moves pieces of the providers into the warm-up group so
    // that they end at pos; true when a piece was moved.
    bool prependWarmup(ProviderMap providers, T& remaining, OptimizableElementBase* warmupGroup, Vec2 pos);

    OptimizableElementBase* mParent = nullptr;
    DrawingOrder mDrawOrder = DrawingOrder::Fixed;
    bool mFirstChildPinned = false;
    LeafSet<Leaf> mStartCandidates;
    LeafSet<Leaf> mEndCandidates;
    Leaf* mStartLeaf = nullptr;
    Leaf* mEndLeaf = nullptr;

protected:
    virtual std::string label() const { return {}; }
    // The connection lengths of positions i - 1 → i (Euclidean), or -1 when a leaf is missing.
    T connectionLength(std::size_t position) const;

    // The travel of the whole tree this element belongs to, as its leaves are drawn now.
    T treeTravel() const;

    Children mChildren;
    // Set while the k-opt moves run on a list closed into a loop: the connection back into the
    // first child is not drawn and costs nothing.
    bool mLoopClosed = false;
    // Moves made by the running k-opt search, and the last 2-opt move (i, j) found not to shorten
    // at that count: a 3-opt evaluation skips re-testing it while nothing has moved since.
    std::size_t mKOptMoves = 0;
    std::size_t mRejectedI = 0;
    std::size_t mRejectedJ = 0;
    std::size_t mRejectedAt = static_cast<std::size_t>(-1);
    // The move distances of the running k-opt search, owned by optimizeKOpt (null outside it).
    KOptDistanceCache<T>* mDistanceCache = nullptr;
};

// An element of one tree level: the base plus the key record (or island polygon, drawing group,
// figure or path) it stands for, not owned, and the warm-up settings.
template <typename Data>
class OptimizableElement : public OptimizableElementBase<float> {
public:
    explicit OptimizableElement(Data* data, DrawingOrder order = DrawingOrder::Fixed) : mData(data) { mDrawOrder = order; }

    Data* data() const { return mData; }
    void setData(Data* data) { mData = data; }
    ElementKind type() const override { return ElementKindOf<Data>::value; }
    const void* dataAddress() const override { return mData; }
    bool warmupProvider() const override { return mWarmupProvider; }
    float warmupLength() const override { return mWarmupLength; }
    void collectLeaves() override;

    Data* mData;
    bool mWarmupProvider = true;
    float mWarmupLength = 0.0f;

protected:
    std::string label() const override;
};

template <>
void OptimizableElement<Path2D<float>>::collectLeaves();

using PathLeaf = OptimizableElement<Path2D<float>>;

extern template class OptimizableElementBase<float>;
extern template class OptimizableElement<ToolHead>;
extern template class OptimizableElement<Strategy>;
extern template class OptimizableElement<Object>;
extern template class OptimizableElement<Role>;
extern template class OptimizableElement<SubLayer>;
extern template class OptimizableElement<const Polygon2D<float>>;
extern template class OptimizableElement<AreaDrawingGroup<float>>;
extern template class OptimizableElement<Group>;
extern template class OptimizableElement<Figure<float>>;
extern template class OptimizableElement<Path2D<float>>;

} // namespace tarn::slicer
