#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "mesh/MeshGraph.h"

namespace tarn {

// Adds triangles to a mesh graph with the result of the graph's own add_face, handle for handle
// and link for link, at a fraction of its cost. The appender takes every triangle itself as
// add_face would, with the links around its corners re-ordered where two of its sides meet fans
// that do not follow each other (add_face's patch re-linking), and refuses what add_face refuses
// with add_face's own messages; only a triangle at a vertex whose fan cannot be walked plainly goes
// through add_face itself. A triangle with a repeated corner is refused here.
//
// The side between two corners is found by walking the fan round one of them, never round a
// vertex of very many edges (the apex of a fan of thousands of triangles): a side between two such
// vertices is looked up in a table of their edges. So a triangle costs the same at a vertex of any
// valence, apart from the walks that look for a free gap in a fan (the re-linking, and a corner
// whose last free gap was just covered), which the graph's own links call for.
//
// The appender reads the links from a copy of its own (the vertices' half-edges and every
// half-edge's end vertex, next half-edge and whether it has a face), kept beside the graph as it
// writes: the graph's accessors cost far more than the reads where assertions or
// sanitizers are compiled in. While the appender lives the graph is changed through it alone,
// apart from vertices added at the end. After reserve(), new edges and faces are taken from room
// the appender makes in the graph ahead of them, within the reserved room, many elements at once
// (rather than one element and one resize of every property array at a time): until finish()
// drops what is left of it, the graph's edge and face counts include that room.
class FaceAppender {
public:
    // The graph is owned by the caller and must outlive the appender.
    explicit FaceAppender(MeshGraph<float>& graph);
    ~FaceAppender() { finish(); }
    FaceAppender(const FaceAppender&) = delete;
    FaceAppender& operator=(const FaceAppender&) = delete;

    // Room for the graph's vertices, edges and faces, as the graph has reserved or will reserve.
    void reserve(std::size_t vertices, std::size_t edges, std::size_t faces);
    // Drops the room made ahead: the graph's counts are those of its elements again. For a caller
    // that reads the graph between triangles; the destructor calls it too.
    void finish();

    // The new face, or an invalid handle when the triangle is refused.
    FaceHandle addTriangle(VertexHandle a, VertexHandle b, VertexHandle c);

private:
    // The half-edge from -> to; invalid when there is none. Sets ambiguous when the fan walked
    // cannot be walked plainly (more than one such half-edge, or a fan that does not close).
    HalfedgeHandle findHalfedge(VertexHandle from, VertexHandle to, bool& ambiguous) const
    {
        return inTable(from) ? findHalfedgeFromTable(from, to, ambiguous) : findOutgoing(from, to, ambiguous);
    }
    // The same for a from in the table: the fan round to is walked, or the table read.
    HalfedgeHandle findHalfedgeFromTable(VertexHandle from, VertexHandle to, bool& ambiguous) const;
    // The outgoing half-edge of from that ends at to, found by walking the fan around from.
    HalfedgeHandle findOutgoing(VertexHandle from, VertexHandle to, bool& ambiguous) const;
    // The incoming boundary half-edge after which the patch of faces that starts with innerNext
    // is moved (the free gap add_face's re-linking looks for): the first one met going round the
    // corner from innerNext's opposite. Invalid when the fan does not close.
    HalfedgeHandle freeGapBefore(HalfedgeHandle innerNext) const;
    // The triangle through the graph's own add_face.
    FaceHandle addThroughGraph(const std::array<VertexHandle, 3>& corners);

    // Makes the vertex's half-edge a boundary one when it has any.
    void adjustOutgoing(VertexHandle vertex);

    // The copy's reads, as the graph's accessors of the same names answer.
    HalfedgeHandle outgoing(VertexHandle vertex) const { return HalfedgeHandle(mOutgoing[vertex.idx()]); }
    HalfedgeHandle next(HalfedgeHandle halfedge) const { return HalfedgeHandle(mHalfedges[halfedge.idx()].next); }
    HalfedgeHandle prev(HalfedgeHandle halfedge) const { return mGraph.prev_halfedge_handle(halfedge); }
    static HalfedgeHandle opposite(HalfedgeHandle halfedge) { return HalfedgeHandle(halfedge.idx() ^ 1); }
    VertexHandle to(HalfedgeHandle halfedge) const
    {
        return VertexHandle(static_cast<int>(mHalfedges[halfedge.idx()].to & ~faceBit));
    }
    bool isBoundary(HalfedgeHandle halfedge) const { return (mHalfedges[halfedge.idx()].to & faceBit) == 0; }
    bool isBoundary(VertexHandle vertex) const;
    HalfedgeHandle cwRotated(HalfedgeHandle halfedge) const { return next(opposite(halfedge)); }

    // The writes, to the graph and the copy.
    void setNext(HalfedgeHandle halfedge, HalfedgeHandle following);
    void setOutgoing(VertexHandle vertex, HalfedgeHandle halfedge);
    void setFace(HalfedgeHandle halfedge, FaceHandle face);
    HalfedgeHandle newEdge(VertexHandle from, VertexHandle to);
    FaceHandle newFace();
    // Room ahead for more edges (or faces) in the graph.
    void makeRoom(bool edges);

    // Takes into the copy the vertices added to the graph since the last call.
    void takeNewVertices();
    // Takes into the copy what the graph's add_face changed at the corners: the half-edges it
    // made, the corners' half-edges and the links of every half-edge around them (add_face changes
    // no other).
    void takeChangesAround(const std::array<VertexHandle, 3>& corners);
    void takeHalfedge(HalfedgeHandle halfedge);

    // Counts the edges made since the last call at their ends; those that join two vertices of
    // the table go into it, and so do the vertices that come to tableEdges edges. Called with
    // the graph's links whole.
    void countNewEdges();
    // A vertex that has come to tableEdges edges goes into the table with its edges to the
    // vertices there (its fan walked once).
    void takeIntoTable(VertexHandle vertex);
    bool inTable(VertexHandle vertex) const { return (mEdgesAt[vertex.idx()] & inTableBit) != 0; }
    static std::uint64_t tableKey(VertexHandle a, VertexHandle b);

    // A half-edge's end vertex, with the top bit set when it has a face, and its next half-edge.
    static constexpr std::uint32_t faceBit = 0x80000000u;
    struct Links {
        std::uint32_t to = 0;
        std::int32_t next = -1;
    };

    MeshGraph<float>& mGraph;
    // The edges and faces the graph really holds; room ahead stands beyond them.
    std::size_t mEdgesMade = 0;
    std::size_t mFacesMade = 0;
    // The reserved room, which the room made ahead stays within.
    std::size_t mEdgeRoom = 0;
    std::size_t mFaceRoom = 0;
    std::vector<std::int32_t> mOutgoing;
    std::vector<Links> mHalfedges;

    // A vertex with this many edges has its edges to other such vertices in the table (and its
    // fan is not walked to find a side).
    static constexpr std::uint32_t tableEdges = 32;
    static constexpr std::uint32_t inTableBit = 0x80000000u;
    // Each vertex's number of edges, with inTableBit set once it has tableEdges of them.
    std::vector<std::uint32_t> mEdgesAt;
    // The edges counted in mEdgesAt.
    std::size_t mEdgesCounted = 0;
    // The edges joining two vertices of the table, by their corners: the edge's index.
    absl::flat_hash_map<std::uint64_t, std::int32_t> mTable;
};

} // namespace tarn
