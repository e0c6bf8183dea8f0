#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <OpenMesh/Core/Mesh/Handles.hh>

#include "core/Deque.h"
#include "core/DynamicArray.h"
#include "geometry/AABBox2.h"
#include "geometry/HeadId.h"
#include "geometry/PathPropertyTypes.h"
#include "geometry/Seg2.h"

namespace tarn::slicer {

// The 2D path of the slicer: an open polyline or a closed loop of points, each point carrying a
// position and the per-point properties chosen by the path's PathPropType flags.
//
// Storage: point i is the data slot held in entry i of mHandles; each property of the point is
// element `slot` of that property's vector. Reordering, inserting and erasing points move only
// the 4-byte slot handles, never property data. An erased point's slot is free (its position is
// NaN) until the next added point takes it, lowest free slot first.
//
// Cached values: the bounding box and the extreme points are kept exact by every editing
// operation (writes through posRef and privatePos bypass this). The area and the length are
// computed on first request and kept until an operation that states so marks them stale; the
// single-point edits (push_back, insertAt, erase, setPos..., close, open) leave them as they are,
// so a caller that measured a path and then edits it point by point gets the earlier values.
//
// A path has no lock and even its const measures write the caches: one thread at a time.
template <typename T>
class Path2D {
public:
    using Vec2 = glm::vec<2, T>;
    using Vec4 = glm::vec<4, T>;
    using Box = AABBox2T<T>;
    using Container = PropertyVectorContainer<PathPropType>;
    template <typename E>
    using Vector = PropertyVectorT<E, PathPropType>;
    template <int Bit>
    using Element = PathPropElement<T, Bit>;

    // The print head the path belongs to.
    HeadId::Type head = HeadId::None;

    // ---- Construction -------------------------------------------------------------------------

    Path2D();
    explicit Path2D(PathPropType props);
    // Empty, with room reserved for n points in the handles and in every vector.
    Path2D(std::size_t n, PathPropType props);
    // One point.
    Path2D(const Vec2& p, PathPropType props);
    // Point i gets slot i; a closed path whose last point equals its first drops the last. Points
    // without a finite position are logged and dropped (NaN marks a free slot).
    Path2D(const DynamicArray<Vec2>& points, bool closed = false);
    // Takes over the array's storage; the array is left empty.
    Path2D(DynamicArray<Vec2>&& points, bool closed = false);
    template <std::input_iterator It>
        requires std::is_convertible_v<std::iter_reference_t<It>, Vec2>
    Path2D(It first, It last, bool closed = false) : Path2D(DynamicArray<Vec2>(first, last), closed)
    {
    }
    // The deque's points from front to back; the last flag has no effect.
    Path2D(const Deque<Vec2>& points, bool closed = false, bool = true) : Path2D(points.begin(), points.end(), closed)
    {
    }
    Path2D(const Path2D& other);
    Path2D(Path2D&& other) noexcept;
    // Copies keeping only the properties named by props (Position always); properties named but
    // missing from the source are created with default values.
    Path2D(const Path2D& other, PathPropType props);
    // The same, taking the handles and the selected vectors from the source. A path that was
    // moved from is only destroyed or assigned to.
    Path2D(Path2D&& other, PathPropType props);
    Path2D& operator=(const Path2D& other);
    Path2D& operator=(Path2D&& other) noexcept;
    ~Path2D() = default;

    // ---- Property set -------------------------------------------------------------------------

    const PathPropType& propertyFlags() const { return mProperties.flags(); }
    // True when every bit of props is held (the empty set gives true).
    bool hasProperty(PathPropType props) const { return hasAll(mProperties.flags(), props); }
    // Adds the vectors of the built-in properties in props that the path lacks, in bit order,
    // each with one default element per slot.
    void requestProperties(PathPropType props);
    // Removes the vectors of props that the path holds; Position always stays.
    void releaseProperties(PathPropType props);
    // Number of the lowest set bit; never called with 0.
    static int firstBit(std::uint32_t flags);
    // Allocates the data slot of a new point: the lowest free slot, or a new slot at the end of
    // every vector. The caller writes the position.
    OpenMesh::BaseHandle newProp();
    // Refreshes the per-property vector pointers after the set of vectors changed.
    void updateCachedProperties();
    // The owned vectors, for properties outside the built-in set.
    Container& propertyContainer() { return mProperties; }
    const Container& propertyContainer() const { return mProperties; }

