/*
 * Builds the buffers and bounds of a line list from a path of halfedge handles. Each read first
 * passes through usableGraph, so a path that no longer fits the graph empties all results alike.
 * The buffers share one order, from-vertex then to-vertex for each halfedge in path order, and
 * entry k in each of them describes the same point; a change to that order has to be made in all
 * of them.
 */
#include "tarnAppCore/project/ContourMesh.h"

#include <glm/geometric.hpp>

#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d {

template <typename T>
const typename AttachedMesh<T>::TriMesh* ContourMesh<T>::usableGraph() const
{
    const auto* mesh = this->graph();
    if (mesh == nullptr)
        return nullptr;
    // One bad handle rejects the whole path, since a partial result would no longer match the
    // point count. An empty path passes and returns the graph.
    const std::size_t count = mesh->n_halfedges();
    for (const HalfedgeHandle halfedge : mPath)
        if (!halfedge.is_valid() || static_cast<std::size_t>(halfedge.idx()) >= count)
            return nullptr;
    return mesh;
}

template <typename T>
std::uint32_t ContourMesh<T>::pointCount() const
{
    // Vertices shared by neighbouring halfedges are repeated: a loop of 5 halfedges gives 10
    // points.
    return usableGraph() != nullptr ? static_cast<std::uint32_t>(2 * mPath.size()) : 0u;
}

