/*
 * Builds, copies and edits a path by moving small slot handles while point data stays in
 * per-property vectors. Adding a point takes a slot from newProp, puts its handle in mHandles,
 * writes the position and then lets checkNewSegment extend the box and extreme points. Removing
 * one tests the box border first, marks the slot free with NaN, drops the handle and rebuilds the
 * box only if the border was touched. mVectors holds plain pointers into mProperties, so changes
 * to the set of vectors end in updateCachedProperties or set the pointer directly. Run-time
 * property bits reach their typed vectors through pathVisitBit.
 */
#include "geometry/Path2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/Assert.h"
#include "geometry/Invalid.h"

namespace tarn::slicer {

namespace {

// Calls f(std::integral_constant<int, B>) for the built-in property of the run-time bit number.
template <typename F, std::size_t... I>
void pathVisitBitImpl(int bit, F&& f, std::index_sequence<I...>)
{
    ((bit == static_cast<int>(I) ? (f(std::integral_constant<int, static_cast<int>(I)>{}), 0) : 0), ...);
}

// Turns a run-time bit into a compile-time constant, so that a generic lambda can name the element
// type of that property. The fold compares bit with each index and calls f for the one that
// matches; a bit outside the built-in range calls nothing. The lambda is compiled for every
// built-in bit, so its body must be valid for all their types.
template <typename F>
void pathVisitBit(int bit, F&& f)
{
    pathVisitBitImpl(bit, std::forward<F>(f), std::make_index_sequence<pathPropBuiltInCount>{});
}

// One NaN coordinate is enough to mark a slot free, which is why positions are checked for
// finiteness before they are stored.
template <typename Vec>
bool pathIsFree(const Vec& p)
{
    return std::isnan(p.x) || std::isnan(p.y);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

template <typename T>
Path2D<T>::Path2D()
{
    mProperties.template add<Vec2>(PathPropType::Position);
    updateCachedProperties();
}

// The delegated constructor has already added Position, so requestProperties skips that bit if
// props names it.
template <typename T>
Path2D<T>::Path2D(PathPropType props) : Path2D()
{
    requestProperties(props);
}

template <typename T>
Path2D<T>::Path2D(std::size_t n, PathPropType props) : Path2D(props)
{
    // Only capacity is reserved: size() stays 0 and no slot exists until a point is added.
    mHandles.reserve(n);
    mProperties.reserveAll(n);
}

template <typename T>
Path2D<T>::Path2D(const Vec2& p, PathPropType props) : Path2D(props)
{
    push_back(p);
}

template <typename T>
Path2D<T>::Path2D(const DynamicArray<Vec2>& points, bool closed) : Path2D(DynamicArray<Vec2>(points), closed)
{
}

// Does not delegate to the default constructor: the container starts without a Position vector and
// adopt supplies it. The other entries of mVectors stay null, as such a path holds positions
// alone.
template <typename T>
Path2D<T>::Path2D(DynamicArray<Vec2>&& points, bool closed)
{
    // Points without a finite position cannot be stored (NaN marks a free slot); they are dropped.
    auto& items = points.container();
    const auto notFinite = [](const Vec2& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); };
    const auto firstBad = std::find_if(items.begin(), items.end(), notFinite);
    if (firstBad != items.end()) {
        // Called for its log entry only, and just for the first bad point, however many are
        // dropped.
        checkPosition(*firstBad);
        items.erase(std::remove_if(firstBad, items.end(), notFinite), items.end());
    }
    // Counted after the bad points are gone and before the array is moved from, so handles and
    // slots match one to one.
    const std::size_t n = points.size();
    auto& handles = mHandles.container();
    handles.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        handles.emplace_back(static_cast<int>(i));
    // The positions are the path's one vector: it takes the array's storage as it is.
    mVectors[0] = &mProperties.template adopt<Vec2>(PathPropType::Position, std::move(points));
    // Needs mVectors[0] and the handles in place, as it reads the points through them. It also
    // comes before close(), whose erase relies on a correct box.
    checkAllSegment();
    if (closed)
        close();
}

template <typename T>
Path2D<T>::Path2D(const Path2D& other) : mHandles(other.mHandles), mProperties(other.mProperties)
{
    copyState(other);
    // The pointers must be looked up again, since those of the source lead to the source's own
    // vectors.
    updateCachedProperties();
}

template <typename T>
Path2D<T>::Path2D(Path2D&& other) noexcept
    : mHandles(std::move(other.mHandles))
    , mProperties(std::move(other.mProperties))
{
    copyState(other);
    updateCachedProperties();
    // The source's pointers would still lead to vectors now owned here, so they are worked out
    // again from what its container holds after the move.
    other.updateCachedProperties();
}

template <typename T>
Path2D<T>::Path2D(const Path2D& other, PathPropType props)
    : mHandles(other.mHandles)
    , mProperties(other.mProperties, props | PathPropType::Position)
{
    copyState(other);
    // Creates the named properties that the source lacked. Both this call and the release end by
    // refreshing mVectors, so no separate refresh is needed; Position survives ~props because the
    // release starts at bit 1.
    requestProperties(props);
    releaseProperties(~props);
}

template <typename T>
Path2D<T>::Path2D(Path2D&& other, PathPropType props)
    : mHandles(std::move(other.mHandles))
    , mProperties(std::move(other.mProperties), props | PathPropType::Position)
{
    copyState(other);
    other.updateCachedProperties();
    requestProperties(props);
    releaseProperties(~props);
}

template <typename T>
Path2D<T>& Path2D<T>::operator=(const Path2D& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so an allocation failure while
        // copying leaves this path as it was.
        Path2D copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <typename T>
Path2D<T>& Path2D<T>::operator=(Path2D&& other) noexcept
{
    if (this == &other)
        return *this;
    mHandles = std::move(other.mHandles);
    mProperties = std::move(other.mProperties);
    copyState(other);
    // copyState does not touch the area and length, so without this the measures of the replaced
    // path would be returned for the new points.
    resetCaches();
    updateCachedProperties();
    other.updateCachedProperties();
    return *this;
}

// Slot numbers and point indices can be copied as they are because the handles are taken over in
// the same order. Area and length are left out: a newly constructed path starts with NaN, and
// assignment resets them itself.
template <typename T>
void Path2D<T>::copyState(const Path2D& other)
{
    head = other.head;
    mClosed = other.mClosed;
    mFreeSlot = other.mFreeSlot;
    mLeftIdx = other.mLeftIdx;
    mRightIdx = other.mRightIdx;
    mBoundingBox = other.mBoundingBox;
}

template <typename T>
void Path2D<T>::resetCaches()
{
    mArea = std::numeric_limits<double>::quiet_NaN();
    mLength = std::numeric_limits<T>::quiet_NaN();
}

// ---- Property set ------------------------------------------------------------------------------

template <typename T>
void Path2D<T>::requestProperties(PathPropType props)
{
    // Bits beyond the built-in set are ignored here, as their element type is not known; such
    // vectors are added through propertyContainer().
    for (int bit = 0; bit < pathPropBuiltInCount; ++bit) {
        const PathPropType type = pathPropFromBit(bit);
        if (!hasAll(props, type) || hasAll(mProperties.flags(), type))
            continue;
        pathVisitBit(bit, [&](auto b) { mProperties.template add<Element<decltype(b)::value>>(type); });
    }
    updateCachedProperties();
}

template <typename T>
void Path2D<T>::releaseProperties(PathPropType props)
{
    // Starts at 1 to keep Position, and runs past the built-in bits so that vectors added through
    // the container can be released too.
    for (int bit = 1; bit < pathPropBitCount; ++bit) {
        const PathPropType type = pathPropFromBit(bit);
        if (!hasAll(props, type) || !hasAll(mProperties.flags(), type))
            continue;
        const PropertyVectorHandle entry = mProperties.find(type);
        if (entry.is_valid())
            mProperties.remove(entry);
    }
    updateCachedProperties();
}

template <typename T>
int Path2D<T>::firstBit(std::uint32_t flags)
{
    // For 0 this gives 32, which is no property bit, so setData tests for zero before each call.
    // The flags 0b1100 give 2.
    return std::countr_zero(flags);
}

template <typename T>
void Path2D<T>::updateCachedProperties()
{
    for (int bit = 0; bit < pathPropBuiltInCount; ++bit) {
        // Cleared first, so that a released property falls back to missingVector instead of a
        // dangling pointer.
        mVectors[bit] = nullptr;
        const PathPropType type = pathPropFromBit(bit);
        if (!hasAll(mProperties.flags(), type))
            continue;
        const PropertyVectorHandle entry = mProperties.find(type);
        if (entry.is_valid())
            mVectors[bit] = mProperties.entry(static_cast<std::size_t>(entry.idx()));
    }
}

// Hands out the lowest free slot and then scans upwards for the next one. With slots 2 and 5 free
// among 8, it returns 2 and sets mFreeSlot to 5. The caller must write a finite position, because
// a slot left at NaN counts as free in a later scan.
template <typename T>
OpenMesh::BaseHandle Path2D<T>::newProp()
{
    const int n = static_cast<int>(poses().size());
    const int r = mFreeSlot;
    if (r == -1) {
        // Grows all vectors together, so one slot number stays valid in each of them.
        mProperties.resizeAll(static_cast<std::size_t>(n) + 1);
        return OpenMesh::BaseHandle(n);
    }
    mFreeSlot = -1;
    // Starting above r is enough, since r was the lowest free slot, and it also skips r itself,
    // whose position is still NaN.
    for (int s = r + 1; s < n; ++s) {
        if (pathIsFree(poses()[s])) {
            mFreeSlot = s;
            break;
        }
    }
    return OpenMesh::BaseHandle(r);
}

// Positions of points are numbers: NaN marks a free slot and must never reach a live point.
template <typename T>
bool Path2D<T>::checkPosition(const Vec2& p)
{
    return TARN_ASSERT(std::isfinite(p.x) && std::isfinite(p.y), "A path point must have a finite position");
}

// The point counts in size() from here on although its position may still be NaN. Callers write
// the position next and only then call checkNewSegment.
template <typename T>
OpenMesh::BaseHandle Path2D<T>::appendSlot()
{
    const OpenMesh::BaseHandle slot = newProp();
    mHandles.push_back(slot);
    return slot;
}

// Marks the slot free but leaves its handle in mHandles, which the caller removes afterwards. The
// old position is lost, so border tests must come first. Other property values stay in the slot
// until something overwrites them.
template <typename T>
void Path2D<T>::freeSlotOf(std::size_t i)
{
    const int slot = mHandles[i].idx();
    privatePos(mHandles[i]) = Invalid<Vec2>;
    if (mFreeSlot == -1 || mFreeSlot > slot)
        mFreeSlot = slot;
}

// Copies the position and those built-in properties that both paths hold; the rest of the target
// slot is not written. Source and target may belong to the same path, so the target slot must be
// allocated before the call, as that can move the vectors.
template <typename T>
void Path2D<T>::copyPointData(OpenMesh::BaseHandle to, const SegmentHandle<T>& source, OpenMesh::BaseHandle sourceSlot)
{
    Path2D& src = *source.path;
    const Vec2 p = src.pos(sourceSlot);
    privatePos(to) = p;
    const auto common = static_cast<std::uint32_t>(mProperties.flags() & src.mProperties.flags());
    for (int bit = 1; bit < pathPropBuiltInCount; ++bit) {
        if (!(common & (std::uint32_t{1} << bit)))
            continue;
        pathVisitBit(bit, [&](auto b) {
            constexpr int B = decltype(b)::value;
            if constexpr (B == 10) // SegmentLength, read through the measuring accessor
                vector<B>()[to] = src.calculatedSegmentLength(source.mIdx);
            else
                vector<B>()[to] = src.template vector<B>()[sourceSlot];
        });
    }
}

// ---- Adding, inserting and erasing -------------------------------------------------------------

template <typename T>
void Path2D<T>::push_back(const Vec2& p)
{
    // Tested before a slot is taken, so a refused point leaves the path unchanged.
    if (!checkPosition(p))
        return;
    const OpenMesh::BaseHandle slot = appendSlot();
    privatePos(slot) = p;
    checkNewSegment(static_cast<int>(size()) - 1, p);
}

template <typename T>
void Path2D<T>::appendOffsetPoints(const std::vector<Vec2>& points, const std::vector<OffsetCache<T>>& caches,
                                   const std::vector<SegmentHandle<T>>& parents)
{
    const std::size_t count = points.size();
    if (!TARN_ASSERT(caches.size() == count && parents.size() == count
                         && hasProperty(PathPropType::OffsetCache | PathPropType::Parent),
                     "Offset points without their caches and parents"))
        return;
    if (mFreeSlot != -1) {
        // Free slots are taken first, one at a time.
        for (std::size_t k = 0; k < count; ++k) {
            push_back(points[k]);
            const int last = static_cast<int>(size()) - 1;
            offsetCache(last) = caches[k];
            parent(last) = parents[k];
        }
        return;
    }
    // With no free slot every slot is in use, so the new points take consecutive slots from here
    // and can be written as plain arrays.
    const std::size_t first = poses().size();
    // An empty path takes exactly the room for the points: an offset path takes them all at once
    // and is then kept.
    if (first == 0)
        mProperties.reserveAll(count);
    mProperties.resizeAll(first + count);
    mHandles.container().reserve(size() + count);
    // Taken after resizeAll, which may move the storage and would invalidate earlier pointers.
    Vec2* positions = poses().data().container().data() + first;
    OffsetCache<T>* cacheData = vector<3>().data().container().data() + first;
    SegmentHandle<T>* parentData = vector<5>().data().container().data() + first;
    // The box and the extreme points as checkNewSegment keeps them, worked out in locals.
    int left = mLeftIdx;
    int right = mRightIdx;
    // The zero is a placeholder that is not compared: while the index is -1 the first test of each
    // condition succeeds and the point is taken.
    Vec2 l = left == -1 ? Vec2(0) : pos(left);
    Vec2 r = right == -1 ? Vec2(0) : pos(right);
    for (std::size_t k = 0; k < count; ++k) {
        const Vec2& p = points[k];
        const int index = static_cast<int>(size());
        mHandles.push_back(OpenMesh::BaseHandle(static_cast<int>(first + k)));
        positions[k] = p;
        cacheData[k] = caches[k];
        parentData[k] = parents[k];
        mBoundingBox.extend(p);
        // Equal x is settled by y: the lower point is leftmost and the higher one rightmost.
        // Appending (1,3), (1,1), (4,1), (4,6) to an empty path gives left index 1 and right index
        // 3.
        if (left == -1 || p.x < l.x || (!(l.x < p.x) && p.y < l.y)) {
            left = index;
            l = p;
        }
        if (right == -1 || r.x < p.x || (!(p.x < r.x) && p.y > r.y)) {
            right = index;
            r = p;
        }
    }
    mLeftIdx = left;
    mRightIdx = right;
}

template <typename T>
void Path2D<T>::push_back(const SegmentHandle<T>& source)
{
    if (!TARN_ASSERT(source.path && source.mIdx >= 0 && source.mIdx < static_cast<int>(source.path->size()),
                     "Trying to append a point that does not exist"))
        return;
    const OpenMesh::BaseHandle slot = appendSlot();
    // The source handle is read after the append, which may have moved mHandles if the source is
    // in this path. Its index is still right, because appending shifts no point.
    copyPointData(slot, source, source.path->dataHandle(source.mIdx));
    checkNewSegment(static_cast<int>(size()) - 1);
}

template <typename T>
void Path2D<T>::push_back(const SegmentHandle<T>& source, const Vec2& at)
{
    if (!TARN_ASSERT(source.path && source.mIdx >= 0 && source.mIdx < static_cast<int>(source.path->size()),
                     "Trying to append a point that does not exist"))
        return;
    const OpenMesh::BaseHandle slot = appendSlot();
    copyPointData(slot, source, source.path->dataHandle(source.mIdx));
    // Placed before it is measured: the box grows by the new point alone, as it would after a
    // move of the point that was appended.
    if (checkPosition(at))
        privatePos(slot) = at;
    checkNewSegment(static_cast<int>(size()) - 1);
}

// Finds the lowest bit of props above previous, which is how a list of values is matched to
// properties: for Height (2) and Width (9), starting from Position, the first value goes to bit 2
// and the second to bit 9. If no higher bit is left the target stays at previous, and a None
// target writes nothing.
template <typename T>
template <typename V>
PathPropType Path2D<T>::setData(OpenMesh::BaseHandle slot, PathPropType props, PathPropType previous, const V& value)
{
    const auto propBits = static_cast<std::uint32_t>(props);
    const auto previousBits = static_cast<std::uint32_t>(previous);
    PathPropType target = previous;
    for (int bit = previousBits ? firstBit(previousBits) + 1 : 0; bit < pathPropBitCount; ++bit) {
        if (propBits & (std::uint32_t{1} << bit)) {
            target = pathPropFromBit(bit);
            break;
        }
    }
    const auto targetBits = static_cast<std::uint32_t>(target);
    if (!targetBits)
        return target;
    const int targetBit = firstBit(targetBits);
    if (targetBit < pathPropBuiltInCount) {
        pathVisitBit(targetBit, [&](auto b) {
            constexpr int B = decltype(b)::value;
            // Decided at compile time, since the lambda is compiled for all built-in properties
            // and most could not be assigned a V. At run time a mismatched type simply writes
            // nothing.
            if constexpr (std::is_same_v<Element<B>, V>)
                vector<B>()[slot] = value;
        });
    } else {
        mProperties.template propertyElement<V>(target, PropertyVectorElementHandleT<V>(slot.idx())) = value;
    }
    return target;
}

// An index equal to size() is valid and means appending. The cached extremes are checked as well,
// because the inserts shift them and then compare against their points.
template <typename T>
bool Path2D<T>::checkIndexForInsert(std::size_t i)
{
    TARN_ASSERT(mRightIdx == -1 || mRightIdx < static_cast<int>(size()), "Cached rightmost point out of range");
    TARN_ASSERT(mLeftIdx == -1 || mLeftIdx < static_cast<int>(size()), "Cached leftmost point out of range");
    if (i <= size())
        return true;
    if (empty())
        reportAssertion("false", "Trying to insert to an empty Path");
    reportAssertion("false", "Trying to insert at an invalid index to Path");
    return false;
}

template <typename T>
SegmentHandle<T> Path2D<T>::insertAt(std::size_t i, const Vec2& p)
{
    // A refused index on a non-empty path still returns a handle to point 0, so a usable handle
    // alone does not prove that p was inserted.
    if (!checkIndexForInsert(i))
        return empty() ? SegmentHandle<T>() : SegmentHandle<T>(this, 0);
    if (!checkPosition(p))
        return SegmentHandle<T>();
    const OpenMesh::BaseHandle slot = newProp();
    const int index = static_cast<int>(i);
    mHandles.insert(mHandles.container().begin() + index, slot);
    // Shifted before checkNewSegment, which must find the cached extremes under their new indices.
    // An index of -1 is left alone, since the insert position is not negative.
    if (mRightIdx >= index)
        ++mRightIdx;
    if (mLeftIdx >= index)
        ++mLeftIdx;
    privatePos(slot) = p;
    checkNewSegment(index, p);
    return {this, index};
}

template <typename T>
void Path2D<T>::insertAt(int i, const SegmentHandle<T>& source)
{
    // A negative index becomes size() + 1, so it fails the same check and is logged like one that
    // is too large.
    if (!checkIndexForInsert(i < 0 ? size() + 1 : static_cast<std::size_t>(i)))
        return;
    if (!TARN_ASSERT(source.path && source.mIdx >= 0 && source.mIdx < static_cast<int>(source.path->size()),
                     "Trying to insert a point that does not exist"))
        return;
    const OpenMesh::BaseHandle slot = newProp();
    mHandles.insert(mHandles.container().begin() + i, slot);
    if (mRightIdx >= i)
        ++mRightIdx;
    if (mLeftIdx >= i)
        ++mLeftIdx;
    // Inserting before the source point moved it one entry on.
    SegmentHandle<T> src = source;
    if (src.path == this && src.mIdx >= i)
        ++src.mIdx;
    copyPointData(slot, src, src.path->dataHandle(src.mIdx));
    checkNewSegment(i);
}

template <typename T>
void Path2D<T>::erase(int i)
{
    if (i < 0 || i >= static_cast<int>(size())) {
        reportAssertion("false", "Trying to erase a non-existent index from Path");
        return;
    }
    // Read before freeSlotOf overwrites the position with NaN.
    const bool onBorder = mBoundingBox.onBorder(pos(i));
    freeSlotOf(static_cast<std::size_t>(i));
    mHandles.erase(mHandles.container().begin() + i);
    // An extreme index equal to i needs no case of its own: such a point lies on the border of the
    // box, so the rebuild below finds its successor.
    if (mRightIdx > i)
        --mRightIdx;
    if (mLeftIdx > i)
        --mLeftIdx;
    if (onBorder)
        checkAllSegment();
}

template <typename T>
void Path2D<T>::erase(const SegmentHandle<T>& from, const SegmentHandle<T>& to)
{
    if (!TARN_ASSERT(from.path == this && to.path == this && from.mIdx >= 0 && from.mIdx <= to.mIdx
                         && to.mIdx <= static_cast<int>(size()),
                     "Trying to erase an invalid range from Path"))
        return;
    if (from.mIdx == to.mIdx)
        return;
    bool onBorder = false;
    // The handles stay in place during the loop, so indices remain valid; they are removed in one
    // move afterwards.
    for (SegmentHandle<T> h = from; h.mIdx != to.mIdx; ++h) {
        onBorder = onBorder || mBoundingBox.onBorder(pos(h.mIdx));
        freeSlotOf(static_cast<std::size_t>(h.mIdx));
    }
    auto first = mHandles.container().begin();
    mHandles.erase(first + from.mIdx, first + to.mIdx);
    // The end is included although that point survives, which at worst costs a rebuild that was
    // not needed.
    const auto between = [&](int idx) { return idx >= from.mIdx && idx <= to.mIdx; };
    if (!onBorder && !between(mRightIdx) && !between(mLeftIdx)) {
        // Erasing points 2 to 4 (from 2, to 5) with the rightmost point at 7 moves it to 4.
        const int count = to.mIdx - from.mIdx;
        if (mRightIdx >= to.mIdx)
            mRightIdx -= count;
        if (mLeftIdx >= to.mIdx)
            mLeftIdx -= count;
    } else {
        checkAllSegment();
    }
}

// Compacts the handles in place; kept is at most i, so no unread handle is overwritten. Of 5
// points with flags 1 and 3 set, handles 0, 2 and 4 end at 0, 1 and 2, and an extreme at 4 becomes
// 2. The flags need one entry per point.
template <typename T>
void Path2D<T>::eraseFlagged(const std::vector<bool>& removed)
{
    const int n = static_cast<int>(size());
    auto& handles = mHandles.container();
    bool onBorder = false;
    int kept = 0;
    int left = -1;
    int right = -1;
    for (int i = 0; i < n; ++i) {
        if (removed[static_cast<std::size_t>(i)]) {
            onBorder = onBorder || mBoundingBox.onBorder(pos(i));
            freeSlotOf(static_cast<std::size_t>(i));
            continue;
        }
        if (i == mLeftIdx)
            left = kept;
        if (i == mRightIdx)
            right = kept;
        handles[static_cast<std::size_t>(kept++)] = handles[static_cast<std::size_t>(i)];
    }
    handles.resize(static_cast<std::size_t>(kept));
    // A removed extreme point lies on the border, so the -1 left in its index is replaced by the
    // rebuild.
    if (onBorder) {
        checkAllSegment();
    } else {
        mLeftIdx = left;
        mRightIdx = right;
    }
}

template <typename T>
void Path2D<T>::shrinkToFit()
{
    auto& handles = mHandles.container();
    if (handles.capacity() > handles.size())
        handles.shrink_to_fit();
    mProperties.shrinkAll();
}

template <typename T>
void Path2D<T>::reserveMore(std::size_t count)
{
    mHandles.container().reserve(size() + count);
    // Counted from the slots, not the points, because free slots take up room in the vectors too.
    mProperties.reserveAll(poses().size() + count);
}

// Keeps the slots and the property set and marks every slot free, so later points reuse the
// storage from slot 0 upwards. The early return ensures that slot 0 exists when mFreeSlot is set
// to it.
template <typename T>
void Path2D<T>::clear()
{
    if (empty())
        return;
    mHandles.clear();
    for (auto& p : poses().data())
        p = Invalid<Vec2>;
    mFreeSlot = 0;
    mLeftIdx = -1;
    mRightIdx = -1;
    mBoundingBox.reset();
    resetCaches();
    mClosed = false;
}

template <typename T>
void Path2D<T>::setPos(int i, const Vec2& p)
{
    if (!TARN_ASSERT(i >= 0 && i < static_cast<int>(size()), "Trying to move a non-existent point of Path")
        || !checkPosition(p))
        return;
    // Tested on the old position: moving a border point inwards can shrink the box, which only a
    // rebuild can show. Moving an inner point can at most extend it.
    const bool onBorder = mBoundingBox.onBorder(pos(i));
    privatePos(i) = p;
    if (onBorder)
        checkAllSegment();
    else
        checkNewSegment(i, p);
}

// ---- Opening, closing and rotating -------------------------------------------------------------

template <typename T>
void Path2D<T>::close()
{
    if (mClosed || size() < 2)
        return;
    // The comparison is exact, so a last point merely close to the first is kept and joined to it
    // by a short closing segment.
    if (frontPos() == backPos())
        erase(static_cast<int>(size()) - 1);
    mClosed = true;
}

template <typename T>
void Path2D<T>::open()
{
    if (!mClosed || size() < 3)
        return;
    if (frontPos() != backPos()) {
        // Room for exactly the closing point: most opened paths stay as they are from here on, and
        // growing by the usual doubling would leave every opened path with twice its storage.
        if (mFreeSlot == -1)
            reserveMore(1);
        // Copies point 0 with its properties, not just its position, so the repeated end point
        // carries the same data.
        push_back(SegmentHandle<T>(this, 0));
    }
    mClosed = false;
}

template <typename T>
void Path2D<T>::open(std::size_t i)
{
    if (size() < 2 || (mClosed && size() == 2))
        return;
    if (!TARN_ASSERT(i < size(), "Trying to open a Path at a non-existent point"))
        return;
    // Makes point i the first, so the closing point that open() appends is a copy of it.
    rotate(static_cast<long>(i));
    open();
}

template <typename T>
void Path2D<T>::rotate(long steps)
{
    const long n = static_cast<long>(size());
    if (steps == 0 || n < 2 || (mClosed && n < 3))
        return;
    if (!TARN_ASSERT(std::labs(steps) <= n, "Trying to rotate a Path by more than its point count"))
        return;
    auto& handles = mHandles.container();
    // Both directions become one left rotation. With 5 points, steps -2 gives k = 3: the point at
    // index 4 moves to 1 and the one at 1 moves to 3. A full turn either way changes nothing.
    const long k = steps > 0 ? steps : n + steps;
    std::rotate(handles.begin(), handles.begin() + k, handles.end());
    const auto follow = [&](int& idx) {
        if (idx < 0)
            return;
        long moved = idx - k;
        if (moved < 0)
            moved += n;
        idx = static_cast<int>(moved);
    };
    // The points themselves do not move, so the box stays valid and only the two indices need to
    // follow.
    follow(mLeftIdx);
    follow(mRightIdx);
}

template <typename T>
void Path2D<T>::rotateTo(unsigned long index)
{
    // An index equal to size() is accepted and amounts to a full turn.
    if (!TARN_ASSERT(index <= size(), "Trying to rotate a Path to a non-existent point"))
        return;
    rotate(static_cast<long>(index));
}

// ---- Instantiation -----------------------------------------------------------------------------

template class Path2D<float>;

// Instantiating the class does not instantiate its member templates, while the push_back in the
// header calls setData from other translation units. Each type accepted by isElementType therefore
// needs its own line here, or such a call fails to link.
template PathPropType Path2D<float>::setData<glm::vec2>(OpenMesh::BaseHandle, PathPropType, PathPropType, const glm::vec2&);
template PathPropType Path2D<float>::setData<glm::vec4>(OpenMesh::BaseHandle, PathPropType, PathPropType, const glm::vec4&);
template PathPropType Path2D<float>::setData<float>(OpenMesh::BaseHandle, PathPropType, PathPropType, const float&);
template PathPropType Path2D<float>::setData<std::uint64_t>(OpenMesh::BaseHandle, PathPropType, PathPropType,
                                                            const std::uint64_t&);
template PathPropType Path2D<float>::setData<SegmentHandle<float>>(OpenMesh::BaseHandle, PathPropType, PathPropType,
                                                                   const SegmentHandle<float>&);
template PathPropType Path2D<float>::setData<OffsetCache<float>>(OpenMesh::BaseHandle, PathPropType, PathPropType,
                                                                 const OffsetCache<float>&);
template PathPropType Path2D<float>::setData<LaneChangerCache<float>>(OpenMesh::BaseHandle, PathPropType,
                                                                      PathPropType, const LaneChangerCache<float>&);

} // namespace tarn::slicer