    // ---- Sizes, slots and handles -------------------------------------------------------------

    std::size_t size() const { return mHandles.size(); }
    bool empty() const { return mHandles.size() == 0; }
    bool closed() const { return mClosed; }
    // The number of data slots (live and free).
    std::size_t slotCount() const { return poses().size(); }
    // Lowest free slot, -1 when none is free.
    int freeSlot() const { return mFreeSlot; }
    // Point indices of the leftmost and rightmost point, -1 on an empty path.
    int leftIdx() const { return mLeftIdx; }
    int rightIdx() const { return mRightIdx; }

    OpenMesh::BaseHandle& dataHandle(int i) { return mHandles[static_cast<std::size_t>(i)]; }
    const OpenMesh::BaseHandle& dataHandle(int i) const { return mHandles[static_cast<std::size_t>(i)]; }

    SegmentHandle<T> begin() { return {this, 0}; }
    SegmentHandle<T> end() { return {this, static_cast<int>(size())}; }
    SegmentHandle<T> operator[](int i) { return {this, i}; }
    SegmentHandle<T> front() { return {this, 0}; }
    SegmentHandle<T> back() { return {this, static_cast<int>(size()) - 1}; }
    CircSegmentHandle<T> circBegin() { return {this, 0}; }
    CircSegmentHandle<T> circEnd() { return {this, -1}; }
    CircSegmentHandle<T> leftBegin() { return {this, mLeftIdx}; }

    // ---- Per-point access ---------------------------------------------------------------------
    // By point index (the slot is entry i of mHandles; the index is not checked) or by slot handle.
    // A slot outside the vector, or a property the path does not hold, is logged and yields a
    // scratch value.

    const Vec2& pos(int i) const { return poses()[slotOf(i)]; }
    const Vec2& pos(OpenMesh::BaseHandle h) const { return poses()[h]; }
    // Mutable positions that bypass the upkeep of the bounding box.
    Vec2& posRef(int i) { return poses()[slotOf(i)]; }
    Vec2& posRef(OpenMesh::BaseHandle h) { return poses()[h]; }
    Vec2& privatePos(int i) { return poses()[slotOf(i)]; }
    Vec2& privatePos(OpenMesh::BaseHandle h) { return poses()[h]; }
    const Vec2& frontPos() const { return pos(0); }
    const Vec2& backPos() const { return pos(static_cast<int>(size()) - 1); }
    // Where the path ends: the first point of a closed path, the last point of an open one.
    const Vec2& lastPos() const { return mClosed ? frontPos() : backPos(); }
    Vector<Vec2>& poses() { return *static_cast<Vector<Vec2>*>(mVectors[0]); }
    const Vector<Vec2>& poses() const { return *static_cast<const Vector<Vec2>*>(mVectors[0]); }

#define TARN_PATH2D_PROPERTY(name, names, bit)                                                                \
    Element<bit>& name(int i) { return vector<bit>()[slotOf(i)]; }                                             \
    const Element<bit>& name(int i) const { return vector<bit>()[slotOf(i)]; }                                 \
    Element<bit>& name(OpenMesh::BaseHandle h) { return vector<bit>()[h]; }                                    \
    const Element<bit>& name(OpenMesh::BaseHandle h) const { return vector<bit>()[h]; }                        \
    /* The whole vector, indexed by slot; the non-const form creates the property when missing. */          \
    Vector<Element<bit>>& names()                                                                            \
    {                                                                                                        \
        if (!mVectors[bit])                                                                                  \
            requestProperties(pathPropFromBit(bit));                                                         \
        return vector<bit>();                                                                                \
    }                                                                                                        \
    const Vector<Element<bit>>& names() const { return vector<bit>(); }

