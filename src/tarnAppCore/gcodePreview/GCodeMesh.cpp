/*
 * Hands the renderer a tool path's vertex states as two packed byte streams and derives the
 * bounding box and sphere from the same states. Both streams come from one helper that cuts a
 * fixed byte window out of each vertex, so they hold equally many entries in the order of the
 * states. Without states the streams, the count and the box are all empty.
 */
#include "tarnAppCore/gcodePreview/GCodeMesh.h"

#include <cstring>

#include <glm/geometric.hpp>

#include "render/scene/VertexDescriptor.h"

namespace tarn::app {

namespace {

// With offset 12 and size 16, vertex 2 lands at output bytes 32 to 47. The windows are tied to the
// field order of the vertex struct, so a change of its layout has to be followed here.
std::vector<std::uint8_t> bytesOf(const std::shared_ptr<const slicer::VTStates>& states, std::size_t offset, std::size_t size)
{
    if (states == nullptr)
        return {};
    const auto& vertices = states->container().container();
    std::vector<std::uint8_t> out(vertices.size() * size);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(out.data() + i * size, reinterpret_cast<const std::uint8_t*>(&vertices[i]) + offset, size);
    return out;
}

} // namespace

template <typename T>
std::vector<std::uint8_t> GCodeMesh<T>::vertexData() const
{
    return bytesOf(mStates, 0, 12);
}

template <typename T>
std::vector<std::uint8_t> GCodeMesh<T>::texcrdData() const
{
    return bytesOf(mStates, 12, 16);
}

template <typename T>
std::uint32_t GCodeMesh<T>::pointCount() const
{
    return mStates != nullptr ? static_cast<std::uint32_t>(mStates->container().size()) : 0u;
}

template <typename T>
_3d::MeshInfo GCodeMesh<T>::info() const
{
    _3d::MeshInfo meshInfo(false, false, true, false);
    meshInfo.descriptor = std::make_unique<_3d::WideTexCoordVertexDescriptor>();
    return meshInfo;
}

template <typename T>
AABBox3T<T> GCodeMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    if (mStates == nullptr)
        return box;
    const auto& vertices = mStates->container().container();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // A vertex carries the radius of the segment ending at it, so a segment's start shows only
        // in the next vertex. With radii 0, 0, 0.2, 0 the vertices 1 and 2 extend the box, while 0
        // and 3 stay out.
        const bool ends = vertices[i].radiusValue > 0.0f;
        const bool starts = i + 1 < vertices.size() && vertices[i + 1].radiusValue > 0.0f;
        if (ends || starts)
            box.extend(glm::vec<3, T>(vertices[i].position));
    }
    return box;
}

template <typename T>
BSphere3T<T> GCodeMesh<T>::computeBS() const
{
    const AABBox3T<T> box = this->aabb();
    BSphere3T<T> sphere;
    if (box.isEmpty())
        return sphere;
    sphere.center = (box.min + box.max) / T(2);
    sphere.radius = glm::distance(sphere.center, box.max);
    return sphere;
}

template class GCodeMesh<float>;

} // namespace tarn::app
