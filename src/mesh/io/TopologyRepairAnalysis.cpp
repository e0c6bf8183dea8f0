/*
 * Answers questions about the soup from its two incidence tables, edge to faces and vertex to
 * faces, and separates the places that fail by giving vertices clones. The list methods scan the
 * edge table and collect vertices; splitAll then takes these one at a time through partition_ring,
 * which groups the faces round a vertex by flooding across permitted edges, and split_vertex,
 * which moves every group but the first to a clone. The tables may still be pending after a load,
 * so code that touches them goes through ensureIncidenceTables first. A change to the faces or the
 * tables also has to drop the cached vertex lists that depend on it.
 */
#include "mesh/io/TopologyRepair.h"

#include <algorithm>
#include <stdexcept>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

namespace tarn {

namespace {

constexpr const char* unknownManifoldProperty = "Unknown manifold property.";

// The first corner of the face equal to v, or -1.
int analysisCorner(const TopologyRepair::Face& f, std::uint32_t v)
{
    return f[0] == v ? 0 : f[1] == v ? 1 : f[2] == v ? 2 : -1;
}

// The faces visited around one vertex. Fans are small, so a plain list is searched; a vertex with
// very many faces switches to a hash set.
class FanVisited {
public:
    bool contains(std::uint32_t face) const
    {
        if (mLarge)
            return mSet.count(face) != 0;
        return std::find(mList.begin(), mList.end(), face) != mList.end();
    }
    // False when the face was there already.
    bool insert(std::uint32_t face)
    {
        if (contains(face))
            return false;
        // The 33rd distinct face moves the 32 listed ones into the set. The list keeps its entries
        // but is no longer searched, which is why the number of faces is counted in mSize and not
        // taken from either container.
        if (!mLarge && mList.size() >= 32) {
            mSet.insert(mList.begin(), mList.end());
            mLarge = true;
        }
        if (mLarge)
            mSet.insert(face);
        else
            mList.push_back(face);
        ++mSize;
        return true;
    }
    std::size_t size() const { return mSize; }
    void clear()
    {
        mList.clear();
        // Clearing a set empties all its buckets, as many as the largest fan needed.
        if (!mSet.empty())
            mSet.clear();
        mLarge = false;
        mSize = 0;
    }

private:
    std::vector<std::uint32_t> mList;
    std::unordered_set<std::uint32_t> mSet;
    bool mLarge = false;
    std::size_t mSize = 0;
};

// Working storage of the floods around a vertex, reused by every flood of the thread.
struct FanScratch {
    FanVisited visited;
    std::vector<std::uint32_t> stack;
};

// The first place of each face in the long lists of faces of vertices (a fan of thousands of
// faces round the vertex), gathered once; a short list is searched instead.
class LongListPlaces {
public:
    static bool isLong(const TopologyRepair::FaceList& list) { return list.size() > 32; }