    TARN_PATH2D_PROPERTY(color, colors, 1)
    TARN_PATH2D_PROPERTY(height, heights, 2)
    TARN_PATH2D_PROPERTY(offsetCache, offsetCaches, 3)
    TARN_PATH2D_PROPERTY(laneChangerCache, laneChangerCaches, 4)
    TARN_PATH2D_PROPERTY(parent, parents, 5)
    TARN_PATH2D_PROPERTY(radius, radiuses, 6)
    TARN_PATH2D_PROPERTY(status, statuses, 7)
    TARN_PATH2D_PROPERTY(thickness, thicknesses, 8)
    TARN_PATH2D_PROPERTY(width, widths, 9)
    TARN_PATH2D_PROPERTY(segmentLength, segmentLengths, 10)
    TARN_PATH2D_PROPERTY(segmentWidth, segmentWidths, 11)
#undef TARN_PATH2D_PROPERTY

    // ---- Adding, inserting, erasing and moving points -----------------------------------------

    void push_back(const Vec2& p);
    void push_back(T x, T y) { push_back(Vec2(x, y)); }
    // Appends a copy of a point of this or another path with the properties both paths hold.
    void push_back(const SegmentHandle<T>& source);
    // The same copy placed at `at` instead: as push_back(source) followed by setPos on the new
    // point, which keeps the source's position where `at` is not finite.
    void push_back(const SegmentHandle<T>& source, const Vec2& at);
    // Appends p and writes the values into the properties named by props, matched to its set bits
    // above Position in increasing order; a value whose type differs from its property's is
    // dropped.
    template <typename V, typename... Vs>
    void push_back(const Vec2& p, PathPropType props, const V& value, const Vs&... values)
    {
        static_assert((isElementType<V> && ... && isElementType<Vs>),
                      "push_back values must have the element type of a path property");
        if (!checkPosition(p))
            return;
        const OpenMesh::BaseHandle slot = appendSlot();
        privatePos(slot) = p;
        [[maybe_unused]] PathPropType previous = setData(slot, props, PathPropType::Position, value);
        ((previous = setData(slot, props, previous, values)), ...);
        checkNewSegment(static_cast<int>(size()) - 1, p);
    }
    // Writes one value into the next property of props above `previous` (bit numbers up to 14)
    // and returns that property; see push_back. A property outside the built-in set goes through
    // the container and throws std::logic_error "Property type is not present" when missing.
    template <typename V>
    PathPropType setData(OpenMesh::BaseHandle slot, PathPropType props, PathPropType previous, const V& value);

    // Appends the points (finite positions) with their offset caches and parents, the three arrays
    // of one length; the path holds both properties. The same path as appending each point with
    // push_back and writing its two values; the vectors grow once.
    void appendOffsetPoints(const std::vector<Vec2>& points, const std::vector<OffsetCache<T>>& caches,
                            const std::vector<SegmentHandle<T>>& parents);
    // Inserts p before point i and returns (this path, i). An index beyond the point count is
    // logged and refused.
    SegmentHandle<T> insertAt(std::size_t i, const Vec2& p);
    // Inserts before point i a copy of a point of this or another path, with its properties.
    void insertAt(int i, const SegmentHandle<T>& source);
    void erase(int i);
    // Erases the points from `from` up to, not including, `to` (both of this path).
    void erase(const SegmentHandle<T>& from, const SegmentHandle<T>& to);
    void clear();
    // Gives back the room that growing point by point left beyond the points (same points, same
    // slots); for a path that is kept once made.
    void shrinkToFit();
    // Room for count more points in the handles and every vector at once, so that a path about to
    // grow by a known count grows once, to its size, instead of doubling on the way.
    void reserveMore(std::size_t count);
    void setPos(int i, const Vec2& p);
    void setFrontPos(const Vec2& p) { setPos(0, p); }
    void setBackPos(const Vec2& p) { setPos(static_cast<int>(size()) - 1, p); }
    void setLastPos(const Vec2& p) { setPos(mClosed ? 0 : static_cast<int>(size()) - 1, p); }

