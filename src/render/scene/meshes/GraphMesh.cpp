#include "render/scene/meshes/GraphMesh.h"

#include <OpenMesh/Core/IO/IOManager.hh>
#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <cmath>
#include <cstring>
#include <exception>
#include <istream>
#include <type_traits>

#include <glm/geometric.hpp>

#include "core/StringUtils.h"
#include "core/log.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/MeshGraphSave.h"
#include "mesh/io/StlReader.h"
#include "mesh/io/ThreeMfModules.h"
#include "render/scene/meshes/ClosedShells.h"
#include "render/scene/meshes/OutlineEdges.h"

namespace tarn::_3d {

namespace {

constexpr std::size_t positionBytesPerFace = 36;
constexpr std::size_t normalBytesPerFace = 36;
constexpr std::size_t colourBytesPerFace = 9;
constexpr std::size_t texcrdBytesPerFace = 24;

// A colour channel stored as a float byte value, rounded into a byte; NaN gives 0.
std::uint8_t colourByte(float channel)
{
    if (!(channel > 0.0f))
        return 0;
    if (channel >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(channel + 0.5f);
}

template <typename Vector>
void copyVector(std::uint8_t* target, const Vector& value)
{
    static_assert(sizeof(Vector) == Vector::length() * sizeof(float), "packed float vectors only");
    std::memcpy(target, &value, sizeof(Vector));
}

} // namespace

// Keeps the store alive and counted for as long as the shared pointer handed out lives.
template <typename T>
struct GraphMesh<T>::GraphShare {
    explicit GraphShare(std::shared_ptr<GraphStore> shared) : store(std::move(shared))
    {
        store->shares.fetch_add(1, std::memory_order_relaxed);
    }
    GraphShare(const GraphShare&) = delete;
    GraphShare& operator=(const GraphShare&) = delete;
    ~GraphShare() { store->shares.fetch_sub(1, std::memory_order_release); }