    // The lists indexed by vertex, null for a vertex without faces.
    explicit LongListPlaces(const std::vector<const TopologyRepair::FaceList*>& lists);
    // The face's first place in the long list of v; notThere when it is not in it.
    std::size_t of(std::uint32_t v, std::uint32_t face, std::size_t notThere) const;

private:
    // Holds entries for long lists alone, so a caller has to check isLong before it asks for a
    // place.
    absl::flat_hash_map<std::uint32_t, absl::flat_hash_map<std::uint32_t, std::uint32_t>> mPlaces;
};

// The face's first place in a short list; the list's size when it is not there.
inline std::size_t shortListPlace(const TopologyRepair::FaceList& list, std::uint32_t face)
{
    const std::size_t size = list.size();
    const std::uint32_t* at = list.data();
    for (std::size_t i = 0; i < size; ++i) {
        if (at[i] == face)
            return i;
    }
    return size;
}

LongListPlaces::LongListPlaces(const std::vector<const TopologyRepair::FaceList*>& lists)
{
    for (std::size_t v = 0; v < lists.size(); ++v) {
        if (lists[v] == nullptr || !isLong(*lists[v]))
            continue;
        auto& places = mPlaces[static_cast<std::uint32_t>(v)];
        places.reserve(lists[v]->size());
        // try_emplace keeps the place stored first, so a list 7, 9, 7 gives 7 the place 0 and
        // never 2. findSingularVertices relies on this to notice repeated faces.
        for (std::size_t i = 0; i < lists[v]->size(); ++i)
            places.try_emplace((*lists[v])[i], static_cast<std::uint32_t>(i));
    }
}

std::size_t LongListPlaces::of(std::uint32_t v, std::uint32_t face, std::size_t notThere) const
{
    // Precondition: the list of v was long when the places were gathered; at() fails for any other
    // vertex.
    const auto& places = mPlaces.at(v);
    const auto place = places.find(face);
    return place == places.end() ? notThere : static_cast<std::size_t>(place->second);
}

// Hands out one scratch object per thread, emptied and with the seed face on its stack. The next
// call on the same thread resets it, whichever soup asks, so a flood must not start another one
// while it still uses the reference.
FanScratch& fanScratch(std::uint32_t seed)
{
    thread_local FanScratch scratch;
    scratch.visited.clear();
    scratch.stack.assign(1, seed);
    return scratch;
}

} // namespace

// Works on corner positions modulo 3: from 2 to 0 is a step forward, as (2 + 1) % 3 is 0, and from
// 0 to 2 is a step back. The last return is reached just for positions outside 0 to 2.
int TopologyRepair::direction(int a, int b)
{
    if (a == b)
        return 0;
    if (b == (a + 1) % 3)
        return 1;
    if (b == (a + 2) % 3)
        return -1;
    return 0;
}

int TopologyRepair::direction(const Edge& edge, std::uint32_t faceIndex) const
{
    const int a = getFaceVertexIndex(edge.first, faceIndex);
    const int b = getFaceVertexIndex(edge.second, faceIndex);
    // A missing endpoint has to be caught here: the position -1 passed on with 0 would count as a
    // step forward, since (-1 + 1) % 3 is 0.
    if (a < 0 || b < 0)
        return 0;
    return direction(a, b);
}

// Neighbouring faces agree when they run through their common edge in opposite directions. For the
// edge 0-1, the faces (0, 1, 2) and (1, 0, 3) give +1 and -1 and are compatible; (0, 1, 2) and (0,
// 1, 3) give +1 twice and are not. When an endpoint is missing from one of the faces there is
// nothing to compare, and the answer is true.
bool TopologyRepair::hasCompatibleOrientation(std::uint32_t face0, std::uint32_t face1, const Edge& edge) const
{
    const Face& f0 = face(face0);
    const Face& f1 = face(face1);
    const int a0 = analysisCorner(f0, edge.first);
    const int b0 = analysisCorner(f0, edge.second);
    const int a1 = analysisCorner(f1, edge.first);
    const int b1 = analysisCorner(f1, edge.second);
    if (a0 < 0 || b0 < 0 || a1 < 0 || b1 < 0)
        return true;
    return direction(a1, b1) == -direction(a0, b0);
}

// A boundary edge with its single face is compatible. An empty list, or one of three or more
// faces, is not, because no pairwise comparison settles it.
bool TopologyRepair::hasCompatibleOrientation(const FaceList& faces, const Edge& edge) const
{
    if (faces.size() == 2)
        return hasCompatibleOrientation(faces.front(), faces.back(), edge);
    return faces.size() == 1;
}

bool TopologyRepair::isOriented(std::uint32_t faceIndex, const Edge& edge) const
{
    return direction(edge, faceIndex) == -1;
}

// The face must contain the edge: a direction of 0 also counts as not oriented and leads to the
// swap. Swapping two corners leaves the face with the same undirected edges and vertices, so both
// tables stay valid, and of the cached lists just the one that depends on orientation is dropped.
void TopologyRepair::orient(std::uint32_t faceIndex, const Edge& edge)
{
    ensureIncidenceTables();
    if (!isOriented(faceIndex, edge)) {
        mNonOrientedManifoldVertices.current = false;
        std::swap(mFaces[faceIndex][0], mFaces[faceIndex][1]);
    }
}

bool TopologyRepair::isSingularEdge(const Edge& edge) const
{
    ensureIncidenceTables();
    const auto entry = mEdgeFaces.find(edge);
    return entry != mEdgeFaces.end() && entry->second.size() >= 3;
}

// Looks for edges with exactly one face. An edge of three or more faces is no boundary, so
// isClosed can be true for a soup that is not manifold, and it is true for one without edges.
bool TopologyRepair::hasBoundary() const
{
    ensureIncidenceTables();
    return std::any_of(mEdgeFaces.begin(), mEdgeFaces.end(), [](const auto& entry) { return entry.second.size() == 1; });
}

bool TopologyRepair::isClosed() const
{
    return !hasBoundary();
}

// One edge with three or more faces, or with an empty list, is enough to make this false, whatever
// the orientation of its faces. A soup without edges passes.
bool TopologyRepair::isOriented() const
{
    ensureIncidenceTables();
    return std::all_of(mEdgeFaces.begin(), mEdgeFaces.end(), [this](const auto& entry) {
        return entry.second.size() == 1 || (entry.second.size() == 2 && hasCompatibleOrientation(entry.second, entry.first));
    });
}

// Regular means that no table entry has an empty list; it says nothing about manifoldness.
// removeNonRegularSimplices erases the entries that fail here.
bool TopologyRepair::isRegular() const
{
    ensureIncidenceTables();
    const auto empty = [](const auto& entry) { return entry.second.empty(); };
    return std::none_of(mEdgeFaces.begin(), mEdgeFaces.end(), empty) &&
           std::none_of(mVertexFaces.begin(), mVertexFaces.end(), empty);
}

bool TopologyRepair::isSingular(manifold_property property) const
{
    switch (property) {
    case manifold_property::none:
        return false;
    case manifold_property::edge:
        ensureIncidenceTables();
        return std::any_of(mEdgeFaces.begin(), mEdgeFaces.end(),
                           [](const auto& entry) { return entry.second.size() >= 3; });
    case manifold_property::vertex:
        // The whole list is made and kept: the split that usually follows reuses it.
        return !getSingularVertices().empty();
    }
    throw std::logic_error(unknownManifoldProperty);
}

// The flood starts at the first face in the list of v and walks along edges that contain v, then
// compares the number of distinct faces reached with the length of the list. Two closed fans of
// three faces that touch at v alone reach 3 of 6, so the answer is true. A face listed twice has
// the same effect, since it is counted once. A vertex without faces gives false.
bool TopologyRepair::fanLeavesFaces(std::uint32_t v, bool acrossSingularEdges) const
{
    ensureIncidenceTables();
    const auto entry = mVertexFaces.find(v);
    if (entry == mVertexFaces.end() || entry->second.empty())
        return false;
    FanScratch& scratch = fanScratch(entry->second.front());
    FanVisited& visited = scratch.visited;
    std::vector<std::uint32_t>& stack = scratch.stack;
    while (!stack.empty()) {
        const std::uint32_t f = stack.back();
        stack.pop_back();
        // A face can wait on the stack more than once, because it is marked when taken off and not
        // when put on; the visited set still counts it once.
        visited.insert(f);
        const int corner = getFaceVertexIndex(v, f);
        // Across singular edges only: a two-face edge met at this face stops the crossing.
        bool stop = false;
        for (int k = 1; corner >= 0 && k <= 2; ++k) {
            const auto edge = mEdgeFaces.find(Edge{v, mFaces[f][(corner + k) % 3]});
            if (edge == mEdgeFaces.end() || edge->second.size() < 2)
                continue;
            if (acrossSingularEdges) {
                // The order of the two edges matters. If the edge for k = 1 has two faces, the
                // edge for k = 2 is not crossed either; if the edge for k = 1 is singular, it has
                // already been crossed by the time a two-face edge is found at k = 2. Boundary
                // edges were passed over above and do not stop anything.
                stop = stop || edge->second.size() == 2;
                if (stop)
                    continue;
            } else if (edge->second.size() != 2) {
                continue;
            }
            for (const std::uint32_t neighbour : edge->second) {
                if (!visited.contains(neighbour))
                    stack.push_back(neighbour);
            }
        }
    }
    return visited.size() < entry->second.size();
}

bool TopologyRepair::isSingularVertex(std::uint32_t v) const
{
    return fanLeavesFaces(v, false);
}

bool TopologyRepair::isSingularVertex(std::uint32_t v, manifold_property property) const
{
    if (property == manifold_property::none)
        return false;
    if (property != manifold_property::edge)
        return isSingularVertex(v);
    // The flood comes first and also ensures that v has an entry with faces, which the at() below
    // needs.
    if (!isSingularVertex(v))
        return false;
    ensureIncidenceTables();
    for (const std::uint32_t f : mVertexFaces.at(v)) {
        const int corner = getFaceVertexIndex(v, f);
        for (int k = 1; corner >= 0 && k <= 2; ++k) {
            if (isSingularEdge(Edge{v, mFaces[f][(corner + k) % 3]}))
                return true;
        }
    }
    return false;
}

bool TopologyRepair::isIsolatedSingularVertex(std::uint32_t v) const
{
    return fanLeavesFaces(v, true);
}

// Treats an edge of three or more faces, or of none, as not oriented, because its faces cannot be
// paired. isNonOrientedManifold differs exactly there: it accepts two-face edges alone.
bool TopologyRepair::isNonOriented(const FaceList& faces, const Edge& edge) const
{
    if (faces.size() == 1)
        return false;
    if (faces.size() == 2)
        return !hasCompatibleOrientation(faces, edge);
    return true;
}

bool TopologyRepair::isNonOrientedManifold(const FaceList& faces, const Edge& edge) const
{
    return faces.size() == 2 && !hasCompatibleOrientation(faces, edge);
}

// Neither test nor hit may add or erase edge entries, as both run in the middle of a walk over the
// table.
template <typename Test, typename Hit>
void TopologyRepair::scanEdges(const Test& test, const Hit& hit) const
{
    ensureIncidenceTables();
    // The tests read the faces of the entries, scattered over the face array: those of the
    // entries a few steps ahead are fetched while the current one is tested.
    constexpr int lookahead = 8;
    // This second iterator runs eight entries in front of the main one. It serves the prefetch
    // alone: on a table of fewer than eight entries it is at the end from the start, and the
    // result is the same.
    auto ahead = mEdgeFaces.begin();
    for (int k = 0; k < lookahead && ahead != mEdgeFaces.end(); ++k)
        ++ahead;
    for (const auto& [edge, faces] : mEdgeFaces) {
        if (ahead != mEdgeFaces.end()) {
            for (const std::uint32_t f : ahead->second) {
                if (f < mFaces.size())
                    __builtin_prefetch(&mFaces[f]);
            }
            ++ahead;
        }
        if (test(edge, faces))
            hit(edge);
    }
}

// The edges come in the table's own order, which is not the same from run to run. A caller whose
// result depends on the order has to sort them first, as endpointsWhere does with its vertices.
template <typename Test>
std::vector<TopologyRepair::Edge> TopologyRepair::edgesWhere(const Test& test) const
{
    std::vector<Edge> edges;
    scanEdges(test, [&edges](const Edge& edge) { edges.push_back(edge); });
    return edges;
}

template <typename Test>
std::vector<std::uint32_t> TopologyRepair::endpointsWhere(const Test& test) const
{
    std::vector<std::uint32_t> vertices;
    std::unordered_set<std::uint32_t> seen;
    scanEdges(test, [&](const Edge& edge) {
        for (const std::uint32_t v : {edge.first, edge.second}) {
            if (seen.insert(v).second)
                vertices.push_back(v);
        }
    });
    // The edge table's order changes from run to run (the hash table salts it with its own
    // address); the vertices are split in this list's order, so it is put in vertex order.
    std::sort(vertices.begin(), vertices.end());
    return vertices;
}

std::vector<TopologyRepair::Edge> TopologyRepair::getSingularEdges() const
{
    return edgesWhere([](const Edge&, const FaceList& faces) { return faces.size() >= 3; });
}

std::vector<TopologyRepair::Edge> TopologyRepair::getNonOrientedEdges() const
{
    return edgesWhere([this](const Edge& edge, const FaceList& faces) { return isNonOriented(faces, edge); });
}

std::vector<TopologyRepair::Edge> TopologyRepair::getNonOrientedManifoldEdges() const
{
    return edgesWhere([this](const Edge& edge, const FaceList& faces) { return isNonOrientedManifold(faces, edge); });
}

std::vector<std::uint32_t> TopologyRepair::getNonOrientedVertices() const
{
    return endpointsWhere([this](const Edge& edge, const FaceList& faces) { return isNonOriented(faces, edge); });
}

// A list worked out here is returned without being stored, so another call scans the edge table
// again unless the cached list is current. The overload of split_non_oriented_manifold_elements
// that takes a list spares a caller that second scan.
std::vector<std::uint32_t> TopologyRepair::getNonOrientedManifoldVertices() const
{
    if (mNonOrientedManifoldVertices.current)
        return mNonOrientedManifoldVertices.list;
    return endpointsWhere(
        [this](const Edge& edge, const FaceList& faces) { return isNonOrientedManifold(faces, edge); });
}

std::vector<std::uint32_t> TopologyRepair::getPseudoSingularVertices() const
{
    if (!mPseudoSingularVertices.current) {
        mPseudoSingularVertices.list =
            endpointsWhere([](const Edge&, const FaceList& faces) { return faces.size() >= 3; });
        mPseudoSingularVertices.current = true;
    }
    // Returned as a copy, so a split can go on walking its list while its own changes make the
    // cached one out of date.
    return mPseudoSingularVertices.list;
}

std::vector<std::uint32_t> TopologyRepair::getSingularVertices() const
{
    if (!mSingularVertices.current) {
        mSingularVertices.list = findSingularVertices();
        mSingularVertices.current = true;
    }
    return mSingularVertices.list;
}

std::vector<std::uint32_t> TopologyRepair::findSingularVertices() const
{
    ensureIncidenceTables();
    // The answer of isSingularVertex for every vertex in one pass over the edges instead of a
    // flood per vertex: the faces of each vertex's list are joined across the two-face edges at
    // the vertex, and a vertex is singular when its faces end in more than one group or its list
    // names a face twice (a flood counts each face once).
    const std::size_t count = mVertexPoints.size();
    // These point at the values inside the vertex table, which a flat hash map moves when it
    // grows; the table must not change as long as they are in use.
    std::vector<const FaceList*> lists(count, nullptr);
    // After the running sum below, first[v] is where the positions of v begin in the shared parent
    // array. Lists of 3, 0 and 4 faces give 0, 3, 3, 7, and the last value is the size of the
    // array.
    std::vector<std::size_t> first(count + 1, 0);
    for (const auto& [v, faces] : mVertexFaces) {
        if (v < count) {
            lists[v] = &faces;
            first[v + 1] = faces.size();
        }
    }
    for (std::size_t v = 0; v < count; ++v)
        first[v + 1] += first[v];

    const LongListPlaces longPlaces(lists);

    // Union-find over the list positions of each vertex; groups counts the distinct faces first.
    std::vector<std::uint32_t> parent(first[count]);
    std::vector<std::uint32_t> groups(count, 0);
    std::vector<bool> repeated(count, false);
    for (std::size_t v = 0; v < count; ++v) {
        const FaceList* faces = lists[v];
        const bool isLong = faces != nullptr && LongListPlaces::isLong(*faces);
        for (std::size_t i = 0; faces != nullptr && i < faces->size(); ++i) {
            const std::size_t at = isLong ? longPlaces.of(static_cast<std::uint32_t>(v), (*faces)[i], faces->size())
                                          : shortListPlace(*faces, (*faces)[i]);
            // Stores positions relative to the vertex's own range. A face's first occurrence is
            // its own root and counts as a group; a later one points back to the first. The list
            // 5, 8, 5 gives the parents 0, 1, 0, two groups and the mark for a repeat.
            parent[first[v] + i] = static_cast<std::uint32_t>(at);
            if (at == i)
                ++groups[v];
            else
                repeated[v] = true;
        }
    }
    const auto root = [&parent](std::size_t base, std::uint32_t i) {
        while (parent[base + i] != i) {
            // Points the position at its grandparent while climbing, which keeps later climbs
            // short. The base has to be added at every access, because the stored parents are
            // relative to the vertex's range.
            parent[base + i] = parent[base + parent[base + i]];
            i = parent[base + i];
        }
        return i;
    };
    for (const auto& [edge, faces] : mEdgeFaces) {
        if (faces.size() != 2)
            continue;
        for (const std::uint32_t v : {edge.first, edge.second}) {
            if (v >= count || lists[v] == nullptr)
                continue;
            const FaceList& ring = *lists[v];
            std::size_t a = ring.size();
            std::size_t b = ring.size();
            if (LongListPlaces::isLong(ring)) {
                a = longPlaces.of(v, faces.front(), ring.size());
                b = longPlaces.of(v, faces.back(), ring.size());
            } else {
                a = shortListPlace(ring, faces.front());
                b = shortListPlace(ring, faces.back());
            }
            // A face that the edge names but the vertex's list does not has no position to join,
            // so the pair is left out.
            if (a == ring.size() || b == ring.size())
                continue;
            const std::uint32_t ra = root(first[v], static_cast<std::uint32_t>(a));
            const std::uint32_t rb = root(first[v], static_cast<std::uint32_t>(b));
            if (ra != rb) {
                // Each join of two different roots takes away one group. In a closed fan of six
                // faces, five of the six edges join and bring the count from 6 to 1, and the sixth
                // finds equal roots. Two faces that share nothing but v stay at 2, which makes v
                // singular.
                parent[first[v] + ra] = rb;
                --groups[v];
            }
        }
    }
    std::vector<std::uint32_t> singular;
    for (std::uint32_t v = 0; v < count; ++v) {
        // A vertex without faces has 0 groups and is not listed, in agreement with fanLeavesFaces.
        // Walking the indices upwards leaves the list sorted, so splits follow a fixed vertex
        // order.
        if (groups[v] > 1 || repeated[v])
            singular.push_back(v);
    }
    return singular;
}

// Counts a missing entry and an empty list alike, so it also finds vertices that lost their last
// face in removeFaces and fresh clones that no face uses yet.
std::vector<std::uint32_t> TopologyRepair::getIsolatedVertices() const
{
    ensureIncidenceTables();
    std::vector<std::uint32_t> vertices;
    for (std::uint32_t v = 0; v < mVertexPoints.size(); ++v) {
        const auto entry = mVertexFaces.find(v);
        if (entry == mVertexFaces.end() || entry->second.empty())
            vertices.push_back(v);
    }
    return vertices;
}

// The clone takes the next free index, which is the old vertex count, and refers to the same
// point, so nothing moves. It begins without faces; split_vertex gives it some.
std::uint32_t TopologyRepair::clone_vertex(std::uint32_t v)
{
    ensureIncidenceTables();
    if (v >= mVertexPoints.size())
        throw std::out_of_range(
            fmt::format("TopologyRepair: vertex {} does not exist ({} vertices)", v, mVertexPoints.size()));
    mVertexPoints.push_back(mVertexPoints[v]);
    return static_cast<std::uint32_t>(mVertexPoints.size() - 1);
}

// The first group stays with v and each later one gets a clone, so fewer than two groups change
// nothing. The groups must not share a face: once a face has been moved, v is no longer one of its
// corners.
void TopologyRepair::split_vertex(std::uint32_t v, const std::vector<FaceList>& groups)
{
    ensureIncidenceTables();
    if (groups.size() < 2)
        return;
    // The faces leave the lists of v and of its edges all at once at the end, each list in one
    // pass, as unmapping them one after the other leaves the lists (a vertex of many faces would
    // otherwise cost a pass over its list for each face). Nothing read on the way is changed by
    // it: the faces are appended to lists of the clones only.
    std::vector<std::pair<Edge, std::uint32_t>> leaving;
    std::vector<std::uint32_t> leavingVertex;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        const std::uint32_t c = clone_vertex(v);
        for (const std::uint32_t f : groups[g]) {
            const int corner = getFaceVertexIndex(v, f);
            if (corner < 0)
                continue;
            // With v = 2 and the face (4, 2, 9), the corner is 1, p is 9 and q is 4. If the clone
            // is 12 the face becomes (4, 12, 9): the clone takes the same corner position, so the
            // orientation is kept.
            const std::uint32_t p = mFaces[f][(corner + 1) % 3];
            const std::uint32_t q = mFaces[f][(corner + 2) % 3];
            leaving.emplace_back(Edge{v, p}, f);
            map(f, Edge{c, p});
            leaving.emplace_back(Edge{v, q}, f);
            map(f, Edge{c, q});
            leavingVertex.push_back(f);
            mVertexFaces[c].push_back(f);
            markStale(false);
            mFaces[f][corner] = c;
        }
    }
    // The range of faces has to be sorted, because each listed face is looked up in it by binary
    // search. An entry whose list becomes empty is erased, so the split leaves no empty list
    // behind on the edges it took faces from.
    const auto removeFrom = [](auto& table, const auto& key, auto first, auto last) {
        const auto entry = table.find(key);
        if (entry == table.end())
            return;
        FaceList& list = entry->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [first, last](std::uint32_t f) { return std::binary_search(first, last, f); }),
                   list.end());
        if (list.empty())
            table.erase(entry);
    };
    const auto other = [v](const Edge& edge) { return edge.first == v ? edge.second : edge.first; };
    // Sorting by the far endpoint and then by face puts the faces leaving one edge side by side
    // and in rising order, which the binary search needs. The pairs (5, 3), (7, 1), (5, 1) become
    // (5, 1), (5, 3), (7, 1), so edge v-5 loses the faces 1 and 3 in one pass and edge v-7 loses
    // face 1 in another.
    std::sort(leaving.begin(), leaving.end(), [&other](const auto& a, const auto& b) {
        return std::pair{other(a.first), a.second} < std::pair{other(b.first), b.second};
    });
    std::vector<std::uint32_t> faces;
    for (std::size_t i = 0; i < leaving.size();) {
        std::size_t end = i;
        faces.clear();
        while (end < leaving.size() && other(leaving[end].first) == other(leaving[i].first))
            faces.push_back(leaving[end++].second);
        removeFrom(mEdgeFaces, leaving[i].first, faces.begin(), faces.end());
        i = end;
    }
    std::sort(leavingVertex.begin(), leavingVertex.end());
    removeFrom(mVertexFaces, v, leavingVertex.begin(), leavingVertex.end());
    if (!leaving.empty())
        markStale(true);
}

