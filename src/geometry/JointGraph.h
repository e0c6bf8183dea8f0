#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Assert.h"
#include "core/Container.h"
#include "core/DynamicArray.h"
#include "core/LinkedList.h"
#include "geometry/AABBox2.h"
#include "geometry/BlockPool.h"
#include "geometry/Joint.h"
#include "geometry/Path2D.h"

namespace tarn::slicer {

template <typename T>
class Polygon2D;
template <typename T>
class PathRefPolyIsland;

// The planar graph on which the kernel computes polygon booleans, containment and clipping. Added
// paths are cut into lexicographically monotone references between joints at exact positions;
// coincident stretches merge into one reference carrying the summed weight. Crossings are found
// by selfIntersect (the sweep line), faces are traced by toPathRefPolys, and the faces of one
// winding count become a polygon tree with toPolygons.
//
// Ownership: the graph owns its joints and references. References hold handles into the added
// paths, which must outlive the graph and must not change while it is used. A graph has no lock:
// one thread builds and changes it; a built graph may be read by several.
template <typename T>
class JointGraph : public IterableContainer<JointGraph<T>, true, true> {
public:
    using Vec2 = glm::vec<2, T>;
    using Ref = JointPathRef<T>;
    using JointT = Joint<T>;
    // The nodes of the map come from a pool of the graph's.
    using JointMap = std::map<Vec2, JointT*, PointLess<T>, PoolAllocator<std::pair<const Vec2, JointT*>>>;
    using Refs = DynamicArray<Ref*>;
    using Paths = DynamicArray<Path2D<T>*>;

    // Orders joints by position, x then y.
    struct JointComparer {
        bool operator()(const JointT* a, const JointT* b) const { return pointBefore(a->pos, b->pos); }
    };

    // Every joint by exact position.
    JointMap joints;
    // Box of what was added.
    AABBox2T<T> bbox;

    // ---- Building (joint graph model) ------------------------------------------------------------

    JointGraph() = default;
    // add(path, 1).
    explicit JointGraph(Path2D<T>& path);
    // Copies every reference (pointing into the same paths).
    JointGraph(const JointGraph& other);
    JointGraph(JointGraph&& other) noexcept;
    JointGraph& operator=(const JointGraph& other);
    JointGraph& operator=(JointGraph&& other) noexcept;
    ~JointGraph() override;

    JointMap& container() { return joints; }
    const JointMap& container() const { return joints; }

    // Deletes every reference with its faces and every joint; the box becomes empty.
    void clear();
    // Copies every reference of the other graph in; coincident stretches merge.
    void add(const JointGraph& other);
    // Deletes the joints without references.
    void removeEmptyJoints();
    JointT* find(const Vec2& pos) const;
    JointT* findOrCreate(const Vec2& pos);
    // Enters a valid path cut into monotone references of the given weight; returns the
    // references that carry it afterwards.
    Refs add(Path2D<T>& path, int weight);
    // Enters a reference whose joints are in this graph, merging stretches it shares with
    // references already there; returns the references that now carry it. Takes ownership.
    Refs insertPathRef(Ref* ref);
    // The pieces of ref cut at joint n, which lies on the segment that ends at the point of h (or
    // on one of its ends), in path order; none when n is one of ref's joints. The graph's sets and
    // ref are left alone; the caller owns the pieces.
    Refs splitPathRef(Ref* ref, const CircSegmentHandle<T>& h, JointT* n);

    // ---- Polygon trees, subtraction and joint merging --------------------------------------------

    // Add the per-outline graphs of a polygon tree, of trees or of paths (weight 1).
    explicit JointGraph(const Polygon2D<T>* polygon);
    explicit JointGraph(const Paths& paths);
    explicit JointGraph(const DynamicArray<Polygon2D<T>*>& polygons);
    explicit JointGraph(const LinkedList<Path2D<T>*>& paths);
    explicit JointGraph(const LinkedList<Polygon2D<T>*>& polygons);
    // Copies every reference of the other graph in with its weight negated.
    void subtract(const JointGraph& other);
    // Adds (subtracts) the per-outline graph of the polygon and of every polygon nested in it.
    void add(const Polygon2D<T>* polygon);
    void subtract(const Polygon2D<T>* polygon);
    // Merges every joint into an earlier one closer than distance.
    void mergeCloseJoints(T distance);

    // ---- Sweep line and self-intersection ---------------------------------------------------------

    // Whether any segments of the paths and of the graph's references (those overlapping the
    // paths' box, all of them without paths) cross or touch. The graph is not changed.
    bool checkSelfIntersection(const Paths& paths) const;
    // The references that check sweeps (those without pathRefClipFlag) as chains of points in path
    // direction, one per reference in the order the check enters them; false (and no chains) when
    // a segment of one of them does not run the way in point order that the reference says.
    bool outlineChains(std::vector<std::vector<Vec2>>& chains) const;
    // One pass: enters the paths as clip paths (weight 0), cuts the references at every crossing
    // found and returns the number of references made. With project the crossings become lane
    // records of the offsetter.
    std::size_t selfIntersectInternal(bool project, const Paths& paths);
    // Passes until one makes nothing (at most 101 after the first); whether the first made any.
    bool selfIntersect(bool project, const Paths& paths);

