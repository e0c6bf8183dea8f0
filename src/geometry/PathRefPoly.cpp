#include "geometry/PathRefPoly.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "geometry/PathRefPolyBlocks.h"

namespace tarn::slicer {

// ---- PathRefPoly -----------------------------------------------------------------------------------

template <typename T>
inline std::size_t PathRefPolyCycle<T>::storageBytes(Ref* const* refs, std::size_t n, bool& asDistances)
{
    asDistances = false;
    if (n == 0)
        return 0;
    const auto first = reinterpret_cast<std::uintptr_t>(refs[0]);
    std::uintptr_t low = first;
    std::uintptr_t high = first;
    for (std::size_t i = 1; i < n; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(refs[i]);
        low = address < low ? address : low;
        high = address > high ? address : high;
    }
    constexpr auto reach = static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max()) << stepShift;
    asDistances = high - first <= reach && first - low <= reach;
    return asDistances ? sizeof(Ref*) + (n - 1) * sizeof(std::int32_t) : n * sizeof(Ref*);
}

template <typename T>
inline PathRefPolyCycle<T>::PathRefPolyCycle(Ref* const* refs, std::size_t n, bool asDistances, std::uint32_t place)
    : mSize(static_cast<std::uint32_t>(n))
    , mAsDistances(asDistances ? 1 : 0)
    , mLeftFirstAtStart(0)
    , mClosed(0)
    , mPlace(place)
{
    std::byte* storage = this->storage();
    if (!asDistances) {
        std::uninitialized_copy(refs, refs + n, reinterpret_cast<Ref**>(storage));
        return;
    }
    new (storage) Ref*(refs[0]);
    const auto first = reinterpret_cast<std::intptr_t>(refs[0]);
    auto* steps = reinterpret_cast<std::int32_t*>(storage + sizeof(Ref*));
    for (std::size_t i = 1; i < n; ++i) {
        const std::intptr_t bytes = reinterpret_cast<std::intptr_t>(refs[i]) - first;
        new (steps + i - 1) std::int32_t(static_cast<std::int32_t>(bytes >> stepShift));
    }
}

template <typename T>
PathRefPoly<T>* PathRefPoly<T>::make(Ref* const* refs, std::size_t n, Joint<T>* start, bool closed)
{
    // The cycle (with the flags and the block's place), the island and the count: a face takes 24
    // bytes before its references, and its cycle finds them right after it.
    static_assert(sizeof(PathRefPoly) <= 3 * sizeof(void*));
    static_assert(std::is_standard_layout_v<PathRefPoly> && offsetof(PathRefPoly, pathRefs) == 0);
    static_assert(sizeof(PathRefPoly) % alignof(Ref*) == 0);
    static_assert(alignof(PathRefPoly) <= pathRefPolyBlocks::blockAlignment);
    if (n > PathRefPolyCycle<T>::maxSize)
        throw std::length_error("A face of the joint graph has more references than a cycle holds");
    bool asDistances = false;
    const std::size_t bytes = PathRefPolyCycle<T>::storageBytes(refs, n, asDistances);
    std::uint32_t place = 0;
    void* block = pathRefPolyBlocks::allocate(sizeof(PathRefPoly) + bytes, place);
    return new (block) PathRefPoly(refs, n, asDistances, place, start, closed);
}

template <typename T>
void PathRefPoly<T>::operator delete(PathRefPoly* face, std::destroying_delete_t)
{
    if (!face)
        return;
    const std::uint32_t place = face->pathRefs.mPlace;
    face->~PathRefPoly();
    pathRefPolyBlocks::release(face, place);
}

template <typename T>
void PathRefPoly<T>::discard(PathRefPoly* face)
{
    // Taking the face off its references is all its destructor does.
    if (face)
        pathRefPolyBlocks::release(face, face->pathRefs.mPlace);
}