// Divides the faces at v into groups that can be reached from one another across edges the rule
// allows. The three containers are working storage lent by the caller and are emptied here. A
// vertex without faces yields no groups, which split_vertex ignores.
void TopologyRepair::partition_ring(std::uint32_t v, std::vector<FaceList>& groups,
                                    std::unordered_set<std::uint32_t>& remaining, std::vector<std::uint32_t>& stack,
                                    const CrossingRule& rule)
{
    ensureIncidenceTables();
    const FaceList& ring = mVertexFaces[v];
    // Clearing a set empties all its buckets, as many as the largest ring before this one needed:
    // the set left empty by the last ring needs none of it.
    if (!remaining.empty())
        remaining.clear();
    remaining.insert(ring.begin(), ring.end());
    groups.clear();
    stack.clear();
    while (!remaining.empty()) {
        groups.emplace_back();
        FaceList& group = groups.back();
        // Any face that remains may start the next group. The set has no fixed order, so nothing
        // should depend on which group comes first and therefore keeps the original vertex.
        stack.push_back(*remaining.begin());
        while (!stack.empty()) {
            const std::uint32_t f = stack.back();
            stack.pop_back();
            // A face still remaining is met for the first time in this group.
            if (remaining.erase(f) != 0)
                group.push_back(f);
            const int corner = getFaceVertexIndex(v, f);
            for (int k = 1; corner >= 0 && k <= 2; ++k) {
                const Edge edge{v, mFaces[f][(corner + k) % 3]};
                const auto entry = mEdgeFaces.find(edge);
                // The rule is given the stored key, whose endpoints may be in the other order than
                // in the edge built here. The rules in use tolerate that: one looks at the number
                // of faces alone, and in the others swapping the endpoints flips the direction in
                // both faces, so the comparison comes out the same.
                if (entry == mEdgeFaces.end() || !rule(entry->first, entry->second))
                    continue;
                for (const std::uint32_t neighbour : entry->second) {
                    if (remaining.count(neighbour) != 0)
                        stack.push_back(neighbour);
                }
            }
        }
    }
}