    // ---- Clipping, containment and cleaning passes ------------------------------------------------

    // Crossing parity of a downward ray over the references of odd weight.
    bool contains(const Vec2& p) const;
    bool contains(const Path2D<T>& path) const;
    bool contains(const Polygon2D<T>& polygon) const;
    // Cuts the clip paths at the region's outline; with removeOutside the outside pieces go. The
    // last flag has no effect.
    void clip(const Paths& paths, bool removeOutside, bool flag);
    // New open paths (the caller owns them) for the stretches of the clip paths inside the region.
    Paths clipPaths(const Paths& paths);
    // Marks the clip pieces from the joints where only clip pieces meet and removes the outside
    // ones. The arguments are not used.
    void removeInfillOutside(const Paths& paths, bool flag);
    // Marks ref inside or outside and spreads the mark along the connected clip pieces.
    void markInfillOutsideRecursive(JointT* joint, Ref* ref, bool outside);
    // Removes, repeatedly, the references of joints where at most one reference of non-zero weight
    // from outside the protected paths meets.
    void removeLeaves(const Paths& protectedPaths);
    // Resets the flags of every reference.
    void clearUsed() const;
    // Every reference once: taken at its start joint, or at its smaller joint.
    Refs getPathRefs() const;
    Refs getPathRefsOrdered() const;

    // ---- Faces, islands and polygons --------------------------------------------------------------

    // The face cycle starting with ref at joint (the caller owns it).
    PathRefPoly<T>* traverse(JointT* joint, Ref* ref) const;
    // Every face, grouped into islands, with its insideness. The cycles stay attached to the
    // references until cleanPathRefPolys.
    PathRefPolyIsland<T> toPathRefPolys() const;
    void cleanPathRefPolys() const;
    // The same for the faces of those islands, which hold every face once (as an outer cycle or
    // an inner face): no walk over the graph's references.
    void cleanPathRefPolys(const PathRefPolyIsland<T>& islands) const;
    // The polygon tree of the faces of the given insideness; the root's isContour is flag.
    Polygon2D<T> toPolygons(int insideness, bool flag) const;
    Polygon2D<T> toOuterPolygons() const;
    Polygon2D<T> toInnerPolygons() const;
    Polygon2D<T> toEveryPolygons() const;
    // toPolygons, leaving the graph empty as clear() does. When the graph holds no faces and only
    // references of its pool, the faces go without being taken off their references, and the
    // references with their pool, none of them visited again.
    Polygon2D<T> takePolygons(int insideness, bool flag);
    // Copies a cycle in as references of weight 1.
    void add(const PathRefPoly<T>* cycle);

    // ---- Debugging ------------------------------------------------------------------------------

    // Writes the references (their weight as the point width) and, with withFaces, the inner faces
    // into the visual debugger's file of that name, as a one-layer tree of the slicer's layer model.
    // A developer aid, defined with the visual debugger in the slicer driver's library (link it to
    // call this).
    void PathRefDump(const std::string& name, bool withFaces) const;

private:
    // A cut makes at most this many pieces.
    static constexpr std::size_t maxPieces = 4;

