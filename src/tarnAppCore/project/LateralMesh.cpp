/*
 * Turns a list of boundary halfedges into the buffers of a wall mesh, computed afresh from the
 * attached graph on each call. The size, buffer and bounds methods first pass through
 * usableGraph(), so they agree on being empty when the graph or a halfedge does not fit. Positions
 * come from quad(), which gets its two displaced corners from moved(); colours and texture
 * coordinates are read from the graph in the same corner order. The halfedges, the two transforms
 * and the normal offset are public state that the owner sets, and the owner must also notify after
 * writing them directly.
 */
#include "tarnAppCore/project/LateralMesh.h"

#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d {

namespace {

// An infinity or NaN in one element is enough to reject the matrix.
bool finite(const glm::mat3& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

} // namespace

template <typename T>
const MeshGraph<T>* LateralMesh<T>::usableGraph() const
{
    // One halfedge index outside the graph rejects the whole list, not just its own quad, so point
    // count, index count and buffers stay consistent with each other. The test walks the whole
    // list on each call.
    const MeshGraph<T>* graph = this->graph();
    if (graph == nullptr)
        return nullptr;
    for (const HalfedgeHandle halfedge : mHalfedges)
        if (!halfedge.is_valid() || static_cast<std::size_t>(halfedge.idx()) >= graph->n_halfedges())
            return nullptr;
    return graph;
}

template <typename T>
typename LateralMesh<T>::Vec3 LateralMesh<T>::moved(const MeshGraph<T>& graph, VertexHandle vertex) const
{
    const Vec3 point = graph.point(vertex);
    Vec3 local = point;
    // A zero offset skips the trip into the world and back, so the point reaches the selection
    // transform without rounding from it.
    if (mNormalOffset != T(0)) {
        const glm::mat3& world = mWorldTransform.rotationAndScale();
        const T determinant = glm::determinant(world);
        // A world matrix that flattens space has no inverse; the offset is then left out and only
        // the selection transform moves the point.
        if (determinant != T(0) && std::isfinite(determinant)) {
            Vec3 vertexNormal;
            if (graph.has_vertex_normals())
                vertexNormal = graph.normal(vertex);
            else
                graph.calc_vertex_normal_correct(vertex, vertexNormal);
            // The inverse transpose keeps normals perpendicular to the surface under uneven
            // scaling. Its result is normalized again so that the offset is a world distance. With
            // a world scale of 2, an offset of 1, point (0,0,1) and normal (0,0,1), the world
            // point (0,0,2) is pushed to (0,0,3) and comes back as local (0,0,1.5).
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(world));
            // A determinant very near zero passes the test above, yet its inverse can overflow;
            // the zero normal then makes the push nothing instead of spreading NaN into the
            // vertex.
            const Vec3 normal = finite(normalMatrix) ? attached::safeNormalize(normalMatrix * vertexNormal) : Vec3(0);
            const Vec3 pushed = mWorldTransform.apply(point) + mNormalOffset * normal;
            local = mWorldTransform.toLocal(pushed);
        }
    }
    return mSelectionTransform.apply(local);
}

template <typename T>
std::array<typename LateralMesh<T>::Vec3, 4> LateralMesh<T>::quad(std::size_t i) const
{
    // Dereferences the graph and indexes the list unchecked: callers need a usable graph and an i
    // below the halfedge count.
    const MeshGraph<T>& graph = *this->graph();
    const HalfedgeHandle halfedge = mHalfedges[i];
    const VertexHandle from = graph.from_vertex_handle(halfedge);
    const VertexHandle to = graph.to_vertex_handle(halfedge);
    // The moved corners run back from B' to A', so the four points go round the quad's outline
    // instead of crossing it.
    return {Vec3(graph.point(from)), Vec3(graph.point(to)), moved(graph, to), moved(graph, from)};
}

template <typename T>
std::uint32_t LateralMesh<T>::pointCount() const
{
    // Quads share no points, even where neighbouring halfedges meet in a vertex: 3 halfedges give
    // 12 points and 18 indices.
    return usableGraph() != nullptr ? static_cast<std::uint32_t>(4 * mHalfedges.size()) : 0u;
}

template <typename T>
std::uint32_t LateralMesh<T>::indexCount() const
{
    return usableGraph() != nullptr ? static_cast<std::uint32_t>(6 * mHalfedges.size()) : 0u;
}

template <typename T>
MeshInfo LateralMesh<T>::info() const
{
    MeshInfo info = AttachedMesh<T>::info();
    // Set after the base has filled the rest, since the base result is assigned whole.
    info.indexed = true;
    return info;
}