// Each vertex is grouped just before its own split, so it sees what earlier splits did. Take two
// closed boxes that share the edge v-w, with four faces on it: v falls into two groups, after
// which v-w and c-w, c being the clone, have two faces each. The turn of w then separates the
// boxes there too. Clones are not visited themselves.
void TopologyRepair::splitAll(const std::vector<std::uint32_t>& vertices, const CrossingRule& rule)
{
    std::vector<FaceList> groups;
    std::unordered_set<std::uint32_t> remaining;
    std::vector<std::uint32_t> stack;
    for (const std::uint32_t v : vertices) {
        partition_ring(v, groups, remaining, stack, rule);
        split_vertex(v, groups);
    }
}

std::vector<std::uint32_t> TopologyRepair::nonManifoldVertices(manifold_property property) const
{
    switch (property) {
    case manifold_property::vertex:
        return getSingularVertices();
    case manifold_property::edge:
        return getPseudoSingularVertices();
    case manifold_property::none:
        return {};
    }
    throw std::logic_error(unknownManifoldProperty);
}

namespace {

// Refuses to cross edges of three or more faces. Faces on such an edge stay together just when
// they are linked round the vertex through its other edges.
bool repairCrossAtMostTwo(const TopologyRepair::Edge&, const TopologyRepair::FaceList& faces)
{
    return faces.size() <= 2;
}

} // namespace