template <typename T>
PathRefPoly<T>::PathRefPoly(Ref* const* refs, std::size_t n, bool asDistances, std::uint32_t place, Joint<T>* start,
                            bool closed)
    : pathRefs(refs, n, asDistances, place)
{
    pathRefs.mLeftFirstAtStart = n > 0 && refs[0]->startJoint == start ? 1 : 0;
    pathRefs.mClosed = closed ? 1 : 0;
    TARN_ASSERT_TEXT(pathRefs.size() >= 2, "pathRefs.size() >= 2", "");
    const Joint<T>* current = start;
    for (Ref* ref : std::span(refs, n)) {
        // A side that is taken already stays with its face, so that every face stays reachable
        // from a reference and is freed exactly once.
        if (ref->startJoint == current) {
            if (TARN_ASSERT_TEXT(ref->rightPoly == nullptr, "pathRef->rightPoly == nullptr", ""))
                ref->rightPoly = this;
        } else if (TARN_ASSERT_TEXT(ref->leftPoly == nullptr, "pathRef->leftPoly == nullptr", "")) {
            ref->leftPoly = this;
        }
        current = ref->otherJoint(current);
    }
}

template <typename T>
AABBox2T<T> PathRefPoly<T>::boundingBox() const
{
    AABBox2T<T> box;
    pathRefs.forEach([&](const Ref* ref) { box.extend(ref->bbox); });
    return box;
}

template <typename T>
PathRefPoly<T>::~PathRefPoly()
{
    pathRefs.forEach([this](Ref* ref) {
        if (ref->leftPoly == this)
            ref->leftPoly = nullptr;
        if (ref->rightPoly == this)
            ref->rightPoly = nullptr;
    });
}

template <typename T>
Path2D<T> PathRefPoly<T>::toContour(bool reverse, bool simplify) const
{
    const std::size_t n = pathRefs.size();
    if (n == 0)
        return Path2D<T>();
    // Room for every point: one at each joint and the interior points of each reference.
    std::size_t points = 0;
    for (const Ref* ref : pathRefs)
        points += static_cast<std::size_t>(ref->interiorCount()) + 1;
    const PathPropType props = pathRefs[0]->path()->propertyFlags();
    constexpr PathPropType copiedProps = PathPropType::Position | PathPropType::OffsetCache | PathPropType::Parent;
    if (hasAll(copiedProps, props)) {
        // At most positions, offset caches and parents: the contour takes the positions in one
        // array and then each point's other values from the path point it stands for, as
        // appending the points one by one would give them (same slots, same box and extremes).
        struct Source {
            const Path2D<T>* path;
            int index;
        };
        const bool withValues = props != PathPropType::Position;
        DynamicArray<Vec2> positions;
        positions.reserve(points);
        std::vector<Source> sources;
        if (withValues)
            sources.reserve(points);
        const Joint<T>* at = firstJoint();
        for (std::size_t i = 0; i < n; ++i) {
            const Ref* ref = pathRefs[reverse ? n - 1 - i : i];
            const Path2D<T>* path = ref->path();
            const int size = static_cast<int>(path->size());
            const bool forward = ref->startJoint == at;
            // The point at the joint takes the values of the path point the reference starts
            // (or ends) at, and the joint's exact position.
            if (withValues) {
                int lend = forward ? ref->startHandle.mIdx - 1 : ref->endHandle.mIdx;
                if (lend < 0 && path->closed())
                    lend += size;
                sources.push_back({lend >= 0 && lend < size ? path : nullptr, lend});
            }
            positions.push_back(at->pos);
            const int m = ref->interiorCount();
            for (int k = 0; k < m; ++k) {
                const int index = ref->interiorIndex(forward ? k : m - 1 - k);
                positions.push_back(path->pos(index));
                if (withValues)
                    sources.push_back({path, index});
            }
            at = ref->otherJoint(at);
        }
        Path2D<T> out(std::move(positions));
        if (withValues) {
            out.requestProperties(props);
            const bool caches = hasAll(props, PathPropType::OffsetCache);
            const bool parents = hasAll(props, PathPropType::Parent);
            for (std::size_t k = 0; k < sources.size(); ++k) {
                const Source& source = sources[k];
                if (!source.path)
                    continue;
                const int to = static_cast<int>(k);
                if (caches && source.path->hasProperty(PathPropType::OffsetCache))
                    out.offsetCache(to) = source.path->offsetCache(source.index);
                if (parents && source.path->hasProperty(PathPropType::Parent))
                    out.parent(to) = source.path->parent(source.index);
            }
        }
        out.close();
        // Every point's caches are made next.
        if (simplify)
            out.simplifyTrivial(false);
        out.update();
        return out;
    }
    Path2D<T> out(points, props);
    const Joint<T>* current = firstJoint();
    for (std::size_t i = 0; i < n; ++i) {
        const Ref* ref = pathRefs[reverse ? n - 1 - i : i];
        Path2D<T>* path = ref->path();
        const int size = static_cast<int>(path->size());
        const bool forward = ref->startJoint == current;
        // The point at the joint takes the properties of the path point the reference starts
        // (or ends) at, and the joint's exact position.
        int lend = forward ? ref->startHandle.mIdx - 1 : ref->endHandle.mIdx;
        if (lend < 0 && path->closed())
            lend += size;
        if (lend >= 0 && lend < size) {
            // Moved in place; the box is rebuilt once at the end.
            out.push_back(SegmentHandle<T>(path, lend));
            out.posRef(static_cast<int>(out.size()) - 1) = current->pos;
        } else {
            out.push_back(current->pos);
        }
        const int m = ref->interiorCount();
        for (int k = 0; k < m; ++k)
            out.push_back(SegmentHandle<T>(path, ref->interiorIndex(forward ? k : m - 1 - k)));
        current = ref->otherJoint(current);
    }
    out.checkAllSegment();
    out.close();
    if (simplify)
        out.simplifyTrivial(false);
    out.update();
    return out;
}

