#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <absl/hash/hash.h>
#include <glm/vec3.hpp>

#include "mesh/MeshGraph.h"
#include "mesh/io/LargeBlockAllocator.h"

namespace tarn {

// The kind of manifoldness an operation asks for.
enum class manifold_property : int {
    // A vertex is singular when its faces do not form one fan linked through two-face edges.
    vertex = 0,
    // An edge is singular when three or more faces contain it.
    edge = 1,
    none = 2,
};

// An imported model's indexed triangle soup with explicit edge and vertex incidence: loaded from
// a mesh file, analysed and split where its topology is not manifold or not consistently
// oriented, then converted into a mesh graph. Splitting never moves a point and never deletes a
// face: it gives a vertex a clone (sharing its point) for every separated group of its faces but
// the first. A value type, used by one thread at a time.
class TopologyRepair {
public:
    // Three vertex indices; the corner order is the face's orientation.
    using Face = std::array<std::uint32_t, 3>;
    // The faces at an edge or a vertex: mostly two or about six, kept inline.
    using FaceList = absl::InlinedVector<std::uint32_t, 6>;

    struct Edge {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    // As a key an edge is undirected.
    struct EdgeHash {
        std::size_t operator()(const Edge& edge) const;
    };
    struct EdgeComp {
        bool operator()(const Edge& a, const Edge& b) const;
    };
    struct PointHash {
        std::size_t operator()(const glm::vec3& point) const;
    };
    // Coordinates compared as floats: 0 equals -0, a NaN equals nothing.
    struct PointComp {
        bool operator()(const glm::vec3& a, const glm::vec3& b) const;
    };
    // The hash tables spread the hashes above over their buckets.
    template <typename Hash>
    struct Spread {
        template <typename Key>
        std::size_t operator()(const Key& key) const
        {
            return absl::Hash<std::size_t>()(Hash()(key));
        }
    };
    // The tables, like the arrays, live in large blocks (see LargeBlockAllocator).
    using EdgeMap = absl::flat_hash_map<Edge, FaceList, Spread<EdgeHash>, EdgeComp,
                                        LargeBlockAllocator<std::pair<const Edge, FaceList>>>;
    using VertexMap = absl::flat_hash_map<std::uint32_t, FaceList, absl::Hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                                          LargeBlockAllocator<std::pair<const std::uint32_t, FaceList>>>;
    using PointMap = absl::flat_hash_map<glm::vec3, std::uint32_t, Spread<PointHash>, PointComp,
                                         LargeBlockAllocator<std::pair<const glm::vec3, std::uint32_t>>>;
    // The faces of one edge-connected surface.
    using Surface = std::vector<std::uint32_t>;

    struct BoundingBox {
        glm::vec3 min;
        glm::vec3 max;
    };

    // Decides whether partition_ring may cross an edge at the vertex, given the edge's faces.
    using CrossingRule = std::function<bool(const Edge&, const FaceList&)>;

    // The point index of a vertex whose incidence removeNonRegularSimplices removed.
    static constexpr std::uint32_t removedPoint = 0xFFFFFFFFu;

    TopologyRepair();

    // Loading and life cycle ------------------------------------------------------------------

    // Reads the file, chosen by its three-letter extension (3MF, OBJ, PLY, STL in any case), into
    // this new or cleared soup. With convertAxes every position (x, y, z) is stored as (x, z, -y).
    // False for an unknown extension, a file that cannot be opened or a reader's failure (what was
    // delivered before stays); lib3mf failures throw ELib3MFException. After a successful read and
    // before the incidences are recorded, delivered (when given) is called: from then on the
    // points, vertices and faces stay as they are until the soup is changed, so that another thread
    // may read them (toMeshGraphAhead) while the incidence tables are built.
    bool load(const std::string& path, bool convertAxes, const std::function<void()>& delivered = {});
    void clear();
    // Fills the incidence tables now if the load left them to later (they are otherwise filled by
    // the first call that reads or changes them): for a soup about to be handed to a thread that
    // should not spend the time, such as the GUI thread. Everything that reads or changes the
    // tables calls it first, const readers too: while the tables are pending, a soup is not to be
    // read on several threads at once (the points, vertices and faces alone may be).
    void ensureIncidenceTables() const
    {
        if (mTablesPending)
            fillIncidenceTables();
    }
    // Writing a soup is not supported: always false.
    bool save(const std::string& path, bool binary) const;
    const BoundingBox& boundingBox() const { return mBoundingBox; }

    // Building the soup -------------------------------------------------------------------------

    std::uint32_t insert_point(const glm::vec3& point);
    std::uint32_t insert_point_if_unique(const glm::vec3& point);
    std::uint32_t insert_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    std::uint32_t insert_face(const Face& face);
    void map(std::uint32_t face, const Edge& edge);
    void map(std::uint32_t face, std::uint32_t vertex);
    void unmap(std::uint32_t face, const Edge& edge);
    void unmap(std::uint32_t face, std::uint32_t vertex);