template <typename T>
std::vector<std::uint8_t> LateralMesh<T>::indexData() const
{
    std::vector<std::uint8_t> bytes;
    if (usableGraph() == nullptr)
        return bytes;
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * mHalfedges.size());
    // The two triangles share the diagonal from corner 0 to corner 2. Quad 1 starts at point 4 and
    // yields 4, 5, 6 and 6, 7, 4.
    for (std::uint32_t i = 0; i < mHalfedges.size(); ++i)
        for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            indices.push_back(4 * i + corner);
    bytes.resize(indices.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), indices.data(), bytes.size());
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> LateralMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes;
    if (usableGraph() == nullptr)
        return bytes;
    bytes.reserve(mHalfedges.size() * 4 * 3 * sizeof(float));
    for (std::size_t i = 0; i < mHalfedges.size(); ++i)
        for (const Vec3& point : quad(i))
            attached::appendFloats(bytes, &point.x, 3);
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> LateralMesh<T>::normalData() const
{
    std::vector<std::uint8_t> bytes;
    const MeshGraph<T>* graph = usableGraph();
    // The graph's normals only decide whether there is a buffer at all; the values written come
    // from the quad's own shape.
    if (graph == nullptr || !graph->has_vertex_normals())
        return bytes;
    bytes.reserve(mHalfedges.size() * 4 * 3 * sizeof(float));
    for (std::size_t i = 0; i < mHalfedges.size(); ++i) {
        const std::array<Vec3, 4> points = quad(i);
        Vec3 sum(0);
        // A moved quad need not be flat, so the unit normals of its four corners are averaged. For
        // A (0,0,0), B (1,0,0), B' (1,0,1), A' (0,0,1) each corner gives (0,-1,0), the sum is
        // (0,-4,0) and the result (0,-1,0).
        for (int corner = 0; corner < 4; ++corner) {
            const Vec3& at = points[corner];
            const Vec3& next = points[(corner + 1) % 4];
            // Adding 3 modulo 4 steps one corner back without going negative: corner 0 gets corner
            // 3.
            const Vec3& previous = points[(corner + 3) % 4];
            sum += attached::safeNormalize(glm::cross(next - at, previous - at));
        }
        const Vec3 normal = attached::safeNormalize(sum);
        for (int corner = 0; corner < 4; ++corner)
            attached::appendFloats(bytes, &normal.x, 3);
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> LateralMesh<T>::colourData() const
{
    std::vector<std::uint8_t> bytes;
    const MeshGraph<T>* graph = usableGraph();
    if (graph == nullptr)
        return bytes;
    if (!graph->has_vertex_colors()) {
        // Without vertex colours the buffer is still full length, 12 zero bytes per quad, so it
        // matches the point count.
        bytes.assign(mHalfedges.size() * 4 * 3, 0);
        return bytes;
    }
    bytes.reserve(mHalfedges.size() * 4 * 3);
    for (const HalfedgeHandle halfedge : mHalfedges) {
        const VertexHandle from = graph->from_vertex_handle(halfedge);
        const VertexHandle to = graph->to_vertex_handle(halfedge);
        // Must follow the corner order of quad(): a moved corner takes the colour of the vertex it
        // came from.
        for (const VertexHandle vertex : {from, to, to, from}) {
            const auto colour = graph->color(vertex);
            for (int channel = 0; channel < 3; ++channel)
                bytes.push_back(attached::colourByte(colour[channel]));
        }
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> LateralMesh<T>::texcrdData() const
{
    std::vector<std::uint8_t> bytes;
    const MeshGraph<T>* graph = usableGraph();
    if (graph == nullptr || !graph->has_vertex_texcoords2D())
        return bytes;
    bytes.reserve(mHalfedges.size() * 4 * 2 * sizeof(float));
    for (const HalfedgeHandle halfedge : mHalfedges) {
        const VertexHandle from = graph->from_vertex_handle(halfedge);
        const VertexHandle to = graph->to_vertex_handle(halfedge);
        // Same corner order as the positions, so the texture coordinates do not change from the
        // edge to its moved copy.
        for (const VertexHandle vertex : {from, to, to, from}) {
            const glm::vec2 texcoord = graph->texcoord2D(vertex);
            attached::appendFloats(bytes, &texcoord.x, 2);
        }
    }
    return bytes;
}

template <typename T>
AABBox3T<T> LateralMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    if (const MeshGraph<T>* graph = usableGraph())
        for (const HalfedgeHandle halfedge : mHalfedges) {
            // Adds one vertex per halfedge; where the halfedges form closed loops, each end vertex
            // is the start of the next one.
            const Vec3 point = graph->point(graph->from_vertex_handle(halfedge));
            box.extend(point);
            box.extend(mSelectionTransform.apply(point));
        }
    return box;
}

template <typename T>
BSphere3T<T> LateralMesh<T>::computeBS() const
{
    BSphere3T<T> sphere;
    if (const MeshGraph<T>* graph = usableGraph())
        for (const HalfedgeHandle halfedge : mHalfedges) {
            const Vec3 point = graph->point(graph->from_vertex_handle(halfedge));
            attached::growSphere(sphere, point);
            attached::growSphere(sphere, mSelectionTransform.apply(point));
        }
    return sphere;
}

template <typename T>
void LateralMesh<T>::resetSelectionTransform()
{
    mSelectionTransform.setRotationAndScale(glm::mat<3, 3, T>(T(1)));
    mSelectionTransform.setTranslation(Vec3(T(0)));
}

template <typename T>
void LateralMesh<T>::setGraphMesh(GraphMesh<T>* graphMesh)
{
    // The reset comes before the comparison, so passing the graph mesh already attached still
    // drops the halfedges. They are indices into one graph and mean nothing in another.
    mHalfedges.clear();
    resetSelectionTransform();
    if (graphMesh == this->graphMesh())
        return;
    this->attach(graphMesh);
    this->parentMeshChanged();
}

template <typename T>
void LateralMesh<T>::clear()
{
    mHalfedges.clear();
    resetSelectionTransform();
    this->notifyChanged();
}

// The member templates are defined in this source file, so users of the header link against this
// instantiation; another scalar type needs its own line here.
template class LateralMesh<float>;

} // namespace tarn::_3d