template <typename T>
bool PathRefPoly<T>::containsByParity(const Vec2& q) const
{
    const AABBox2T<T> box = boundingBox();
    if (q.x < box.min.x || q.x >= box.max.x || q.y < box.min.y)
        return false;
    return containsByParityInBox(q);
}

template <typename T>
bool PathRefPoly<T>::containsByParityInBox(const Vec2& q) const
{
    bool parity = false;
    pathRefs.forEach([&](const Ref* ref) {
        // Most references of a large face lie beside or above q; their boxes tell so without the
        // call (a reference is over q only within its box's x range, and not when all above it).
        if (q.x < ref->bbox.min.x || q.x > ref->bbox.max.x || ref->bbox.min.y > q.y)
            return;
        if (ref->isOver(q))
            parity = !parity;
    });
    return parity;
}

// ---- PathRefPolyIsland -----------------------------------------------------------------------------

template <typename T>
PathRefPolyIsland<T>::PathRefPolyIsland(const PathRefPolyIsland& other)
    : IterableContainer<PathRefPolyIsland<T>, true, true>()
    , outer(other.outer)
    , containingFace(other.containingFace)
{
    mFaces.reserve(other.mFaces.size());
    for (const Entry& entry : other.mFaces) {
        Islands copies;
        for (const PathRefPolyIsland* island : entry.second)
            copies.push_back(new PathRefPolyIsland(*island));
        mFaces.emplace_back(entry.first, std::move(copies));
    }
}

template <typename T>
PathRefPolyIsland<T>::PathRefPolyIsland(PathRefPolyIsland&& other) noexcept
    : IterableContainer<PathRefPolyIsland<T>, true, true>()
{
    swap(other);
}

template <typename T>
PathRefPolyIsland<T>& PathRefPolyIsland<T>::operator=(PathRefPolyIsland other) noexcept
{
    swap(other);
    return *this;
}

template <typename T>
void PathRefPolyIsland<T>::swap(PathRefPolyIsland& other) noexcept
{
    std::swap(outer, other.outer);
    std::swap(containingFace, other.containingFace);
    std::swap(mFaces, other.mFaces);
}

template <typename T>
PathRefPolyIsland<T>::~PathRefPolyIsland()
{
    for (Entry& entry : mFaces)
        for (PathRefPolyIsland* island : entry.second)
            delete island;
}

template <typename T>
typename PathRefPolyIsland<T>::Islands& PathRefPolyIsland<T>::addFace(Poly* face)
{
    if (face) {
        face->island = this;
        face->islandEntry = static_cast<std::uint32_t>(mFaces.size());
    }
    mFaces.emplace_back(face, Islands());
    return mFaces.back().second;
}

template <typename T>
typename PathRefPolyIsland<T>::Islands& PathRefPolyIsland<T>::islandsOf(Poly* face)
{
    if (face && face->island == this && face->islandEntry < mFaces.size() && mFaces[face->islandEntry].first == face)
        return mFaces[face->islandEntry].second;
    for (Entry& entry : mFaces)
        if (entry.first == face)
            return entry.second;
    return addFace(face);
}

template class PathRefPoly<float>;
template class PathRefPolyIsland<float>;

} // namespace tarn::slicer
