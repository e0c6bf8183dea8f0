#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/Container.h"
#include "core/DynamicArray.h"
#include "geometry/AABBox2.h"
#include "geometry/Joint.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
class PathRefPolyIsland;

// The cycle of a face, the face's first member: its references, which the face's block holds right
// after the face (a graph has a face for nearly every crossing, so the cycle keeps no pointer to
// them, and it keeps the flags of the walk and the block's place for the face). The references of one graph mostly lie near each other (its pool's
// chunks), so the block holds the first reference whole and each further one as its distance from
// the first in 32 bits, counted in steps of a reference's alignment; a cycle whose references lie
// too far apart for that (a pool's first small chunks may come from another part of the heap than
// its later ones) holds them whole. It stays where it was made: it is neither copied nor moved.
template <typename T>
class PathRefPolyCycle {
public:
    using Ref = JointPathRef<T>;
    // The most references a cycle holds.
    static constexpr std::size_t maxSize = (std::size_t{1} << 29) - 1;

    PathRefPolyCycle(const PathRefPolyCycle&) = delete;
    PathRefPolyCycle& operator=(const PathRefPolyCycle&) = delete;

    // Visits the references in walk order. The references belong to the graph; the cycle does not
    // make them const.
    class Iterator {
    public:
        using value_type = Ref*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const PathRefPolyCycle* cycle, std::size_t at) : mCycle(cycle), mAt(at) {}
        Ref* operator*() const { return (*mCycle)[mAt]; }
        Iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++mAt;
            return was;
        }
        bool operator==(const Iterator& other) const { return mAt == other.mAt; }

    private:
        const PathRefPolyCycle* mCycle = nullptr;
        std::size_t mAt = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, mSize); }
    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    Ref* operator[](std::size_t i) const
    {
        Ref* const* whole = wholeRefs();
        if (!mAsDistances)
            return whole[i];
        return i == 0 ? whole[0] : at(whole[0], distances()[i - 1]);
    }
    // Calls f(ref) for each reference in walk order (the loops of the hot paths).
    template <typename F>
    void forEach(F&& f) const
    {
        Ref* const* whole = wholeRefs();
        if (!mAsDistances) {
            for (std::size_t i = 0; i < mSize; ++i)
                f(whole[i]);
            return;
        }
        if (mSize == 0)
            return;
        Ref* const first = whole[0];
        f(first);
        const std::int32_t* steps = distances();
        for (std::size_t i = 1; i < mSize; ++i)
            f(at(first, steps[i - 1]));
    }

private:
    // Only a face makes its cycle.
    friend class PathRefPoly<T>;

    // The bytes of storage that the n references take, and whether as distances.
    static std::size_t storageBytes(Ref* const* refs, std::size_t n, bool& asDistances);
    // Writes the n references after the face (storageBytes of room); `place` is that of the
    // face's block.
    PathRefPolyCycle(Ref* const* refs, std::size_t n, bool asDistances, std::uint32_t place);

    // The unit of the distances, 2^stepShift bytes: every reference lies at a multiple of its
    // alignment, so the distances in steps are exact.
    static constexpr int stepShift = 3;
    static_assert(alignof(Ref) == std::size_t{1} << stepShift);

    // Right after the face, whose first member the cycle is.
    std::byte* storage() const
    {
        return const_cast<std::byte*>(reinterpret_cast<const std::byte*>(this)) + sizeof(PathRefPoly<T>);
    }
    Ref* const* wholeRefs() const { return reinterpret_cast<Ref* const*>(storage()); }
    const std::int32_t* distances() const { return reinterpret_cast<const std::int32_t*>(storage() + sizeof(Ref*)); }
    static Ref* at(Ref* first, std::int32_t steps)
    {
        const auto bytes = static_cast<std::intptr_t>(steps) * (std::intptr_t{1} << stepShift);
        return reinterpret_cast<Ref*>(reinterpret_cast<std::uintptr_t>(first) + static_cast<std::uintptr_t>(bytes));
    }

    // At most maxSize.
    std::uint32_t mSize : 29;
    std::uint32_t mAsDistances : 1;
    // The walk left its start joint along the first reference from that reference's start.
    std::uint32_t mLeftFirstAtStart : 1;
    // The walk came back to its start.
    std::uint32_t mClosed : 1;
    // The place of the face's block (see pathRefPolyBlocks).
    std::uint32_t mPlace;
};