std::size_t TopologyRepair::split_non_manifold_elements(manifold_property property)
{
    const std::vector<std::uint32_t> vertices = nonManifoldVertices(property);
    splitAll(vertices, repairCrossAtMostTwo);
    return vertices.size();
}

std::size_t TopologyRepair::split_non_oriented_manifold_elements()
{
    return split_non_oriented_manifold_elements(getNonOrientedManifoldVertices());
}

// Cuts along two-face edges whose faces disagree and crosses all others, edges of three or more
// faces included. split_non_oriented_elements cuts at those as well.
std::size_t TopologyRepair::split_non_oriented_manifold_elements(const std::vector<std::uint32_t>& vertices)
{
    splitAll(vertices, [this](const Edge& edge, const FaceList& faces) { return !isNonOrientedManifold(faces, edge); });
    return vertices.size();
}

std::size_t TopologyRepair::split_non_oriented_elements()
{
    const std::vector<std::uint32_t> vertices = getNonOrientedVertices();
    splitAll(vertices, [this](const Edge& edge, const FaceList& faces) { return !isNonOriented(faces, edge); });
    return vertices.size();
}

// No face is reversed here, even with orient set: the surface is cut along edges where
// orientations clash. That step comes second and gathers its own vertices, because the first split
// changes which faces share an edge. A property other than vertex or edge skips the first step
// without throwing.
void TopologyRepair::repair(manifold_property property, bool orient)
{
    std::vector<std::uint32_t> vertices;
    if (property == manifold_property::vertex || property == manifold_property::edge)
        vertices = nonManifoldVertices(property);
    splitAll(vertices, repairCrossAtMostTwo);
    if (orient)
        split_non_oriented_elements();
}