    // Makes a loop of 2 or more points; a last point equal to the first is dropped.
    void close();
    // Makes a loop of 3 or more points a polyline that ends where it began.
    void open();
    // The same, starting at point i.
    void open(std::size_t i);
    // Moves the first `steps` points to the end (steps < 0: the last |steps| points to the front).
    void rotate(long steps);
    void rotateTo(unsigned long index);

    // ---- Numbering, validity and cached measures ----------------------------------------------

    // Open with at least 2 points or closed with at least 3.
    bool isValid() const { return mClosed ? size() >= 3 : size() >= 2; }
    const Box& boundingBox() const { return mBoundingBox; }
    double area() const;
    T length() const;
    double recalcArea() const;
    T recalcLength() const;
    // Length of segment i, the one that ends at point i (segment 0 closes a closed path).
    T calculatedSegmentLength(int i) const;
    // Accounts a new or moved point in the box and the extreme points.
    void checkNewSegment(int index, const Vec2& p) const;
    void checkNewSegment(int index) const { checkNewSegment(index, pos(index)); }
    // Rebuilds the box and the extreme points from all points.
    void checkAllSegment() const;
    // True when the point lies on the border of the box.
    bool checkNeeded(const SegmentHandle<T>& handle) const;

    // ---- Whole-path operations ----------------------------------------------------------------

    // Length of the segments whose segment width is above 0.
    T extrusionLength() const;
    // Area centroid of the polygon through all points. A path of zero area gives the mean of its
    // points (logged); an empty path gives (NaN, NaN).
    Vec2 centroid() const;
    // Derives SegmentWidth from Width when the path holds both.
    void calculateSegmentWidths();
    // Refreshes the offset cache and the stored segment length of one point, of all points.
    void update(int index);
    void update();
    // Projective transform of every point by m (column-major, m[column][row]). A matrix that
    // sends a point to infinity is logged and leaves the path unchanged.
    void transform(const glm::mat<3, 3, T>& m);
    // Copy the other path's points in, with the properties both paths hold; a point equal to its
    // neighbour at the seam is skipped. The other path is only read.
    void appendFront(Path2D& other) { appendAt(other, 0); }
    void appendAt(Path2D& other, int index);
    void appendBack(Path2D& other);
    // Reverses the direction of travel; a closed path keeps its first point.
    void reverse();
    // Removes the travel segments (segment width 0) at both ends.
    void trim();
    // Two new paths owned by the caller: from the handle's point to the end, and from the start to
    // the handle's point. A handle that names no point of this path is logged and gives nulls.
    std::pair<Path2D*, Path2D*> splitAt(const SegmentHandle<T>& handle);
    // Unit direction of the first and of the last segment; (NaN, NaN) with fewer than 2 points.
    Vec2 frontDir() const;
    Vec2 lastDir() const;
    // Calls f(start, end) with two CircSegmentHandles for every segment, the closing one last.
    template <typename F>
    void for_each_segment(F&& f)
    {
        if (!isValid())
            return;
        const int n = static_cast<int>(size());
        for (int i = 0; i + 1 < n; ++i)
            f(CircSegmentHandle<T>(this, i), CircSegmentHandle<T>(this, i + 1));
        if (mClosed)
            f(CircSegmentHandle<T>(this, n - 1), CircSegmentHandle<T>(this, 0));
    }
    // Calls f(prev, cur, next) with three SegmentHandles for every corner: on a closed path every
    // point once, starting at point 0 (its previous point is the last one); on an open path the
    // interior points only.
    template <typename F>
    void for_each_triangle(F&& f)
    {
        if (!isValid())
            return;
        const int n = static_cast<int>(size());
        if (mClosed)
            f(SegmentHandle<T>(this, n - 1), SegmentHandle<T>(this, 0), SegmentHandle<T>(this, 1));
        for (int i = 1; i + 1 < n; ++i)
            f(SegmentHandle<T>(this, i - 1), SegmentHandle<T>(this, i), SegmentHandle<T>(this, i + 1));
        if (mClosed)
            f(SegmentHandle<T>(this, n - 2), SegmentHandle<T>(this, n - 1), SegmentHandle<T>(this, 0));
    }