    const std::shared_ptr<GraphStore> store;
};

template <typename T>
GraphMesh<T>::GraphMesh() : mStore(std::make_shared<GraphStore>())
{
}

template <typename T>
GraphMesh<T>::GraphMesh(const TriMesh& graph) : mStore(std::make_shared<GraphStore>(graph))
{
}

template <typename T>
GraphMesh<T>::GraphMesh(TriMesh&& graph) : mStore(std::make_shared<GraphStore>(std::move(graph)))
{
}

template <typename T>
GraphMesh<T>::GraphMesh(const GraphMesh& other) : Mesh<T>(other), mStore(std::make_shared<GraphStore>(*other.graph()))
{
}

template <typename T>
bool GraphMesh<T>::graphShared() const
{
    return mStore->shares.load(std::memory_order_acquire) != 0;
}

template <typename T>
typename GraphMesh<T>::TriMesh* GraphMesh<T>::writableGraph()
{
    // Copying reads the shared graph only, as its other readers do.
    if (graphShared())
        mStore = std::make_shared<GraphStore>(mStore->graph);
    return &mStore->graph;
}

template <typename T>
std::shared_ptr<const typename GraphMesh<T>::TriMesh> GraphMesh<T>::shareGraph() const
{
    auto share = std::make_shared<GraphShare>(mStore);
    return std::shared_ptr<const TriMesh>(share, &share->store->graph);
}

namespace {

// Calls visit(face) for every live face (neither deleted nor hidden), in face index order. The
// status flags, like the points and normals below, are read from the graph's arrays once rather
// than through its per-element accessors, which look the property up at every call.
template <typename Graph, typename Visit>
void forEachLiveFace(const Graph& graph, Visit&& visit)
{
    const std::size_t faceCount = graph.n_faces();
    const auto* status = graph.has_face_status() ? graph.property(graph.face_status_pph()).data() : nullptr;
    for (std::size_t i = 0; i < faceCount; ++i) {
        if (status != nullptr && (status[i].deleted() || status[i].hidden()))
            continue;
        visit(FaceHandle(static_cast<int>(i)));
    }
}

template <typename Graph>
std::uint32_t livePointCount(const Graph& graph)
{
    if (!graph.has_face_status())
        return static_cast<std::uint32_t>(3 * graph.n_faces());
    std::uint32_t points = 0;
    forEachLiveFace(graph, [&points](FaceHandle) { points += 3; });
    return points;
}

template <typename Graph>
std::vector<std::uint8_t> pointBytes(const Graph& graph, std::uint32_t points)
{
    std::vector<std::uint8_t> bytes(std::size_t(points) / 3 * positionBytesPerFace);
    std::uint8_t* out = bytes.data();
    const auto* positions = graph.points();
    forEachLiveFace(graph, [&](FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            copyVector(out, positions[vertex.idx()]);
            out += 12;
        }
    });
    return bytes;
}

// The unit normal of the face's corners in their order; zero for a face without area.
template <typename Graph>
auto cornerNormal(const Graph& graph, FaceHandle face)
{
    const auto corners = faceVertices(graph, face);
    const auto across = glm::cross(graph.point(corners[1]) - graph.point(corners[0]),
                                   graph.point(corners[2]) - graph.point(corners[0]));
    const auto length = glm::length(across);
    using Normal = std::decay_t<decltype(across)>;
    return length > 0 && std::isfinite(length) ? Normal(across / length) : Normal(0);
}

// Every face flat-shaded: with the graph's face normals where it keeps vertex normals (their
// users keep both up to date), otherwise with the normal of the face's corners, so that every
// pass that shades a graph has normals to read.
template <typename Graph>
std::vector<std::uint8_t> normalBytes(const Graph& graph, std::uint32_t points)
{
    std::vector<std::uint8_t> bytes(std::size_t(points) / 3 * normalBytesPerFace);
    std::uint8_t* out = bytes.data();
    const bool kept = graph.has_vertex_normals();
    const auto* faceNormals = kept ? graph.property(graph.face_normals_pph()).data() : nullptr;
    forEachLiveFace(graph, [&](FaceHandle face) {
        const auto normal = kept ? faceNormals[face.idx()] : cornerNormal(graph, face);
        for (int k = 0; k < 3; ++k) {
            copyVector(out, normal);
            out += 12;
        }
    });
    return bytes;
}

template <typename Graph>
std::vector<std::uint8_t> colourBytes(const Graph& graph, std::uint32_t points)
{
    // Zero-filled: black where the graph has no colours.
    std::vector<std::uint8_t> bytes(std::size_t(points) / 3 * colourBytesPerFace);
    if (!graph.has_vertex_colors())
        return bytes;
    std::uint8_t* out = bytes.data();
    const auto* colours = graph.vertex_colors();
    forEachLiveFace(graph, [&](FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            const auto& colour = colours[vertex.idx()];
            out[0] = colourByte(static_cast<float>(colour[0]));
            out[1] = colourByte(static_cast<float>(colour[1]));
            out[2] = colourByte(static_cast<float>(colour[2]));
            out += 3;
        }
    });
    return bytes;
}

template <typename Graph>
std::vector<std::uint8_t> texcrdBytes(const Graph& graph, std::uint32_t points)
{
    if (!graph.has_vertex_texcoords2D())
        return {};
    std::vector<std::uint8_t> bytes(std::size_t(points) / 3 * texcrdBytesPerFace);
    std::uint8_t* out = bytes.data();
    const auto* texcrds = graph.texcoords2D();
    forEachLiveFace(graph, [&](FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            copyVector(out, texcrds[vertex.idx()]);
            out += 8;
        }
    });
    return bytes;
}

template <typename Graph>
MeshInfo graphInfo(const Graph& graph)
{
    return MeshInfo(true, true, graph.has_vertex_texcoords2D(), false);
}

// Graphs of at least this many faces are drawn indexed, and their arrays are built aside: a
// smaller graph's arrays take less than a frame where it is.
constexpr std::size_t kLargeGraphFaces = 20000;

template <typename Graph>
bool drawnIndexed(const Graph& graph)
{
    return graph.n_faces() >= kLargeGraphFaces;
}