    // Accessors ---------------------------------------------------------------------------------

    const LargeBlockVector<glm::vec3>& points() const { return mPoints; }
    const LargeBlockVector<std::uint32_t>& vertexPoints() const { return mVertexPoints; }
    const LargeBlockVector<Face>& faces() const { return mFaces; }
    const EdgeMap& edgeFaces() const
    {
        ensureIncidenceTables();
        return mEdgeFaces;
    }
    const VertexMap& vertexFaces() const
    {
        ensureIncidenceTables();
        return mVertexFaces;
    }
    const std::vector<Surface>& surfaces() const { return mSurfaces; }
    std::size_t vertexCount() const { return mVertexPoints.size(); }

    // Edge (corner i, corner i + 1) of the face.
    Edge getEdge(std::uint32_t face, int i) const;
    // Edge (v, the corner k places after v's corner) of the face.
    Edge getEdge(std::uint32_t face, std::uint32_t v, int k) const;
    // 0, 1 or 2 for the first corner equal to v; -1 when v is not a corner.
    int getFaceVertexIndex(std::uint32_t v, std::uint32_t face) const;

    // Conversion --------------------------------------------------------------------------------

    // A new mesh graph with face and vertex normals: every vertex in index order, then every face
    // the graph accepts. Throws a text exception (const char*) when normals cannot be had.
    std::unique_ptr<MeshGraph<float>> toMeshGraph() const&;
    // The same graph from a soup that is not needed afterwards: its incidence tables are freed
    // before the graph is built, so that the two are not held side by side, and the soup is left
    // empty (as after clear()) with its memory released.
    std::unique_ptr<MeshGraph<float>> toMeshGraph() &&;
    // The same into the given graph, cleared first (one that a render mesh owns: a mesh graph
    // cannot be moved into another without a copy).
    void toMeshGraph(MeshGraph<float>& graph) &&;
    // The graph of toMeshGraph into the given graph (cleared first), made from the points, vertices
    // and faces alone: the incidence tables are not read, so it may run on another thread while
    // they are built or read, as long as no point, vertex or face changes meanwhile. False, with
    // the graph cleared, when stop was set on the way (looked at every few thousand faces).
    bool toMeshGraphAhead(MeshGraph<float>& graph, const std::atomic<bool>& stop) const;
    // No per-surface conversion is made: always empty.
    std::vector<std::unique_ptr<MeshGraph<float>>> toMeshGraphs() const;

    // Orientation -------------------------------------------------------------------------------

    // +1 when b follows a, -1 when b precedes a, 0 when equal (corner positions 0 to 2).
    static int direction(int a, int b);
    // +1 when the face runs through the edge first to second, -1 when second to first, else 0.
    int direction(const Edge& edge, std::uint32_t face) const;
    bool hasCompatibleOrientation(std::uint32_t face0, std::uint32_t face1, const Edge& edge) const;
    bool hasCompatibleOrientation(const FaceList& faces, const Edge& edge) const;
    // True when the face runs through the edge second to first.
    bool isOriented(std::uint32_t face, const Edge& edge) const;
    // Reverses the face (swaps corners 0 and 1) unless isOriented(face, edge).
    void orient(std::uint32_t face, const Edge& edge);

    // Tests -------------------------------------------------------------------------------------

    bool isSingularEdge(const Edge& edge) const;
    bool hasBoundary() const;
    bool isClosed() const;
    bool isOriented() const;
    bool isRegular() const;
    // For vertex the answer comes from getSingularVertices(), whose list is kept for the split
    // that usually follows. Throws std::logic_error "Unknown manifold property." for a value
    // other than the three.
    bool isSingular(manifold_property property) const;
    bool isSingularVertex(std::uint32_t v) const;
    // For edge: a singular vertex that is also an endpoint of a singular edge.
    bool isSingularVertex(std::uint32_t v, manifold_property property) const;
    bool isIsolatedSingularVertex(std::uint32_t v) const;

    // Lists -------------------------------------------------------------------------------------

    std::vector<Edge> getSingularEdges() const;
    std::vector<Edge> getNonOrientedEdges() const;
    std::vector<Edge> getNonOrientedManifoldEdges() const;
    std::vector<std::uint32_t> getNonOrientedVertices() const;
    std::vector<std::uint32_t> getNonOrientedManifoldVertices() const;
    // Cached until the incidences change.
    std::vector<std::uint32_t> getPseudoSingularVertices() const;
    std::vector<std::uint32_t> getSingularVertices() const;
    std::vector<std::uint32_t> getIsolatedVertices() const;

    // Changes -----------------------------------------------------------------------------------

