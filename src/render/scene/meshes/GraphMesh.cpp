#include "render/scene/meshes/GraphMesh.h"

#include <OpenMesh/Core/IO/IOManager.hh>
#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <cstring>
#include <exception>
#include <istream>

#include "core/StringUtils.h"
#include "core/log.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"
#include "mesh/io/MeshGraphSave.h"
#include "mesh/io/StlReader.h"
#include "mesh/io/ThreeMfModules.h"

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

template <typename T>
GraphMesh<T>::GraphMesh(const TriMesh& graph) : mGraph(graph)
{
}

template <typename T>
GraphMesh<T>::GraphMesh(TriMesh&& graph) : mGraph(std::move(graph))
{
}

template <typename T>
GraphMesh<T>::GraphMesh(const GraphMesh& other) : Mesh<T>(other), mGraph(other.mGraph)
{
}

template <typename T>
template <typename Visit>
void GraphMesh<T>::forEachLiveFace(Visit&& visit) const
{
    const std::size_t faceCount = mGraph.n_faces();
    const bool skipping = mGraph.has_face_status();
    std::size_t corner = 0;
    for (std::size_t i = 0; i < faceCount; ++i) {
        const FaceHandle face(static_cast<int>(i));
        if (skipping) {
            const auto& status = mGraph.status(face);
            if (status.deleted() || status.hidden())
                continue;
        }
        visit(corner, face);
        corner += 3;
    }
}

template <typename T>
std::uint32_t GraphMesh<T>::pointCount() const
{
    if (!mGraph.has_face_status())
        return static_cast<std::uint32_t>(3 * mGraph.n_faces());
    std::uint32_t points = 0;
    forEachLiveFace([&points](std::size_t, FaceHandle) { points += 3; });
    return points;
}

template <typename T>
bool GraphMesh<T>::isEmpty() const
{
    if (!mGraph.has_face_status())
        return mGraph.n_faces() == 0;
    for (std::size_t i = 0; i < mGraph.n_faces(); ++i) {
        const auto& status = mGraph.status(FaceHandle(static_cast<int>(i)));
        if (!status.deleted() && !status.hidden())
            return false;
    }
    return true;
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes(std::size_t(pointCount()) / 3 * positionBytesPerFace);
    std::uint8_t* out = bytes.data();
    forEachLiveFace([&](std::size_t, FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(mGraph, face)) {
            copyVector(out, mGraph.point(vertex));
            out += 12;
        }
    });
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::normalData() const
{
    if (!mGraph.has_vertex_normals())
        return {};
    std::vector<std::uint8_t> bytes(std::size_t(pointCount()) / 3 * normalBytesPerFace);
    std::uint8_t* out = bytes.data();
    forEachLiveFace([&](std::size_t, FaceHandle face) {
        const auto& normal = mGraph.normal(face);
        for (int k = 0; k < 3; ++k) {
            copyVector(out, normal);
            out += 12;
        }
    });
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::colourData() const
{
    // Zero-filled: black where the graph has no colours.
    std::vector<std::uint8_t> bytes(std::size_t(pointCount()) / 3 * colourBytesPerFace);
    if (!mGraph.has_vertex_colors())
        return bytes;
    std::uint8_t* out = bytes.data();
    forEachLiveFace([&](std::size_t, FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(mGraph, face)) {
            const auto& colour = mGraph.color(vertex);
            out[0] = colourByte(static_cast<float>(colour[0]));
            out[1] = colourByte(static_cast<float>(colour[1]));
            out[2] = colourByte(static_cast<float>(colour[2]));
            out += 3;
        }
    });
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> GraphMesh<T>::texcrdData() const
{
    if (!mGraph.has_vertex_texcoords2D())
        return {};
    std::vector<std::uint8_t> bytes(std::size_t(pointCount()) / 3 * texcrdBytesPerFace);
    std::uint8_t* out = bytes.data();
    forEachLiveFace([&](std::size_t, FaceHandle face) {
        for (const VertexHandle vertex : faceVertices(mGraph, face)) {
            copyVector(out, mGraph.texcoord2D(vertex));
            out += 8;
        }
    });
    return bytes;
}

template <typename T>
MeshInfo GraphMesh<T>::info() const
{
    return MeshInfo(true, mGraph.has_vertex_normals(), mGraph.has_vertex_texcoords2D(), false);
}

template <typename T>
AABBox3T<T> GraphMesh<T>::computeAABB() const
{
    return MeshGraphMeasurements<T>::boundingBox(mGraph);
}

template <typename T>
BSphere3T<T> GraphMesh<T>::computeBS() const
{
    return MeshGraphMeasurements<T>::boundingSphere(mGraph);
}

template <typename T>
void GraphMesh<T>::merge(const TriMesh& graph, const Transform<T>& transform)
{
    std::vector<VertexHandle> newVertex(graph.n_vertices());
    for (std::size_t i = 0; i < graph.n_vertices(); ++i) {
        const VertexHandle vertex(static_cast<int>(i));
        if (isLive<T>(graph, vertex))
            newVertex[i] = mGraph.add_vertex(transform.apply(graph.point(vertex)));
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
            mGraph.add_face(corners[0], corners[1], corners[2]);
    }
}

template <typename T>
void GraphMesh<T>::flipInverseZToY()
{
    for (std::size_t i = 0; i < mGraph.n_vertices(); ++i) {
        auto& point = mGraph.point(VertexHandle(static_cast<int>(i)));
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
