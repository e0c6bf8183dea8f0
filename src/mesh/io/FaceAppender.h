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
// through add_face itself (and every triangle, once a fan's wedges cannot be walked plainly or
// for a graph handed over with an edge without faces). A triangle with a repeated corner is
// refused here.
//
// The side between two corners is found by walking the fan round one of them, never round a
// vertex of very many edges (the apex of a fan of thousands of triangles): a side between two such
// vertices is looked up in a table of their edges. The free gaps of a corner's fan are not walked
// to either: the appender keeps the two ends of every wedge (the faces round a vertex from a
// boundary half-edge going out to the boundary half-edge coming in that closes them, add_face's
// patch), so the gap after a wedge and the boundary half-edge a corner takes when its own is
// covered are read at once. So a triangle costs the same at a vertex of any valence, whatever the
// order of the triangles round it (also where they first lay many separate wedges round it, which
// the later ones join one by one).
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
    // The triangle through the graph's own add_face.
    FaceHandle addThroughGraph(const std::array<VertexHandle, 3>& corners);

    // The wedges. A boundary half-edge opens a wedge at its start vertex and closes one at its
    // end vertex; its edge has a face on the other side (every edge is made with a face), which
    // holds no wedge, so the ends are kept per edge.
    // The incoming boundary half-edge that closes the wedge the boundary half-edge opening opens.
    HalfedgeHandle wedgeClosing(HalfedgeHandle opening) const
    {
        return HalfedgeHandle(mWedges[static_cast<std::size_t>(opening.idx()) / 2].closing);
    }
    // The outgoing boundary half-edge that opens the wedge the boundary half-edge closing closes.
    HalfedgeHandle wedgeOpening(HalfedgeHandle closing) const
    {
        return HalfedgeHandle(mWedges[static_cast<std::size_t>(closing.idx()) / 2].opening);
    }
    void setWedge(HalfedgeHandle opening, HalfedgeHandle closing);
    // The wedge's closing half-edge found by walking its faces round the vertex from the opening
    // one (what add_face's re-linking walks to); invalid when the walk does not end plainly.
    HalfedgeHandle walkWedge(HalfedgeHandle opening) const;
    // Takes in the wedges round the vertex by walking them, after the graph's add_face changed
    // them; a fan that cannot be walked plainly sends every later triangle through add_face.
    void takeWedgesAround(VertexHandle vertex);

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

    // Per edge, for its boundary half-edge: the ends of the wedge it opens at its start vertex
    // (its closing half-edge) and of the wedge it closes at its end vertex (its opening one).
    // Stale once the edge has faces on both sides.
    struct WedgeEnds {
        std::int32_t closing = -1;
        std::int32_t opening = -1;
    };
    std::vector<WedgeEnds> mWedges;
    // Every triangle goes through the graph's own add_face: the graph came with an edge without
    // faces, or with a fan whose wedges cannot be walked plainly.
    bool mThroughGraph = false;
};

} // namespace tarn
