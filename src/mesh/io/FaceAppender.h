#pragma once

#include "mesh/MeshGraph.h"

namespace tarn {

// Adds triangles to a mesh graph with the result of the graph's own add_face, handle for handle
// and link for link, at a fraction of its cost. A triangle that meets the existing graph only
// through free boundary edges and links in without re-ordering the fans around its corners (by
// far the most common case) is linked here directly; every other triangle, including those the
// graph refuses and the messages it writes for them, goes through add_face itself. A triangle with
// a repeated corner is refused here.
class FaceAppender {
public:
    // The graph is owned by the caller and must outlive the appender.
    explicit FaceAppender(MeshGraph<float>& graph) : mGraph(graph) {}

    // The new face, or an invalid handle when the triangle is refused.
    FaceHandle addTriangle(VertexHandle a, VertexHandle b, VertexHandle c);

private:
    // The outgoing half-edge of from that ends at to; invalid when there is none. Sets ambiguous
    // when the fan around from cannot be walked plainly (more than one such half-edge, or a fan
    // that does not close).
    HalfedgeHandle findOutgoing(VertexHandle from, VertexHandle to, bool& ambiguous) const;

    // Makes the vertex's half-edge a boundary one when it has any.
    void adjustOutgoing(VertexHandle vertex);

    MeshGraph<float>& mGraph;
};

} // namespace tarn
