#include "mesh/io/FaceAppender.h"

#include <array>
#include <utility>

namespace tarn {

HalfedgeHandle FaceAppender::findOutgoing(VertexHandle from, VertexHandle to, bool& ambiguous) const
{
    const HalfedgeHandle start = mGraph.halfedge_handle(from);
    if (!start.is_valid())
        return HalfedgeHandle();
    HalfedgeHandle found;
    HalfedgeHandle at = start;
    const std::size_t bound = mGraph.n_halfedges();
    std::size_t steps = 0;
    do {
        if (mGraph.to_vertex_handle(at) == to) {
            if (found.is_valid()) {
                ambiguous = true;
                return HalfedgeHandle();
            }
            found = at;
        }
        at = mGraph.cw_rotated_halfedge_handle(at);
        if (!at.is_valid() || ++steps > bound) {
            ambiguous = true;
            return HalfedgeHandle();
        }
    } while (at != start);
    return found;
}

FaceHandle FaceAppender::addTriangle(VertexHandle a, VertexHandle b, VertexHandle c)
{
    // A triangle with a repeated corner has no valid connectivity (the graph's own add_face does
    // not check for it and breaks its links).
    if (a == b || b == c || a == c)
        return FaceHandle();
    const auto graphRoad = [&] { return FaceHandle(mGraph.add_face(a, b, c)); };
    const std::array<VertexHandle, 3> corners{a, b, c};

    // Side i runs from corner i to corner i + 1: an existing half-edge (free on this side) or a
    // new edge.
    std::array<HalfedgeHandle, 3> side;
    std::array<bool, 3> fresh{};
    for (int i = 0; i < 3; ++i) {
        if (!mGraph.is_boundary(corners[i]))
            return graphRoad();
        bool ambiguous = false;
        side[i] = findOutgoing(corners[i], corners[(i + 1) % 3], ambiguous);
        if (ambiguous)
            return graphRoad();
        fresh[i] = !side[i].is_valid();
        if (!fresh[i] && !mGraph.is_boundary(side[i]))
            return graphRoad();
    }
    // Two existing sides that do not already follow each other around the corner between them
    // need the fans there re-ordered: the graph's own road.
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        if (!fresh[i] && !fresh[next] && mGraph.next_halfedge_handle(side[i]) != side[next])
            return graphRoad();
    }

    for (int i = 0; i < 3; ++i) {
        if (fresh[i])
            side[i] = mGraph.new_edge(corners[i], corners[(i + 1) % 3]);
    }
    const FaceHandle face = mGraph.new_face();
    mGraph.set_halfedge_handle(face, side[2]);

    // The next links are collected first and set last, because the corners read the links as
    // they were before this face.
    std::array<std::pair<HalfedgeHandle, HalfedgeHandle>, 9> links;
    std::size_t linkCount = 0;
    std::array<bool, 3> adjust{};
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        const VertexHandle corner = corners[next];
        const HalfedgeHandle in = side[i];
        const HalfedgeHandle out = side[next];
        if (fresh[i] || fresh[next]) {
            const HalfedgeHandle outerIn = mGraph.opposite_halfedge_handle(out);
            const HalfedgeHandle outerOut = mGraph.opposite_halfedge_handle(in);
            if (!fresh[next]) {
                // New side in, existing side out: the boundary that ended in `out` now runs on
                // along the new side's outer half-edge.
                links[linkCount++] = {mGraph.prev_halfedge_handle(out), outerOut};
                mGraph.set_halfedge_handle(corner, outerOut);
            } else if (!fresh[i]) {
                const HalfedgeHandle boundaryNext = mGraph.next_halfedge_handle(in);
                links[linkCount++] = {outerIn, boundaryNext};
                mGraph.set_halfedge_handle(corner, boundaryNext);
            } else if (!mGraph.halfedge_handle(corner).is_valid()) {
                // Both sides new at a corner without edges.
                mGraph.set_halfedge_handle(corner, outerOut);
                links[linkCount++] = {outerIn, outerOut};
            } else {
                // Both sides new at a corner with edges: the face goes into the gap before the
                // corner's boundary half-edge.
                const HalfedgeHandle boundaryNext = mGraph.halfedge_handle(corner);
                links[linkCount++] = {mGraph.prev_halfedge_handle(boundaryNext), outerOut};
                links[linkCount++] = {outerIn, boundaryNext};
            }
            links[linkCount++] = {in, out};
        } else {
            adjust[next] = mGraph.halfedge_handle(corner) == out;
        }
        mGraph.set_face_handle(in, face);
    }
    for (std::size_t k = 0; k < linkCount; ++k)
        mGraph.set_next_halfedge_handle(links[k].first, links[k].second);
    // A corner whose boundary half-edge was just covered takes another one if it has any.
    for (int i = 0; i < 3; ++i) {
        if (adjust[i])
            adjustOutgoing(corners[i]);
    }
    return face;
}

void FaceAppender::adjustOutgoing(VertexHandle vertex)
{
    // The first boundary half-edge met going around from the current one, as the graph's own
    // adjustment finds it.
    const HalfedgeHandle start = mGraph.halfedge_handle(vertex);
    if (!start.is_valid())
        return;
    HalfedgeHandle at = start;
    const std::size_t bound = mGraph.n_halfedges();
    std::size_t steps = 0;
    do {
        if (mGraph.is_boundary(at)) {
            mGraph.set_halfedge_handle(vertex, at);
            return;
        }
        at = mGraph.cw_rotated_halfedge_handle(at);
    } while (at.is_valid() && at != start && ++steps <= bound);
}

} // namespace tarn
