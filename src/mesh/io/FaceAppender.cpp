#include "mesh/io/FaceAppender.h"

#include <algorithm>
#include <utility>

#include <OpenMesh/Core/System/omstream.hh>

namespace tarn {

FaceAppender::FaceAppender(MeshGraph<float>& graph)
    : mGraph(graph), mEdgesMade(graph.n_edges()), mFacesMade(graph.n_faces())
{
    // A graph that already holds faces is copied whole.
    mHalfedges.reserve(mGraph.n_halfedges());
    for (std::size_t i = 0; i < mGraph.n_halfedges(); ++i)
        takeHalfedge(HalfedgeHandle(static_cast<int>(i)));
    takeNewVertices();
    // The edges there are, and the table of those between vertices of many edges.
    countNewEdges();
    for (std::size_t v = 0; v < mEdgesAt.size(); ++v)
        takeIntoTable(VertexHandle(static_cast<int>(v)));
    // The wedges there are, each walked once.
    mWedges.resize(mEdgesMade);
    for (std::size_t e = 0; e < mEdgesMade && !mThroughGraph; ++e) {
        HalfedgeHandle halfedge(static_cast<int>(2 * e));
        if (!isBoundary(halfedge) && !isBoundary(opposite(halfedge)))
            continue;
        if (isBoundary(halfedge) && isBoundary(opposite(halfedge))) {
            mThroughGraph = true;
            break;
        }
        if (!isBoundary(halfedge))
            halfedge = opposite(halfedge);
        const HalfedgeHandle closing = walkWedge(halfedge);
        if (!closing.is_valid())
            mThroughGraph = true;
        else
            setWedge(halfedge, closing);
    }
}

void FaceAppender::takeNewVertices()
{
    const std::size_t count = mGraph.n_vertices();
    if (mOutgoing.size() == count)
        return;
    if (mOutgoing.capacity() < count)
        mOutgoing.reserve(std::max(count, 2 * mOutgoing.capacity()));
    for (std::size_t i = mOutgoing.size(); i < count; ++i)
        mOutgoing.push_back(mGraph.halfedge_handle(VertexHandle(static_cast<int>(i))).idx());
    mEdgesAt.resize(count, 0);
}

void FaceAppender::reserve(std::size_t vertices, std::size_t edges, std::size_t faces)
{
    mOutgoing.reserve(vertices);
    mEdgesAt.reserve(vertices);
    mHalfedges.reserve(2 * edges);
    mWedges.reserve(edges);
    mEdgeRoom = edges;
    mFaceRoom = faces;
}

void FaceAppender::finish()
{
    if (mGraph.n_edges() != mEdgesMade || mGraph.n_faces() != mFacesMade)
        mGraph.resize(mGraph.n_vertices(), mEdgesMade, mFacesMade);
}

void FaceAppender::makeRoom(bool edges)
{
    // A sixteenth more at a time (a triangle the graph's own add_face takes drops the room
    // first), within the reserved room.
    const auto grown = [](std::size_t made, std::size_t room) {
        return std::min(room, made + std::max<std::size_t>(4096, made / 16));
    };
    const std::size_t edgeCount = edges ? grown(mEdgesMade, mEdgeRoom) : mGraph.n_edges();
    const std::size_t faceCount = edges ? mGraph.n_faces() : grown(mFacesMade, mFaceRoom);
    mGraph.resize(mGraph.n_vertices(), edgeCount, faceCount);
}

void FaceAppender::takeHalfedge(HalfedgeHandle halfedge)
{
    const auto index = static_cast<std::size_t>(halfedge.idx());
    if (index >= mHalfedges.size())
        mHalfedges.resize(index + 1);
    Links& links = mHalfedges[index];
    links.to = static_cast<std::uint32_t>(mGraph.to_vertex_handle(halfedge).idx()) & ~faceBit;
    if (mGraph.face_handle(halfedge).is_valid())
        links.to |= faceBit;
    links.next = mGraph.next_halfedge_handle(halfedge).idx();
}

void FaceAppender::takeChangesAround(const std::array<VertexHandle, 3>& corners)
{
    for (std::size_t i = mHalfedges.size(); i < mGraph.n_halfedges(); ++i)
        takeHalfedge(HalfedgeHandle(static_cast<int>(i)));
    const std::size_t bound = mGraph.n_halfedges();
    for (const VertexHandle corner : corners) {
        mOutgoing[corner.idx()] = mGraph.halfedge_handle(corner).idx();
        const HalfedgeHandle start = mGraph.halfedge_handle(corner);
        if (!start.is_valid())
            continue;
        HalfedgeHandle at = start;
        std::size_t steps = 0;
        do {
            takeHalfedge(at);
            takeHalfedge(mGraph.opposite_halfedge_handle(at));
            at = mGraph.cw_rotated_halfedge_handle(at);
        } while (at.is_valid() && at != start && ++steps <= bound);
    }
}

bool FaceAppender::isBoundary(VertexHandle vertex) const
{
    const HalfedgeHandle halfedge = outgoing(vertex);
    return !(halfedge.is_valid() && !isBoundary(halfedge));
}

void FaceAppender::setNext(HalfedgeHandle halfedge, HalfedgeHandle following)
{
    mGraph.set_next_halfedge_handle(halfedge, following);
    if (halfedge.is_valid())
        mHalfedges[halfedge.idx()].next = following.idx();
}

void FaceAppender::setOutgoing(VertexHandle vertex, HalfedgeHandle halfedge)
{
    mGraph.set_halfedge_handle(vertex, halfedge);
    mOutgoing[vertex.idx()] = halfedge.idx();
}

void FaceAppender::setFace(HalfedgeHandle halfedge, FaceHandle face)
{
    mGraph.set_face_handle(halfedge, face);
    std::uint32_t& to = mHalfedges[halfedge.idx()].to;
    to = face.is_valid() ? (to | faceBit) : (to & ~faceBit);
}

HalfedgeHandle FaceAppender::newEdge(VertexHandle from, VertexHandle to)
{
    // As the graph's new_edge makes it: the first half-edge runs from -> to. Past the reserved
    // room the graph's own new_edge makes it.
    HalfedgeHandle halfedge;
    if (mEdgesMade < mEdgeRoom) {
        if (mGraph.n_edges() == mEdgesMade)
            makeRoom(true);
        halfedge = mGraph.halfedge_handle(EdgeHandle(static_cast<int>(mEdgesMade)), 0);
        mGraph.set_vertex_handle(halfedge, to);
        mGraph.set_vertex_handle(opposite(halfedge), from);
    } else {
        halfedge = mGraph.new_edge(from, to);
    }
    ++mEdgesMade;
    mHalfedges.push_back(Links{static_cast<std::uint32_t>(to.idx()), -1});
    mHalfedges.push_back(Links{static_cast<std::uint32_t>(from.idx()), -1});
    mWedges.emplace_back();
    return halfedge;
}

FaceHandle FaceAppender::newFace()
{
    if (mFacesMade >= mFaceRoom) {
        ++mFacesMade;
        return mGraph.new_face();
    }
    if (mGraph.n_faces() == mFacesMade)
        makeRoom(false);
    return FaceHandle(static_cast<int>(mFacesMade++));
}

std::uint64_t FaceAppender::tableKey(VertexHandle a, VertexHandle b)
{
    const auto low = static_cast<std::uint64_t>(std::min(a.idx(), b.idx()));
    const auto high = static_cast<std::uint64_t>(std::max(a.idx(), b.idx()));
    return (high << 32) | low;
}

void FaceAppender::countNewEdges()
{
    // The vertices that come to tableEdges edges (at most the six ends of a triangle's new
    // edges, else the rest waits for the next edge) go into the table once every new edge is
    // counted: a vertex's walk is checked against its count.
    std::array<std::uint32_t, 6> reached;
    std::size_t reachedCount = 0;
    for (; mEdgesCounted < mEdgesMade; ++mEdgesCounted) {
        const std::uint32_t a = mHalfedges[2 * mEdgesCounted].to & ~faceBit;
        const std::uint32_t b = mHalfedges[2 * mEdgesCounted + 1].to & ~faceBit;
        const std::uint32_t atA = ++mEdgesAt[a];
        const std::uint32_t atB = ++mEdgesAt[b];
        if ((atA & atB & inTableBit) != 0)
            mTable.try_emplace(tableKey(VertexHandle(static_cast<int>(a)), VertexHandle(static_cast<int>(b))),
                               static_cast<std::int32_t>(mEdgesCounted));
        if (atA == tableEdges && reachedCount < reached.size())
            reached[reachedCount++] = a;
        if (atB == tableEdges && reachedCount < reached.size())
            reached[reachedCount++] = b;
    }
    for (std::size_t i = 0; i < reachedCount; ++i)
        takeIntoTable(VertexHandle(static_cast<int>(reached[i])));
}

void FaceAppender::takeIntoTable(VertexHandle vertex)
{
    const std::uint32_t edges = mEdgesAt[vertex.idx()];
    if (inTable(vertex) || edges < tableEdges)
        return;
    // Its edges to the vertices of the table go in: all of them, or the vertex stays out of the
    // table (a fan that cannot be walked plainly).
    const HalfedgeHandle start = outgoing(vertex);
    HalfedgeHandle at = start;
    std::uint32_t met = 0;
    std::vector<std::pair<std::uint64_t, std::int32_t>> joining;
    do {
        const VertexHandle other = to(at);
        if (inTable(other))
            joining.emplace_back(tableKey(vertex, other), at.idx() / 2);
        at = cwRotated(at);
    } while (at.is_valid() && at != start && ++met < edges);
    if (at != start || met + 1 != edges)
        return;
    for (const auto& [key, edge] : joining)
        mTable.try_emplace(key, edge);
    mEdgesAt[vertex.idx()] |= inTableBit;
}

HalfedgeHandle FaceAppender::findHalfedgeFromTable(VertexHandle from, VertexHandle to, bool& ambiguous) const
{
    if (!inTable(to)) {
        const HalfedgeHandle back = findOutgoing(to, from, ambiguous);
        return back.is_valid() ? opposite(back) : back;
    }
    const auto entry = mTable.find(tableKey(from, to));
    if (entry == mTable.end())
        return HalfedgeHandle();
    const HalfedgeHandle halfedge(2 * entry->second);
    return this->to(halfedge) == to ? halfedge : opposite(halfedge);
}

HalfedgeHandle FaceAppender::findOutgoing(VertexHandle from, VertexHandle to, bool& ambiguous) const
{
    const HalfedgeHandle start = outgoing(from);
    if (!start.is_valid())
        return HalfedgeHandle();
    HalfedgeHandle found;
    HalfedgeHandle at = start;
    const std::size_t bound = mHalfedges.size();
    std::size_t steps = 0;
    do {
        if (this->to(at) == to) {
            if (found.is_valid()) {
                ambiguous = true;
                return HalfedgeHandle();
            }
            found = at;
        }
        at = cwRotated(at);
        if (!at.is_valid() || ++steps > bound) {
            ambiguous = true;
            return HalfedgeHandle();
        }
    } while (at != start);
    return found;
}

void FaceAppender::setWedge(HalfedgeHandle opening, HalfedgeHandle closing)
{
    mWedges[static_cast<std::size_t>(opening.idx()) / 2].closing = closing.idx();
    mWedges[static_cast<std::size_t>(closing.idx()) / 2].opening = opening.idx();
}

HalfedgeHandle FaceAppender::walkWedge(HalfedgeHandle opening) const
{
    // Round the vertex from the side going out, over the faces there, to the first incoming
    // boundary half-edge.
    HalfedgeHandle at = opposite(opening);
    const std::size_t bound = mHalfedges.size();
    std::size_t steps = 0;
    do {
        const HalfedgeHandle following = next(at);
        if (!following.is_valid() || ++steps > bound)
            return HalfedgeHandle();
        at = opposite(following);
    } while (!isBoundary(at));
    return at;
}

void FaceAppender::takeWedgesAround(VertexHandle vertex)
{
    const HalfedgeHandle start = outgoing(vertex);
    if (!start.is_valid())
        return;
    HalfedgeHandle at = start;
    const std::size_t bound = mHalfedges.size();
    std::size_t steps = 0;
    do {
        if (isBoundary(at)) {
            const HalfedgeHandle closing = isBoundary(opposite(at)) ? HalfedgeHandle() : walkWedge(at);
            if (!closing.is_valid()) {
                mThroughGraph = true;
                return;
            }
            setWedge(at, closing);
        }
        at = cwRotated(at);
    } while (at.is_valid() && at != start && ++steps <= bound);
    if (at != start)
        mThroughGraph = true;
}

FaceHandle FaceAppender::addThroughGraph(const std::array<VertexHandle, 3>& corners)
{
    finish();
    const FaceHandle face(mGraph.add_face(corners[0], corners[1], corners[2]));
    mEdgesMade = mGraph.n_edges();
    mFacesMade = mGraph.n_faces();
    takeChangesAround(corners);
    countNewEdges();
    if (!mThroughGraph) {
        mWedges.resize(mEdgesMade);
        for (const VertexHandle corner : corners)
            takeWedgesAround(corner);
    }
    return face;
}

FaceHandle FaceAppender::addTriangle(VertexHandle a, VertexHandle b, VertexHandle c)
{
    // A triangle with a repeated corner has no valid connectivity (the graph's own add_face does
    // not check for it and breaks its links).
    if (a == b || b == c || a == c)
        return FaceHandle();
    takeNewVertices();
    const std::array<VertexHandle, 3> corners{a, b, c};
    if (mThroughGraph)
        return addThroughGraph(corners);

    // Side i runs from corner i to corner i + 1: an existing half-edge (free on this side) or a
    // new edge. What the graph refuses is refused in its order, with its messages.
    std::array<HalfedgeHandle, 3> side;
    std::array<bool, 3> fresh{};
    for (int i = 0; i < 3; ++i) {
        if (!isBoundary(corners[i])) {
            omerr() << "PolyMeshT::add_face: complex vertex\n";
            return FaceHandle();
        }
        bool ambiguous = false;
        side[i] = findHalfedge(corners[i], corners[(i + 1) % 3], ambiguous);
        if (ambiguous)
            return addThroughGraph(corners);
        fresh[i] = !side[i].is_valid();
        if (!fresh[i] && !isBoundary(side[i])) {
            omerr() << "PolyMeshT::add_face: complex edge\n";
            return FaceHandle();
        }
    }

    // The next links are collected first and set last, because the corners read the links as
    // they were before this face; a later link of a half-edge replaces an earlier one.
    // A half-edge and the next half-edge it is to have; left uninitialised beyond linkCount.
    struct NextLink {
        int halfedge;
        int following;
    };
    std::array<NextLink, 18> links;
    std::size_t linkCount = 0;
    // Two existing sides that do not already follow each other around the corner between them:
    // the wedges between the two (from the one after the side coming in to the one before the side
    // going out) move into the free gap after the wedge the side going out opens, so that the two
    // sides follow each other.
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        const HalfedgeHandle innerPrev = side[i];
        const HalfedgeHandle innerNext = side[next];
        if (fresh[i] || fresh[next] || this->next(innerPrev) == innerNext)
            continue;
        const HalfedgeHandle boundaryPrev = wedgeClosing(innerNext);
        // Only the gap the side coming in leaves: the graph refuses the triangle.
        const HalfedgeHandle boundaryNext = this->next(boundaryPrev);
        if (boundaryPrev == innerPrev) {
            omerr() << "PolyMeshT::add_face: patch re-linking failed\n";
            return FaceHandle();
        }
        links[linkCount++] = {boundaryPrev.idx(), this->next(innerPrev).idx()};
        links[linkCount++] = {prev(innerNext).idx(), boundaryNext.idx()};
        links[linkCount++] = {innerPrev.idx(), innerNext.idx()};
    }