// One face of a planar joint graph: a cycle of references in traversal order. Making a cycle
// registers it on the side of each of its references (rightPoly where the cycle runs along the
// reference, leftPoly where it runs against it); deleting it clears those pointers again. The
// graph owns cycles through its references (JointGraph::cleanPathRefPolys, JointPathRef::freeFaces).
// Iterating a cycle visits its references. (It has no container() accessor: `container` names the
// face an island lies in.)
//
// A graph has a face for nearly every crossing, so a face and its cycle take one block: make
// places the cycle right after the face, cut from a chunk that holds the faces made around it on
// the same thread, and delete gives the block back (the chunk goes once its last face has gone,
// on whichever thread that is).
template <typename T>
class PathRefPoly final {
public:
    using Vec2 = glm::vec<2, T>;
    using Ref = JointPathRef<T>;

    // The face of the cycle of n references (at least 2, at most PathRefPolyCycle::maxSize, else
    // std::length_error) walked from `start`, and whether the walk came back there; the caller
    // owns it and deletes it with delete.
    static PathRefPoly* make(Ref* const* refs, std::size_t n, Joint<T>* start, bool closed = true);
    PathRefPoly(const PathRefPoly&) = delete;
    PathRefPoly& operator=(const PathRefPoly&) = delete;
    // Not virtual: nothing derives from a face, and a face without a table of virtual functions
    // takes a pointer less.
    ~PathRefPoly();
    // Destroys the face and gives back the block that make took (whose place the face holds).
    static void operator delete(PathRefPoly* face, std::destroying_delete_t);
    // Gives back the block of a face (none: nothing) without taking it off its references: for
    // the faces of a graph whose references go with it, unread.
    static void discard(PathRefPoly* face);

    // The cycle, in the face's block; the references belong to the graph.
    PathRefPolyCycle<T> pathRefs;
    // The island that holds the cycle as a face while a traversal groups the faces; not owned.
    PathRefPolyIsland<T>* island = nullptr;

    // Where the traversal started (the end of the first reference that it left); owned by the
    // graph.
    Joint<T>* firstJoint() const
    {
        return pathRefs.mLeftFirstAtStart ? pathRefs[0]->startJoint : pathRefs[0]->endJoint;
    }
    // Whether the walk came back to where it started (a broken rotation order stops it short).
    bool closed() const { return pathRefs.mClosed != 0; }

    auto begin() const { return pathRefs.begin(); }
    auto end() const { return pathRefs.end(); }
    std::size_t size() const { return pathRefs.size(); }

    // The outer cycle of an island (see PathRefPolyIsland::containingFace for the face it lies in).
    bool isRoot() const { return outerCycle != 0; }
    // The cycle as a closed path (against the traversal when reverse is set).
    Path2D<T> toContour(bool reverse, bool simplify) const;
    // Crossing parity of a downward ray from q over the references of the cycle; false for a q
    // left of, right of (or at the right end of) or below the face's box.
    bool containsByParity(const Vec2& q) const;
    // containsByParity for a q that lies within the box and short of its right end.
    bool containsByParityInBox(const Vec2& q) const;
    // Box of the references of the cycle, made from them on each call (a graph has a face for
    // nearly every crossing, and only the search for the faces around an island asks).
    AABBox2T<T> boundingBox() const;

