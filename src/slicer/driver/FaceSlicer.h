#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Deque.h"
#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "slicer/driver/Contour.h"
#include "slicer/driver/SliceMesh.h"

namespace tarn::slicer {

// The answer of the face slicer for one object role at one height: the closed outlines as one
// polygon tree (a root whose children are the outer boundaries, each holding its holes) in a
// contour without a range yet, and the chains that stayed open. The element owns the open paths
// until the receiver takes them (takeOpenPaths); paths still held are freed with it.
template <typename T>
struct FaceSlicerElement {
    FaceSlicerElement() = default;
    FaceSlicerElement(const FaceSlicerElement&) = delete;
    FaceSlicerElement& operator=(const FaceSlicerElement&) = delete;
    FaceSlicerElement(FaceSlicerElement&& other) noexcept;
    FaceSlicerElement& operator=(FaceSlicerElement&& other) noexcept;
    ~FaceSlicerElement();

    // Hands the open paths over to the caller, who owns them from then on.
    DynamicArray<Path2D<T>*> takeOpenPaths();

    Contour<T> contour;
    DynamicArray<Path2D<T>*> openPaths;
};

// Cuts the meshes of one group of slice meshes with horizontal planes. Built once per group, it is
// then asked for any number of heights and answers each with the closed outlines and the open
// chains per object role. It keeps its sweep state between heights, so heights asked in rising
// order cost only the faces that start or end between two heights.
//
// The meshes are read once, in slicing coordinates through their transformators, when the slicer
// is built; only the faces' moved vertex coordinates are kept. One face slicer belongs to one task; the slice meshes it
// is given are not owned and must outlive it.
template <typename T>
class FaceSlicer {
public:
    using Vec2 = glm::vec<2, T>;
    using Vec3 = glm::vec<3, T>;
    using Meshes = DynamicArray<SliceMesh<T>*>;

    // One sliceable face of one mesh: its vertices A, B, C in slicing coordinates, the halfedges of
    // its edges C-A, A-B and B-C (in the numbering of the mesh's slicing frame), and the arc sine
    // of the z component of its normal (negative for faces that look down).
    struct MeshFace {
        int face = -1;
        std::array<Vec3, 3> vertices;
        std::array<int, 3> edges{};
        T angle = T(0);
        // The read of the face's mesh (each read has its chain-end slots and its slice mesh).
        std::uint32_t meshSlot = 0;
    };

    // A chain of cut segments: its points, the halfedges on which its first and last points lie,
    // the mesh it belongs to and whether it closed on itself.
    struct SlicePath {
        Deque<Vec2> points;
        int startEdge = -1;
        int endEdge = -1;
        const SliceMesh<T>* mesh = nullptr;
        bool closed = false;
        // The mesh's position in the group (chains of different meshes never join by edges).
        std::uint32_t meshSlot = 0;
        // A closed chain that starts at its least point, which it holds once, with no point
        // repeated next to itself (see orderChainsByTheirPoints).
        bool startsAtLeast = false;
    };

    // A position of the sweep through the heights: the faces of the start order below startCount
    // have started (zmin <= height), those of the end order below endCount have ended (zmax <
    // height); the active faces in the sweep's order, with each face's place in that list (-1 when
    // inactive), the table of the chain ends of a cut (by slot: every read mesh has the range of
    // its copy's halfedges, starting at its base) and the links of the cut's chain points. The
    // face slicer has one of its own; more of them (newSweep) let cuts of the same faces run on
    // several threads, each sweep on one.
    struct Sweep {
        std::size_t startCount = 0;
        std::size_t endCount = 0;
        std::vector<std::uint32_t> active;
        std::vector<std::int32_t> activePosition;
        std::vector<std::uint32_t> chainSlots;
        std::vector<std::int32_t> chainEnds;
        std::vector<std::int32_t> chainStarts;
        // The points of a cut's chains and each point's successor in its chain (-1: its last).
        std::vector<Vec2> chainPoints;
        std::vector<std::int32_t> chainNext;
        T lastHeight = std::numeric_limits<T>::lowest();
    };

    // Reads the faces of every mesh, in array order (null entries are skipped).
    explicit FaceSlicer(const Meshes& meshes);
    FaceSlicer(const FaceSlicer&) = delete;
    FaceSlicer& operator=(const FaceSlicer&) = delete;