// A large graph's upload: one point per vertex of the graph (its position, colour and texture
// coordinates, the same values the flat arrays give each corner), the corners of the live faces
// as indices in face order, and no normals: each face is shaded flat with the normal its corners
// span, which the passes take from the slope of the face's positions. A face's corners keep their
// order, so that a face's first index names the vertex the flat arrays put first.
template <typename Graph>
MeshArrays indexedGraphArrays(const Graph& graph)
{
    static_assert(sizeof(*graph.points()) == 12 && sizeof(*graph.texcoords2D()) == 8, "packed float vectors only");
    MeshArrays built;
    built.info = MeshInfo(true, false, graph.has_vertex_texcoords2D(), true);
    built.flatFaces = true;
    const std::size_t vertices = graph.n_vertices();
    built.pointCount = static_cast<std::uint32_t>(vertices);
    built.points.resize(vertices * 12);
    if (vertices != 0)
        std::memcpy(built.points.data(), graph.points(), vertices * 12);
    built.colours.assign(vertices * 3, 0);
    if (graph.has_vertex_colors()) {
        const auto* colours = graph.vertex_colors();
        for (std::size_t i = 0; i < vertices; ++i)
            for (int c = 0; c < 3; ++c)
                built.colours[i * 3 + std::size_t(c)] = colourByte(static_cast<float>(colours[i][c]));
    }
    if (graph.has_vertex_texcoords2D()) {
        built.texcrds.resize(vertices * 8);
        if (vertices != 0)
            std::memcpy(built.texcrds.data(), graph.texcoords2D(), vertices * 8);
    }
    built.indexCount = livePointCount(graph);
    built.indices.resize(std::size_t(built.indexCount) * 4);
    std::uint8_t* out = built.indices.data();
    forEachLiveFace(graph, [&](FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(graph, face)) {
            const auto index = static_cast<std::uint32_t>(vertex.idx());
            std::memcpy(out, &index, 4);
            out += 4;
        }
    });
    built.closedOutwards = closedOutwardShells(graph);
    return built;
}

template <typename Graph>
MeshArrays graphArrays(const Graph& graph)
{
    MeshArrays built;
    built.info = graphInfo(graph);
    built.pointCount = livePointCount(graph);
    built.points = pointBytes(graph, built.pointCount);
    built.normals = normalBytes(graph, built.pointCount);
    built.colours = colourBytes(graph, built.pointCount);
    built.texcrds = texcrdBytes(graph, built.pointCount);
    built.closedOutwards = closedOutwardShells(graph);
    return built;
}

} // namespace

template <typename T>
std::uint32_t GraphMesh<T>::pointCount() const
{
    return livePointCount(mStore->graph);
}