    for (int i = 0; i < 3; ++i) {
        if (fresh[i])
            side[i] = newEdge(corners[i], corners[(i + 1) % 3]);
    }
    const FaceHandle face = newFace();
    mGraph.set_halfedge_handle(face, side[2]);

    // The wedge each corner's sides join into, by corner: its two ends, set last as the links
    // are (they are read as they were before this face); none where the face closes the corner's
    // fan.
    std::array<std::array<HalfedgeHandle, 2>, 3> wedges;
    std::array<bool, 3> adjust{};
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        const VertexHandle corner = corners[next];
        const HalfedgeHandle in = side[i];
        const HalfedgeHandle out = side[next];
        if (fresh[i] || fresh[next]) {
            const HalfedgeHandle outerIn = opposite(out);
            const HalfedgeHandle outerOut = opposite(in);
            wedges[next] = {fresh[i] ? outerOut : wedgeOpening(in), fresh[next] ? outerIn : wedgeClosing(out)};
            if (!fresh[next]) {
                // New side in, existing side out: the boundary that ended in `out` now runs on
                // along the new side's outer half-edge.
                links[linkCount++] = {prev(out).idx(), outerOut.idx()};
                setOutgoing(corner, outerOut);
            } else if (!fresh[i]) {
                const HalfedgeHandle boundaryNext = this->next(in);
                links[linkCount++] = {outerIn.idx(), boundaryNext.idx()};
                setOutgoing(corner, boundaryNext);
            } else if (!outgoing(corner).is_valid()) {
                // Both sides new at a corner without edges.
                setOutgoing(corner, outerOut);
                links[linkCount++] = {outerIn.idx(), outerOut.idx()};
            } else {
                // Both sides new at a corner with edges: the face goes into the gap before the
                // corner's boundary half-edge.
                const HalfedgeHandle boundaryNext = outgoing(corner);
                links[linkCount++] = {prev(boundaryNext).idx(), outerOut.idx()};
                links[linkCount++] = {outerIn.idx(), boundaryNext.idx()};
            }
            links[linkCount++] = {in.idx(), out.idx()};
        } else {
            // Two existing sides: the wedge that ends with the side coming in and the one that
            // starts with the side going out become one, or the fan closes.
            const HalfedgeHandle opening = wedgeOpening(in);
            if (opening != out)
                wedges[next] = {opening, wedgeClosing(out)};
            adjust[next] = outgoing(corner) == out;
        }
        setFace(in, face);
    }
    for (std::size_t k = 0; k < linkCount; ++k)
        setNext(HalfedgeHandle(links[k].halfedge), HalfedgeHandle(links[k].following));
    for (const auto& [opening, closing] : wedges) {
        if (opening.is_valid())
            setWedge(opening, closing);
    }
    // A corner whose boundary half-edge was just covered takes the first one met going round it
    // from there, as the graph's own adjustment finds it: over the faces of the wedge the covered
    // one opened to its closing half-edge, and the boundary half-edge after that. A corner whose
    // fan closed has none and keeps its half-edge.
    for (int i = 0; i < 3; ++i) {
        if (adjust[i] && wedges[i][0].is_valid())
            setOutgoing(corners[i], next(wedges[i][1]));
    }
    countNewEdges();
    return face;
}

} // namespace tarn