std::size_t TopologyRepair::removeNonRegularSimplices()
{
    ensureIncidenceTables();
    std::size_t erased = 0;
    for (auto entry = mEdgeFaces.begin(); entry != mEdgeFaces.end();) {
        if (entry->second.empty()) {
            // The iterator is advanced before the erase, which invalidates the entry it pointed
            // at.
            mEdgeFaces.erase(entry++);
            ++erased;
        } else {
            ++entry;
        }
    }
    for (auto entry = mVertexFaces.begin(); entry != mVertexFaces.end();) {
        if (entry->second.empty()) {
            // The vertex keeps its slot and just loses its point, so the indices held by faces and
            // tables stay valid.
            if (entry->first < mVertexPoints.size())
                mVertexPoints[entry->first] = removedPoint;
            mVertexFaces.erase(entry++);
            ++erased;
        } else {
            ++entry;
        }
    }
    if (erased > 0)
        markStale(true);
    return erased;
}

// A face taken out by removeFaces has three equal corners and is therefore found here as well.
std::vector<std::uint32_t> TopologyRepair::facesWithRepeatedCorners() const
{
    std::vector<std::uint32_t> found;
    for (std::size_t f = 0; f < mFaces.size(); ++f) {
        const Face& corners = mFaces[f];
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            found.push_back(static_cast<std::uint32_t>(f));
    }
    return found;
}