template <typename T>
std::vector<std::uint8_t> ContourMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes;
    const auto* mesh = usableGraph();
    if (mesh == nullptr)
        return bytes;
    // Two points of three floats make 24 bytes per halfedge with 4-byte floats, so 4 halfedges
    // take 96.
    bytes.reserve(mPath.size() * 2 * 3 * sizeof(float));
    for (const HalfedgeHandle halfedge : mPath) {
        const glm::vec3 from = mesh->point(mesh->from_vertex_handle(halfedge));
        const glm::vec3 to = mesh->point(mesh->to_vertex_handle(halfedge));
        attached::appendFloats(bytes, &from.x, 3);
        attached::appendFloats(bytes, &to.x, 3);
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> ContourMesh<T>::normalData() const
{
    std::vector<std::uint8_t> bytes;
    const auto* mesh = usableGraph();
    if (mesh == nullptr || !mesh->has_vertex_normals() || mPath.empty())
        return bytes;
    const std::vector<HalfedgeHandle> halfedges(mPath.begin(), mPath.end());
    const std::size_t n = halfedges.size();
    // Both directions are made unit length first, so a long edge does not pull the result towards
    // itself. With the vertex at the origin and neighbours at (1,0,0) and (0,1,0), the sum (1,1,0)
    // gives about (0.71,0.71,0).
    auto bisector = [&](VertexHandle vertex, VertexHandle previous, VertexHandle next) {
        const glm::vec3 at = mesh->point(vertex);
        const glm::vec3 sum = attached::safeNormalize(glm::vec3(mesh->point(previous)) - at)
            + attached::safeNormalize(glm::vec3(mesh->point(next)) - at);
        glm::vec3 normal = attached::safeNormalize(sum);
        // The exact comparison works because safeNormalize returns a literal zero vector when
        // there is no direction. If the vertex normal has none either, the result stays zero.
        if (normal == glm::vec3(0.0f))
            normal = attached::safeNormalize(mesh->normal(vertex));
        return normal;
    };
    bytes.reserve(n * 2 * 3 * sizeof(float));
    for (std::size_t i = 0; i < n; ++i) {
        const HalfedgeHandle halfedge = halfedges[i];
        // The path is treated as closed, so its ends are neighbours. Adding n first keeps the
        // unsigned subtraction from wrapping: with n = 4, i = 0 gives 3, and i = 3 gives 0 for the
        // one after.
        const HalfedgeHandle before = halfedges[(i + n - 1) % n];
        const HalfedgeHandle after = halfedges[(i + 1) % n];
        const glm::vec3 atFrom = bisector(mesh->from_vertex_handle(halfedge), mesh->from_vertex_handle(before),
                                          mesh->to_vertex_handle(halfedge));
        const glm::vec3 atTo = bisector(mesh->to_vertex_handle(halfedge), mesh->from_vertex_handle(halfedge),
                                        mesh->to_vertex_handle(after));
        attached::appendFloats(bytes, &atFrom.x, 3);
        attached::appendFloats(bytes, &atTo.x, 3);
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> ContourMesh<T>::colourData() const
{
    std::vector<std::uint8_t> bytes;
    const auto* mesh = usableGraph();
    if (mesh == nullptr)
        return bytes;
    if (!mesh->has_vertex_colors()) {
        // Filled with zeros, not left empty, so the buffer still holds three bytes for each point.
        bytes.assign(mPath.size() * 2 * 3, 0);
        return bytes;
    }
    bytes.reserve(mPath.size() * 2 * 3);
    for (const HalfedgeHandle halfedge : mPath) {
        for (const VertexHandle vertex : {mesh->from_vertex_handle(halfedge), mesh->to_vertex_handle(halfedge)}) {
            const auto colour = mesh->color(vertex);
            bytes.push_back(attached::colourByte(colour[0]));
            bytes.push_back(attached::colourByte(colour[1]));
            bytes.push_back(attached::colourByte(colour[2]));
        }
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> ContourMesh<T>::texcrdData() const
{
    std::vector<std::uint8_t> bytes;
    const auto* mesh = usableGraph();
    if (mesh == nullptr || !mesh->has_vertex_texcoords2D())
        return bytes;
    // Two points of two floats for each halfedge.
    bytes.reserve(mPath.size() * 2 * 2 * sizeof(float));
    for (const HalfedgeHandle halfedge : mPath) {
        for (const VertexHandle vertex : {mesh->from_vertex_handle(halfedge), mesh->to_vertex_handle(halfedge)}) {
            const glm::vec2 texcoord = mesh->texcoord2D(vertex);
            attached::appendFloats(bytes, &texcoord.x, 2);
        }
    }
    return bytes;
}

template <typename T>
AABBox3T<T> ContourMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    // From-vertices are enough in a closed loop, where each to-vertex is the from-vertex of the
    // next halfedge.
    if (const auto* mesh = usableGraph())
        for (const HalfedgeHandle halfedge : mPath)
            box.extend(mesh->point(mesh->from_vertex_handle(halfedge)));
    return box;
}

template <typename T>
BSphere3T<T> ContourMesh<T>::computeBS() const
{
    // The result depends on path order and need not be the smallest sphere. As the start is the
    // origin with radius 0, a single point at (4,0,0) gives centre (2,0,0) and radius 2.
    BSphere3T<T> sphere;
    if (const auto* mesh = usableGraph())
        for (const HalfedgeHandle halfedge : mPath)
            attached::growSphere(sphere, mesh->point(mesh->from_vertex_handle(halfedge)));
    return sphere;
}

template <typename T>
void ContourMesh<T>::setGraphMesh(GraphMesh<T>* graphMesh)
{
    GraphMesh<T>* current = this->graphMesh();
    // A first attachment, from none to a graph mesh, keeps the path, so edges set before attaching
    // survive it.
    if (graphMesh == nullptr || current != nullptr)
        // The path names halfedges of the graph for reading; it is drawn from the graph mesh's
        // current graph, and a fill writes through the writable graph.
        mPath = MeshEdgePath<T>(graphMesh != nullptr ? const_cast<MeshGraph<T>*>(graphMesh->graph()) : nullptr);
    if (graphMesh == current)
        return;
    this->attach(graphMesh);
    this->parentMeshChanged();
}

template <typename T>
void ContourMesh<T>::clear()
{
    mPath.clear();
    this->notifyChanged();
}

template <typename T>
void ContourMesh<T>::setContourEdges(const MeshEdgePath<T>& path)
{
    // The handles are not checked here; usableGraph does that at each read.
    mPath = path;
    this->notifyChanged();
}

template class ContourMesh<float>;

} // namespace tarn::_3d