    // ---- Segment geometry ---------------------------------------------------------------------

    // True when b can be dropped between a and c: it lies on the segment a-c, or a, b, c are
    // collinear within a fixed twice-area of 1.1920929e-4.
    static bool isTrivialSimplifiable(const Vec2& a, const Vec2& b, const Vec2& c);
    // The meeting point of seg with the path nearest to seg's start, or (NaN, NaN).
    Vec2 intersect(const Seg2T<T>& seg) const;

    // ---- Simplification, resampling and length cuts -------------------------------------------

    // Drops points that lie on the line of their neighbours and carry the same segment width,
    // height and thickness. The neighbours of dropped points get their offset caches and segment
    // lengths refreshed, unless refreshNeighbours is false (a caller that updates every point next).
    void simplifyTrivial(bool refreshNeighbours = true);
    // Splits segments longer than maxLength into parts of about (minLength + maxLength) / 2; with
    // smoothing != 0 also erases the end points of segments shorter than minLength.
    void resample(T minLength, T maxLength, T smoothing);
    // d > 0 cuts d off the start, d < 0 |d| off the end; a closed path is opened first.
    void eraseLength(const T& d);
    // Position at distance d along the path (d <= 0 measures back from the end).
    Vec2 posAtLength(const T& d) const;

private:
    template <typename V>
    static constexpr bool isElementType = std::is_same_v<V, Vec2> || std::is_same_v<V, Vec4> || std::is_same_v<V, T>
        || std::is_same_v<V, std::uint64_t> || std::is_same_v<V, SegmentHandle<T>>
        || std::is_same_v<V, OffsetCache<T>> || std::is_same_v<V, LaneChangerCache<T>>;

    OpenMesh::BaseHandle slotOf(int i) const { return mHandles[static_cast<std::size_t>(i)]; }

    template <int Bit>
    Vector<Element<Bit>>& vector()
    {
        return mVectors[Bit] ? *static_cast<Vector<Element<Bit>>*>(mVectors[Bit]) : missingVector<Element<Bit>>();
    }
    template <int Bit>
    const Vector<Element<Bit>>& vector() const
    {
        return mVectors[Bit] ? *static_cast<const Vector<Element<Bit>>*>(mVectors[Bit])
                             : missingVector<Element<Bit>>();
    }
    // Stands in for a property the path does not hold: it has no elements, so every access is
    // logged and yields a scratch value. Never resized.
    template <typename E>
    static Vector<E>& missingVector()
    {
        static thread_local Vector<E> empty(PathPropType::None);
        return empty;
    }

    // A finite position; anything else is logged.
    static bool checkPosition(const Vec2& p);
    OpenMesh::BaseHandle appendSlot();
    void copyPointData(OpenMesh::BaseHandle to, const SegmentHandle<T>& source, OpenMesh::BaseHandle sourceSlot);
    void freeSlotOf(std::size_t i);
    // Erases every point whose flag is set, moving the handles once.
    void eraseFlagged(const std::vector<bool>& removed);
    // Copies the head, the closed flag, the free slot and the box with its extreme points.
    void copyState(const Path2D& other);
    void resetCaches();
    bool checkIndexForInsert(std::size_t i);

    DynamicArray<OpenMesh::BaseHandle> mHandles;
    Container mProperties;
    // The vector of each built-in property by bit number, null when the path lacks it. Owned by
    // mProperties.
    PropertyVectorBase<PathPropType>* mVectors[pathPropBuiltInCount] = {};
    bool mClosed = false;
    int mFreeSlot = -1;
    mutable int mLeftIdx = -1;
    mutable int mRightIdx = -1;
    mutable Box mBoundingBox;
    mutable double mArea = std::numeric_limits<double>::quiet_NaN();
    mutable T mLength = std::numeric_limits<T>::quiet_NaN();
};

extern template class Path2D<float>;

} // namespace tarn::slicer