void TopologyRepair::removeFaces(const std::vector<std::uint32_t>& faces)
{
    if (faces.empty())
        return;
    // The tables have to be filled before the loop below overwrites the corners, since they are
    // made from the faces.
    ensureIncidenceTables();
    // The lists the faces are in are each rid of them in one pass, as unmapping face after face
    // leaves them: faces round a vertex of many faces would otherwise cost a pass over its whole
    // list each.
    std::vector<bool> going(mFaces.size(), false);
    std::vector<Edge> edges;
    std::vector<std::uint32_t> vertices;
    for (const std::uint32_t f : faces) {
        if (f >= mFaces.size() || going[f])
            continue;
        going[f] = true;
        // A copy, because the slot is overwritten at the end of this step while the old corners
        // are still needed to find the lists to trim.
        const Face corners = mFaces[f];
        for (int i = 0; i < 3; ++i) {
            edges.push_back(Edge{corners[i], corners[(i + 1) % 3]});
            vertices.push_back(corners[i]);
        }
        mFaces[f] = Face{removedPoint, removedPoint, removedPoint};
    }
    const auto withoutGoing = [&going](auto& table, const auto& key) {
        const auto entry = table.find(key);
        if (entry == table.end())
            return;
        FaceList& list = entry->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&going](std::uint32_t f) { return f < going.size() && going[f]; }),
                   list.end());
        if (list.empty())
            table.erase(entry);
    };
    // Puts the smaller endpoint first, so that 7-3 and 3-7, the same edge seen from two faces, end
    // up next to each other and their list is trimmed once.
    const auto undirected = [](const Edge& edge) {
        return std::pair{std::min(edge.first, edge.second), std::max(edge.first, edge.second)};
    };
    std::sort(edges.begin(), edges.end(),
              [&undirected](const Edge& a, const Edge& b) { return undirected(a) < undirected(b); });
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i == 0 || undirected(edges[i]) != undirected(edges[i - 1]))
            withoutGoing(mEdgeFaces, edges[i]);
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    for (const std::uint32_t v : vertices)
        withoutGoing(mVertexFaces, v);
    markStale(true);
}

