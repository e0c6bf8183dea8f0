#pragma once

#include <list>

#include "core/Container.h"
#include "mesh/MeshEdgePath.h"

namespace tarn {

// The edge paths of one graph (holes, borders, contours), in insertion order except where adding
// merges a halfedge or path into the open path it continues.
template <typename T>
class MeshEdgePaths : public MeshGraphAttached<T>,
                      public IterableContainer<MeshEdgePaths<T>, true, true>,
                      public ModifiableContainer<MeshEdgePaths<T>, std::list<MeshEdgePath<T>>> {
public:
    using Graph = MeshGraph<T>;
    using Paths = std::list<MeshEdgePath<T>>;

    explicit MeshEdgePaths(Graph* graph = nullptr);
    MeshEdgePaths(const MeshEdgePaths&) = default;
    MeshEdgePaths(MeshEdgePaths&&) noexcept = default;
    MeshEdgePaths& operator=(const MeshEdgePaths&) = default;
    MeshEdgePaths& operator=(MeshEdgePaths&&) noexcept = default;
    ~MeshEdgePaths() override = default;

    virtual void clear();

    Paths& container() { return mPaths; }
    const Paths& container() const { return mPaths; }

    // The boundary loops of the graph, one path per loop, each running with the hole on its left;
    // edges deleted but not yet collected are no part of any loop.
    // Uses (and restores) the tagged flag of the graph's halfedge status.
    static MeshEdgePaths makeBoundaryEdgeLoops(Graph& graph);

    // Adds one halfedge, merging it into the open path(s) it continues.
    void addHalfedge(const HalfedgeHandle& halfedge);
    // Adds a copy of the path; true when it was stored as a new element, false when merged.
    bool addPath(const MeshEdgePath<T>& path);

private:
    struct Candidates {
        typename Paths::iterator append;
        typename Paths::iterator prepend;
    };
    // The open path ending at start (append) and the open path starting at end (prepend).
    Candidates findCandidates(VertexHandle start, VertexHandle end);

    Paths mPaths;
};

extern template class MeshEdgePaths<float>;

} // namespace tarn