    std::uint32_t clone_vertex(std::uint32_t v);
    void split_vertex(std::uint32_t v, const std::vector<FaceList>& groups);
    void partition_ring(std::uint32_t v, std::vector<FaceList>& groups, std::unordered_set<std::uint32_t>& remaining,
                        std::vector<std::uint32_t>& stack, const CrossingRule& rule);
    // Each returns the number of vertices it examined.
    std::size_t split_non_manifold_elements(manifold_property property);
    std::size_t split_non_oriented_manifold_elements();
    // The same with the list getNonOrientedManifoldVertices() gave (for a caller that had to
    // look at it first).
    std::size_t split_non_oriented_manifold_elements(const std::vector<std::uint32_t>& vertices);
    std::size_t split_non_oriented_elements();
    void repair(manifold_property property, bool orient);
    std::size_t removeNonRegularSimplices();
    // The faces that name a corner twice, in face order. Such a face has no area and no valid
    // connectivity; a soup of facets whose equal corners are merged (an STL) has one wherever the
    // file has a facet with two corners at one point, as the sliver between two vertices of a model
    // that lie at one place. Only reads the faces.
    std::vector<std::uint32_t> facesWithRepeatedCorners() const;
    // Takes the faces out of the soup: their incidences go, and their corners name no vertex (the
    // conversion skips them); the other faces keep their indices.
    void removeFaces(const std::vector<std::uint32_t>& faces);
    std::size_t decomposeMultiSurface();

private:
    struct CachedList {
        std::vector<std::uint32_t> list;
        bool current = false;
    };

    const Face& face(std::uint32_t index) const;
    // Records the incidences of one face: its edges and corners in corner order.
    void mapFace(std::uint32_t face);
    // Records the incidences of the faces from firstFace on in one pass, as mapFace face after
    // face would (the loaders append faces and call this once at the end). On a soup that had no
    // incidences only what the import asks first is worked out in that pass: the singular
    // vertices, the endpoints of two-face edges whose faces run the same way along them and the
    // number of edges; the tables themselves are left to the first call that reads or changes
    // them (most imported models never need them).
    void buildIncidence(std::size_t firstFace);
    void fillIncidenceTables() const;
    // Records the incidences of the faces from firstFace on (all indexed) into the tables; with
    // findSingular, on tables that were empty, also the singular vertices.
    std::vector<std::uint32_t> fillIncidenceTablesFrom(std::size_t firstFace, bool findSingular) const;
    // Floods v's faces from its first face and tells whether some stayed unreached. Plain: across
    // two-face edges at v. Across singular edges: across edges of three or more faces, until a
    // two-face edge is met at the face.
    bool fanLeavesFaces(std::uint32_t v, bool acrossSingularEdges) const;
    std::vector<std::uint32_t> nonManifoldVertices(manifold_property property) const;
    std::vector<std::uint32_t> findSingularVertices() const;
    void splitAll(const std::vector<std::uint32_t>& vertices, const CrossingRule& rule);
    bool isNonOriented(const FaceList& faces, const Edge& edge) const;
    bool isNonOrientedManifold(const FaceList& faces, const Edge& edge) const;
    // Calls hit for every edge entry that passes test(edge, faces), in the table's order; the
    // lists of the passing edges, and of their endpoints (each once). Defined beside their only
    // users.
    template <typename Test, typename Hit>
    void scanEdges(const Test& test, const Hit& hit) const;
    template <typename Test>
    std::vector<Edge> edgesWhere(const Test& test) const;
    template <typename Test>
    std::vector<std::uint32_t> endpointsWhere(const Test& test) const;
    void extendBoundingBox(const glm::vec3& point);
    // toMeshGraph into the empty graph, with room for the edges of that many edge table entries;
    // false as soon as stop (when given) is seen set.
    bool buildMeshGraph(MeshGraph<float>& graph, std::size_t edgeEntries, const std::atomic<bool>* stop) const;
    // Frees the tables the graph is not made from: the number of edge table entries there were.
    std::size_t releaseIncidence();
    // Frees the points and faces, leaving the soup as after clear().
    void releaseSoup();
    void markStale(bool edges);

    LargeBlockVector<glm::vec3> mPoints;
    LargeBlockVector<std::uint32_t> mVertexPoints;
    LargeBlockVector<Face> mFaces;
    PointMap mPointIndex;
    // Filled on first use after a load (see buildIncidence): until then mTablesPending is set and
    // they are empty.
    mutable EdgeMap mEdgeFaces;
    mutable VertexMap mVertexFaces;
    mutable bool mTablesPending = false;
    // The number of entries the edge table has or will have once filled.
    std::size_t mPendingEdgeCount = 0;
    std::vector<Surface> mSurfaces;
    mutable CachedList mPseudoSingularVertices;
    mutable CachedList mSingularVertices;
    // Sorted, each once; kept like the singular vertices, and also dropped when a face is turned.
    mutable CachedList mNonOrientedManifoldVertices;
    BoundingBox mBoundingBox;
};

} // namespace tarn