// Floods across shared edges whatever their number of faces or orientation, so parts that touch at
// a vertex alone become separate surfaces, while parts joined by a singular edge stay one.
// Surfaces are ordered by their lowest face, and a face without edge entries forms its own.
std::size_t TopologyRepair::decomposeMultiSurface()
{
    ensureIncidenceTables();
    std::vector<bool> remaining(mFaces.size(), true);
    std::vector<Surface> surfaces;
    std::vector<std::uint32_t> stack;
    for (std::uint32_t seed = 0; seed < mFaces.size(); ++seed) {
        if (!remaining[seed])
            continue;
        surfaces.emplace_back();
        Surface& surface = surfaces.back();
        remaining[seed] = false;
        stack.push_back(seed);
        while (!stack.empty()) {
            const std::uint32_t f = stack.back();
            stack.pop_back();
            surface.push_back(f);
            for (int i = 0; i < 3; ++i) {
                const auto entry = mEdgeFaces.find(Edge{mFaces[f][i], mFaces[f][(i + 1) % 3]});
                if (entry == mEdgeFaces.end())
                    continue;
                for (const std::uint32_t neighbour : entry->second) {
                    if (neighbour < remaining.size() && remaining[neighbour]) {
                        // Cleared when the face goes on the stack, not when it comes off, so a
                        // face is stacked once and belongs to one surface.
                        remaining[neighbour] = false;
                        stack.push_back(neighbour);
                    }
                }
            }
        }
    }
    mSurfaces = std::move(surfaces);
    return mSurfaces.size();
}

} // namespace tarn