template <typename T>
bool GraphMesh<T>::isEmpty() const
{
    if (!mStore->graph.has_face_status())
        return mStore->graph.n_faces() == 0;
    for (std::size_t i = 0; i < mStore->graph.n_faces(); ++i) {
        const auto& status = mStore->graph.status(FaceHandle(static_cast<int>(i)));
        if (!status.deleted() && !status.hidden())
            return false;
    }
    return true;
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::vertexData() const
{
    return pointBytes(mStore->graph, pointCount());
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::normalData() const
{
    return normalBytes(mStore->graph, pointCount());
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::colourData() const
{
    return colourBytes(mStore->graph, pointCount());
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::texcrdData() const
{
    return texcrdBytes(mStore->graph, pointCount());
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::outlineEdgeData() const
{
    const bool indexed = drawnIndexed(mStore->graph);
    return outlineEdgeIndices(mStore->graph, indexed ? OutlineCorners::GraphVertices : OutlineCorners::FacePoints);
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::outlineEdgePoints() const
{
    const auto& graph = mStore->graph;
    if (!drawnIndexed(graph))
        return vertexData();
    std::vector<std::uint8_t> bytes(graph.n_vertices() * 12);
    if (!bytes.empty())
        std::memcpy(bytes.data(), graph.points(), bytes.size());
    return bytes;
}

template <typename T>
MeshArrays GraphMesh<T>::renderArrays() const
{
    return drawnIndexed(mStore->graph) ? indexedGraphArrays(mStore->graph) : graphArrays(mStore->graph);
}

template <typename T>
MeshInfo GraphMesh<T>::info() const
{
    return graphInfo(mStore->graph);
}

template <typename T>
std::function<MeshArrays()> GraphMesh<T>::arraysBuilder() const
{
    if (!drawnIndexed(mStore->graph))
        return {};
    // The share keeps the graph as it is now: a change meanwhile goes to a copy of the mesh's own.
    return [share = shareGraph()] {
        MeshArrays built = indexedGraphArrays(*share);
        built.outlineEdges = outlineEdgeIndices(*share, OutlineCorners::GraphVertices);
        return built;
    };
}

template <typename T>
AABBox3T<T> GraphMesh<T>::computeAABB() const
{
    return MeshGraphMeasurements<T>::boundingBox(mStore->graph);
}

template <typename T>
BSphere3T<T> GraphMesh<T>::computeBS() const
{
    return MeshGraphMeasurements<T>::boundingSphere(mStore->graph);
}

template <typename T>
void GraphMesh<T>::merge(const TriMesh& graph, const Transform<T>& transform)
{
    TriMesh& target = *writableGraph();
    std::vector<VertexHandle> newVertex(graph.n_vertices());
    for (std::size_t i = 0; i < graph.n_vertices(); ++i) {
        const VertexHandle vertex(static_cast<int>(i));
        if (isLive<T>(graph, vertex))
            newVertex[i] = target.add_vertex(transform.apply(graph.point(vertex)));
    }
    for (std::size_t i = 0; i < graph.n_faces(); ++i) {
        const FaceHandle face(static_cast<int>(i));
        if (!isLive<T>(graph, face))
            continue;
        std::array<VertexHandle, 3> corners;
        bool complete = true;
        const auto source = faceVertices(graph, face);
        for (int k = 0; k < 3; ++k) {
            corners[k] = newVertex[source[k].idx()];
            complete = complete && corners[k].is_valid();
        }
        if (complete)
            target.add_face(corners[0], corners[1], corners[2]);
    }
}

template <typename T>
void GraphMesh<T>::flipInverseZToY()
{
    TriMesh& target = *writableGraph();
    for (std::size_t i = 0; i < target.n_vertices(); ++i) {
        auto& point = target.point(VertexHandle(static_cast<int>(i)));
        point = {point.x, -point.z, point.y};
    }
    this->updateNormals();
    this->invalidateBounds();
    this->changed(this);
}

template <typename T>
bool GraphMesh<T>::load(TriMesh& graph, std::istream& stream, const std::string& extension)
{
    if (extension.empty())
        return false;
    OpenMesh::IO::Options options(OpenMesh::IO::Options::VertexNormal | OpenMesh::IO::Options::VertexColor
                                  | OpenMesh::IO::Options::VertexTexCoord);
    if (equali(extension, "stl") && getSTLEncoding(stream) == 1)
        options += OpenMesh::IO::Options::Binary;

    graph.request_vertex_colors();
    if (!graph.has_vertex_colors())
        log::error("Standard vertex property 'Colors' not available!");
    graph.request_face_normals();
    if (!graph.has_face_normals())
        log::error("Standard face property 'Normals' not available!");
    graph.request_vertex_normals();
    if (!graph.has_vertex_normals())
        log::error("Standard vertex property 'Normals' not available!");
    graph.request_vertex_texcoords2D();
    if (!graph.has_vertex_texcoords2D())
        log::error("Standard vertex property 'Texcoords2D' not available!");

    graph.clear();
    bool read = false;
    try {
        OpenMesh::IO::ImporterT<TriMesh> importer(graph);
        read = OpenMesh::IO::IOManager().read(stream, "." + extension, importer, options);
    } catch (const std::exception& error) {
        // A damaged file is a failed load, never an escaped exception; what was read goes.
        log::error("{}", error.what());
        graph.clear();
    }
    if (!read) {
        log::error("The graph cannot be loaded!");
        return false;
    }
    MeshOperations<T>::updateNormals(graph);
    return true;
}

template <typename T>
bool GraphMesh<T>::save(const TriMesh& graph, const std::string& path)
{
    return MeshGraphSave<T>::save(graph, path);
}

template <typename T>
bool GraphMesh<T>::save(const TriMesh& graph, std::ostream& stream, const std::string& extension)
{
    return MeshGraphSave<T>::save(graph, stream, extension);
}

template class GraphMesh<float>;

} // namespace tarn::_3d