    // Adds the faces of one mesh of the group: every live face of it in slicing coordinates (its
    // transformator's slicePoints, or toSlice's copy where that rebuilds the faces; a mesh without
    // transformator is taken in its own frame) that is not horizontal.
    void collectEvents(const SliceMesh<T>& mesh);
    // Moves the sweep to the height (afterwards exactly the faces with zmin <= h <= zmax are
    // active, whatever was asked before) and returns it. A NaN height changes nothing.
    T setHeight(T height);
    // A sweep of its own below every face, and the two calls above on it: they read the face
    // slicer only, so that any number of sweeps may move at once. The faces must have been put in
    // order before (putInOrder, or any setHeight, does that; collectEvents undoes it).
    void putInOrder();
    Sweep newSweep() const;
    T setHeight(T height, Sweep& sweep) const;
    // A cut is the section just below the height: a face that lies in the plane belongs to the
    // solid under it. With fromAbove (a layer's bottom), the section just above it.
    std::vector<SlicePath> cutChains(T height, Sweep& sweep, T autoCloseThreshold, bool fromAbove = false) const;
    // The outlines and open chains per role name at the height: outlinesOf(cutChains(height)).
    std::map<std::string, FaceSlicerElement<T>> sliceFaces(T height, bool keepOpenPaths, bool outermostOnly,
                                                           bool fromAbove = false);
    // The first half of a cut, which moves the sweep: the chains of the faces' segments at the
    // height, open ones joined within mAutoCloseThreshold.
    std::vector<SlicePath> cutChains(T height, bool fromAbove = false);
    // The second half, which reads nothing of the slicer and may run on any thread: per role of the
    // chains' meshes, the closed chains as one polygon tree (outermost outlines only, if asked)
    // and, if asked, the open chains as paths.
    static std::map<std::string, FaceSlicerElement<T>> outlinesOf(const std::vector<SlicePath>& chains, bool keepOpenPaths,
                                                                  bool outermostOnly);
    // Joins open chains whose end lies within the threshold of another chain's start (or of its
    // own); the chains are in list order, and joined ones are removed from the list.
    static void closeSlicePaths(std::vector<SlicePath>& chains, T threshold);

    // Whether a flat top (a horizontal face that looks up; horizontal faces give no events) lies
    // from `from` on and below `below`; the flat tops (up) or bottoms there, each as a closed chain
    // of its three corners.
    bool hasFlatTopsBetween(T from, T below) const;
    std::vector<SlicePath> flatFacesBetween(T from, T below, bool up) const;
    // Whether any face gave events; the lowest start and the highest end of them all.
    bool hasEvents() const { return !mFaces.empty(); }
    T lowestEvent() const { return mLowest; }
    T highestEvent() const { return mHighest; }
    // The faces the last setHeight left active, in the sweep's order.
    template <typename F>
    void forEachActiveFace(F&& f) const
    {
        for (std::uint32_t index : mSweep.active)
            f(mFaces[index]);
    }
    std::size_t activeFaceCount() const { return mSweep.active.size(); }

    // The joining distance of open chains, set by the caller before sliceFaces.
    T mAutoCloseThreshold = T(1);

private:
    static void activate(Sweep& sweep, std::uint32_t face);
    static void deactivate(Sweep& sweep, std::uint32_t face);
    // Whether the face is active for the sweep's position.
    bool shouldBeActive(const Sweep& sweep, std::uint32_t face) const;

    Meshes mMeshes;
    std::vector<MeshFace> mFaces;
    // Face indices by ascending lowest z and by ascending highest z (ties in insertion order),
    // with those heights beside them, and each face's place in both orders.
    std::vector<std::uint32_t> mStarts;
    std::vector<T> mStartHeights;
    std::vector<std::uint32_t> mEnds;
    std::vector<T> mEndHeights;
    std::vector<std::uint32_t> mStartRank;
    std::vector<std::uint32_t> mEndRank;
    bool mSorted = false;
    // Every read mesh's first chain-end slot, and the slots of all of them; the mesh of every read.
    std::vector<std::uint32_t> mHalfedgeBase;
    std::vector<const SliceMesh<T>*> mSlotMeshes;
    std::size_t mHalfedgeCount = 0;
    Sweep mSweep;
    T mLowest = std::numeric_limits<T>::max();
    T mHighest = std::numeric_limits<T>::lowest();
    // The horizontal faces by ascending height (ties in reading order): the height, the corners,
    // the read of the face's mesh and whether the face looks up.
    struct FlatFace {
        T z;
        std::array<Vec2, 3> corners;
        std::uint32_t meshSlot;
        bool up;
    };
    std::vector<FlatFace> mFlatFaces;
};

extern template struct FaceSlicerElement<float>;
extern template class FaceSlicer<float>;

} // namespace tarn::slicer
