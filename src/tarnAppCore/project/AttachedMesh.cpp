/*
 * Reads go through graphMesh(), which gives null once a watched graph mesh is destroyed, so graph,
 * writableGraph, shareGraph and info turn empty together. Changes run the other way: setGraphMesh
 * stores the attachment and calls the virtual parentMeshChanged, which ends in notifyChanged. The
 * free functions in attached do the vector, bounds and byte work for building buffers.
 */
#include "tarnAppCore/project/AttachedMesh.h"

#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "render/scene/meshes/GraphMesh.h"

namespace tarn::_3d {

template <typename T>
MeshInfo AttachedMesh<T>::info() const
{
    const TriMesh* mesh = graph();
    if (mesh == nullptr)
        return MeshInfo();
    return MeshInfo(true, mesh->has_vertex_normals(), mesh->has_vertex_texcoords2D(), false);
}

template <typename T>
GraphMesh<T>* AttachedMesh<T>::graphMesh() const
{
    // An expired mWatched alone is ambiguous, as it is also expired for a mesh that no shared
    // pointer ever owned. Such a mesh stays readable through the raw pointer, and must then
    // outlive the attachment.
    if (mWatching && mWatched.expired())
        return nullptr;
    return mGraphMesh;
}

template <typename T>
typename AttachedMesh<T>::TriMesh* AttachedMesh<T>::writableGraph()
{
    GraphMesh<T>* attached = graphMesh();
    return attached != nullptr ? attached->writableGraph() : nullptr;
}

template <typename T>
std::shared_ptr<const typename AttachedMesh<T>::TriMesh> AttachedMesh<T>::shareGraph() const
{
    const GraphMesh<T>* attached = graphMesh();
    return attached != nullptr ? attached->shareGraph() : nullptr;
}

template <typename T>
const typename AttachedMesh<T>::TriMesh* AttachedMesh<T>::graph() const
{
    const GraphMesh<T>* attached = graphMesh();
    return attached != nullptr ? attached->graph() : nullptr;
}

template <typename T>
void AttachedMesh<T>::attach(GraphMesh<T>* graphMesh)
{
    mGraphMesh = graphMesh;
    mWatched.reset();
    mWatching = false;
    if (graphMesh != nullptr) {
        mWatched = graphMesh->weak_from_this();
        mWatching = !mWatched.expired();
    }
}

template <typename T>
void AttachedMesh<T>::setGraphMesh(GraphMesh<T>* graphMesh)
{
    // Compares the resolved pointer, so a new mesh at the address of a destroyed one still counts
    // as a change.
    if (graphMesh == this->graphMesh())
        return;
    attach(graphMesh);
    parentMeshChanged();
}

template <typename T>
void AttachedMesh<T>::clear()
{
    notifyChanged();
}

template <typename T>
void AttachedMesh<T>::parentMeshChanged()
{
    notifyChanged();
}

template <typename T>
void AttachedMesh<T>::notifyChanged()
{
    // The bounds go first, so a listener that asks for them during changed does not get the old
    // ones.
    this->invalidateBounds();
    this->changed(this);
}

template class AttachedMesh<float>;

namespace attached {

glm::vec3 safeNormalize(const glm::vec3& v)
{
    const float length = glm::length(v);
    // The negated test also catches NaN, which fails every comparison.
    if (!(length > 0.0f) || !std::isfinite(length))
        return glm::vec3(0.0f);
    const glm::vec3 unit = v / length;
    return std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z) ? unit : glm::vec3(0.0f);
}

void growSphere(BSphere3T<float>& sphere, const glm::vec3& p)
{
    const float d = glm::length(p - sphere.center);
    if (!(d > sphere.radius))
        return;
    // Centre 0, radius 1 and p = (3,0,0) give far = (-1,0,0), centre (1,0,0) and radius 2. The
    // early return keeps d above the radius, so with a radius of 0 or more the division is never
    // by zero.
    const glm::vec3 far = sphere.center - sphere.radius * (p - sphere.center) / d;
    sphere.center = (far + p) * 0.5f;
    sphere.radius = glm::length(p - far) * 0.5f;
}

std::uint8_t colourByte(float channel)
{
    if (!(channel > 0.0f))
        return 0;
    if (channel >= 255.0f)
        return 255;
    // Adding 0.5 before truncating rounds to nearest: 127.5 becomes 128. The returns above keep
    // the cast within the byte's range.
    return static_cast<std::uint8_t>(channel + 0.5f);
}

void appendFloats(std::vector<std::uint8_t>& bytes, const float* values, std::size_t count)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + count * sizeof(float));
    std::memcpy(bytes.data() + at, values, count * sizeof(float));
}

} // namespace attached

} // namespace tarn::_3d