    // insertPathRef, appending the references that carry ref to `carried` when it is given.
    // References collected into `carried` stay marked (pathRefCarriedFlag) until
    // releaseCarriers(carried) clears the marks.
    void enterRef(Ref* ref, Refs* carried);
    void releaseCarriers(const Refs& carried);
    // splitPathRef into an array; returns the number of pieces. Unless `measured`, the pieces'
    // boxes are left empty, for a caller that cuts them again or measures them before entering them.
    std::size_t splitInto(Ref* ref, const CircSegmentHandle<T>& h, JointT* n, Ref* (&pieces)[maxPieces],
                          bool measured = true);
    // Makes a reference from its handles and joints, with direction, and with its box when measured.
    Ref* makeRef(const CircSegmentHandle<T>& start, const CircSegmentHandle<T>& end, JointT* from, JointT* to,
                 int weight, std::uint32_t flags, bool measured = true);
    void addGraph(const JointGraph& other, int sign);
    // Further passes with no paths while they make references, at most 101 of them.
    void settleIntersections(bool project);
    // The further passes after a first pass with clip paths that made `made` references, unless
    // that pass found that they would make none.
    void settleClipped(std::size_t made);
    // One self-intersection pass. With onlyFresh, only pairs of segments of which one belongs to
    // a reference the previous pass made are tested: every other pair was tested then already, on
    // the same geometry, and its meetings are joints now.
    std::size_t intersectPass(bool project, const Paths& paths, bool onlyFresh);
    // Set by a self-intersection pass over every reference that made references and found that
    // a further pass would make none; selfIntersect then makes none.
    bool mSettled = false;
    // Left by such a pass when a further one might make some: the boxes that hold every piece
    // that might meet something anew. The next pass with onlyFresh takes them (see intersectPass).
    std::vector<AABBox2T<T>> mUnsettled;
    // The widest reference in x that pass met, or, when mWideStarts takes the wider ones, the
    // widest of the others.
    double mUnsettledWidth = 0;
    // The start joints of the references wider than mUnsettledWidth, in point order: the walk to
    // the doubtful places takes them as well.
    std::vector<JointT*> mWideStarts;
    // The widest reference in x of the first pass.
    double mUnsettledWidthAll = 0;
    // The widest reference in x that enterRef placed at its joints since this was last reset.
    double mEnteredWidest = 0;
    // Merges of a clip piece with an outline piece so far (a clip pass judges its next pass only
    // when it makes none).
    std::size_t mClipOutlineMerges = 0;
    // Removes ref from its joints and deletes it with its faces.
    void eraseRef(Ref* ref);
    // Deletes a reference that is in no joint, with its faces.
    void destroyRef(Ref* ref);
    // A new reference in the pool (a copy of proto, when given).
    Ref* newRef();
    Ref* newRef(const Ref& proto);
    // A copy of ref in the pool between the given joints with the given weight, without faces.
    Ref* copyRef(const Ref& ref, JointT* from, JointT* to, int weight);
    // Deletes a joint (its references are not touched).
    void destroyJoint(JointT* joint);

    // The memory of the graph's joints and references. Made on first use; released by clear().
    struct Pools {
        BlockPool refs{sizeof(Ref), alignof(Ref)};
        BlockPool joints{sizeof(JointT), alignof(JointT)};
    };
    Pools& pools();
    std::unique_ptr<Pools> mPools;
    // What is known of the faces on the references: none, those of the islands of one
    // toPathRefPolys made while there were none (cleaning those islands leaves none), or nothing.
    enum class FacesKnown : std::uint8_t { None, OneTraversal, Unknown };
    mutable FacesKnown mFacesKnown = FacesKnown::None;
    // Set once a reference made outside the pool (handed to insertPathRef) was entered.
    bool mUnpooledRefs = false;
    // clear() for a graph without faces whose references are all in its pool.
    void releasePooled();
    // Calls f(joint, ref) for every reference once, at its start joint, in map order.
    template <typename F>
    void forEachRef(F&& f) const;
    // The same walk for graphs too large for the cache: the joints and their references lie all
    // over the graph's memory, so the walk keeps the next joints in a small ring, asked for as
    // they join it, and asks for the references of a joint a few steps before it is done (both
    // ends of each record). Calls after(joint) once a joint's references are done.
    template <typename F, typename After>
    void forEachRefAhead(F&& f, After&& after) const;
};

template <typename T>
template <typename F>
void JointGraph<T>::forEachRef(F&& f) const
{
    for (const auto& entry : joints) {
        JointT* joint = entry.second;
        for (Ref* ref : joint->pathRefs) {
            if (ref->startJoint == joint)
                f(joint, ref);
            else if (ref->endJoint != joint)
                reportAssertion("false", "This pathRef is not connected to the provided joint");
        }
    }
}

// Asks the memory of a graph record (a joint, a reference) into the cache, both its ends: the
// records straddle cache lines.
template <typename Record>
inline void prefetchRecord(const Record* record)
{
    const char* at = reinterpret_cast<const char*>(record);
    __builtin_prefetch(at);
    __builtin_prefetch(at + sizeof(Record) - 1);
}

template <typename T>
template <typename F, typename After>
void JointGraph<T>::forEachRefAhead(F&& f, After&& after) const
{
    constexpr std::size_t ahead = 8;
    constexpr std::size_t refsAhead = 4;
    JointT* ring[ahead];
    std::size_t queued = 0;
    auto lead = joints.begin();
    const auto enqueue = [&] {
        ring[queued % ahead] = lead->second;
        prefetchRecord(lead->second);
        ++lead;
        ++queued;
    };
    while (queued < ahead && lead != joints.end())
        enqueue();
    for (std::size_t done = 0; done < queued; ++done) {
        if (done + refsAhead < queued)
            for (const Ref* ref : ring[(done + refsAhead) % ahead]->pathRefs)
                prefetchRecord(ref);
        JointT* joint = ring[done % ahead];
        for (Ref* ref : joint->pathRefs) {
            if (ref->startJoint == joint)
                f(joint, ref);
            else if (ref->endJoint != joint)
                reportAssertion("false", "This pathRef is not connected to the provided joint");
        }
        after(joint);
        if (lead != joints.end())
            enqueue();
    }
}

extern template class JointGraph<float>;

} // namespace tarn::slicer