    // Winding count of the face; INT_MAX until computed.
    int insideness = INT_MAX;
    // The face's place in its island.
    std::uint32_t islandEntry : 31 = 0;
    // Set on the outer cycle of an island.
    std::uint32_t outerCycle : 1 = 0;

private:
    // The face of the n references in a block at `place` (see PathRefPolyCycle).
    PathRefPoly(Ref* const* refs, std::size_t n, bool asDistances, std::uint32_t place, Joint<T>* start, bool closed);
};

// The islands nested in one face, not owned (the island that holds the face owns them). Nearly
// every face holds none, so the list takes heap only once it holds one.
template <typename T>
class PathRefPolyNested {
public:
    using Island = PathRefPolyIsland<T>;

    PathRefPolyNested() = default;
    PathRefPolyNested(PathRefPolyNested&&) noexcept = default;
    PathRefPolyNested& operator=(PathRefPolyNested&&) noexcept = default;

    void push_back(Island* island)
    {
        if (!mItems)
            mItems = std::make_unique<std::vector<Island*>>();
        mItems->push_back(island);
    }
    std::size_t size() const { return mItems ? mItems->size() : 0; }
    bool empty() const { return size() == 0; }
    Island* operator[](std::size_t i) const { return (*mItems)[i]; }
    Island* const* begin() const { return mItems ? mItems->data() : nullptr; }
    Island* const* end() const { return mItems ? mItems->data() + mItems->size() : nullptr; }

private:
    std::unique_ptr<std::vector<Island*>> mItems;
};

// A connected component of the faces of a graph: its outer cycle and its inner faces, each with
// the islands nested in it. The root island has no outer cycle and the single face key null,
// which holds the top-level islands. Owns its nested islands (deep copy, deleted with it), never
// the cycles.
template <typename T>
class PathRefPolyIsland : public IterableContainer<PathRefPolyIsland<T>, true, true> {
public:
    using Poly = PathRefPoly<T>;
    using Islands = PathRefPolyNested<T>;
    using Entry = std::pair<Poly*, Islands>;

    PathRefPolyIsland() = default;
    explicit PathRefPolyIsland(Poly* outerCycle) : outer(outerCycle) {}
    PathRefPolyIsland(const PathRefPolyIsland& other);
    PathRefPolyIsland(PathRefPolyIsland&& other) noexcept;
    PathRefPolyIsland& operator=(PathRefPolyIsland other) noexcept;
    ~PathRefPolyIsland() override;

    // The outer cycle; null for the root. Not owned.
    Poly* outer = nullptr;
    // The inner face the island lies in, null when it lies in none (and for the root). Not owned.
    Poly* containingFace = nullptr;

    // The faces in the order they were added, each with its nested islands.
    std::vector<Entry>& container() { return mFaces; }
    const std::vector<Entry>& container() const { return mFaces; }
    // Adds a face (null for the root's key) and returns its list of nested islands; the face
    // learns its island and place.
    Islands& addFace(Poly* face);
    // The nested islands of a face; the face is added when missing.
    Islands& islandsOf(Poly* face);

    // Depth first over the nested islands (an island's own nested islands before it); stops at the
    // first call that returns true, and then returns true.
    template <typename F>
    bool for_each_island(F&& f) const
    {
        for (const Entry& entry : mFaces)
            for (PathRefPolyIsland* island : entry.second)
                if (island->for_each_island(f) || f(*island))
                    return true;
        return false;
    }
    // Over the inner faces: each face's nested islands first, then the face; stops at the first
    // call that returns true.
    template <typename F>
    bool for_each_poly(F&& f) const
    {
        for (const Entry& entry : mFaces) {
            for (PathRefPolyIsland* island : entry.second)
                if (island->for_each_poly(f))
                    return true;
            if (entry.first && f(*entry.first))
                return true;
        }
        return false;
    }

private:
    void swap(PathRefPolyIsland& other) noexcept;

    std::vector<Entry> mFaces;
};

extern template class PathRefPoly<float>;
extern template class PathRefPolyIsland<float>;

} // namespace tarn::slicer
