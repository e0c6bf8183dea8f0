#pragma once

#include <list>

#include "core/Container.h"
#include "mesh/MeshGraph.h"

namespace tarn {

// A chain of halfedges of one mesh graph, each starting where the one before it ends. The list is
// linked so that positions into it stay valid while halfedges are inserted and removed around
// them. The graph is not owned; its owner keeps it alive while the path is used.
template <typename T>
class MeshEdgePath : public MeshGraphAttached<T>, public IterableContainer<MeshEdgePath<T>, true, true> {
public:
    using Graph = MeshGraph<T>;
    using Halfedges = std::list<HalfedgeHandle>;

    explicit MeshEdgePath(Graph* graph = nullptr);
    MeshEdgePath(const MeshEdgePath&) = default;
    MeshEdgePath(MeshEdgePath&&) noexcept = default;
    MeshEdgePath& operator=(const MeshEdgePath&) = default;
    MeshEdgePath& operator=(MeshEdgePath&&) noexcept = default;
    ~MeshEdgePath() override = default;

    virtual void clear();

    Halfedges& container() { return mHalfedges; }
    const Halfedges& container() const { return mHalfedges; }

    // The start of the first halfedge and the end of the last; invalid for an empty path.
    VertexHandle startVertex() const;
    VertexHandle endVertex() const;

    bool isClosed() const { return startVertex() == endVertex(); }
    // No halfedge of the path has a face.
    bool isBoundary() const;
    // Every halfedge starts where the one before it ends, the first following the last; logs the
    // first break as a warning.
    bool isValid() const;
    // The sum of the lengths of the halfedges in the graph's own coordinates; 0 without a graph.
    T length() const;

    // The continuity checks of these only log; the halfedges are added all the same.
    void appendHalfedge(const HalfedgeHandle& halfedge);
    void prependHalfedge(const HalfedgeHandle& halfedge);
    void appendContour(const MeshEdgePath& other);
    void prependContour(const MeshEdgePath& other);

private:
    Halfedges mHalfedges;
};

extern template class MeshEdgePath<float>;

} // namespace tarn
