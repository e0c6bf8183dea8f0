#include "render/scene/meshes/Mesh.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "reflection/TypeName.h"

namespace tarn::_3d {

template <typename T>
BSphere3T<T> Mesh<T>::emptySphere()
{
    BSphere3T<T> sphere;
    sphere.center = glm::vec<3, T>(std::numeric_limits<T>::quiet_NaN());
    sphere.radius = std::numeric_limits<T>::min();
    return sphere;
}

template <typename T>
Mesh<T>::Mesh() : mBS(emptySphere())
{
}

template <typename T>
Mesh<T>::Mesh(const Mesh& other)
    : Node(other), std::enable_shared_from_this<Mesh<T>>(), mBS(emptySphere())
{
}

template <typename T>
Mesh<T>::~Mesh()
{
    deleted(this);
}

template <typename T>
std::uint32_t Mesh<T>::vertexCount() const
{
    const std::uint32_t indices = indexCount();
    return indices != 0 ? indices : pointCount();
}

template <typename T>
const AABBox3T<T>& Mesh<T>::aabb() const
{
    if (!mAABBValid) {
        mAABB = computeAABB();
        mAABBValid = true;
    }
    return mAABB;
}

template <typename T>
const BSphere3T<T>& Mesh<T>::bs() const
{
    if (!mBSValid) {
        mBS = computeBS();
        mBSValid = true;
    }
    return mBS;
}

template <typename T>
void Mesh<T>::invalidateBounds()
{
    mAABBValid = false;
    mBSValid = false;
}

template <typename T>
void Mesh<T>::setRange(const MeshRange& range)
{
    if (range == mRange)
        return;
    // Summed in 64 bits: a start near the top of the range must not wrap past the check.
    const std::uint64_t end = std::uint64_t(range.start) + (range.isFull() ? 0 : range.count);
    TARN_ASSERT_TEXT(end <= vertexCount(),
                     "(range.start + (range.isFull() ? 0 : range.count)) <= this->vertexCount()", "");
    mRange = range;
    rangeChanged(this);
}

template <typename T>
void Mesh<T>::updateNormals()
{
    TriMesh* graph = writableGraph();
    if (graph == nullptr)
        return;
    MeshOperations<T>::updateNormals(graph);
    changed(this);
}

template <typename T>
bool Mesh<T>::isValid() const
{
    const MeshInfo meshInfo = info();
    const std::uint32_t indices = indexCount();
    const std::uint32_t points = pointCount();
    const VertexDataSizes expected = VertexDataSizes::fromCounts(points, indices, meshInfo);
    const std::size_t point = vertexData().size();
    const std::size_t colour = colourData().size();
    const std::size_t normal = normalData().size();
    const std::size_t texcrd = texcrdData().size();
    const std::vector<std::uint8_t> indexBytes = indexData();
    const std::size_t index = indexBytes.size();

    if (point != expected.point || colour != expected.colour || normal != expected.normal
        || texcrd != expected.texcrd || index != expected.index) {
        log::error("Mesh data mismatch, mesh type: {}", demangle(typeid(*this).name()));
        log::error("Mesh info: colours: {}, normals: {}, texcrds: {}, index: {}", meshInfo.colors, meshInfo.normals,
                   meshInfo.texcrds, meshInfo.indexed);
        log::error("Counts: point: {}, index: {}", points, indices);
        log::error("Geometry counts:");
        log::error("point: {}, expected: {}", point, expected.point);
        log::error("normal: {}, expected: {}", normal, expected.normal);
        log::error("colour: {}, expected: {}", colour, expected.colour);
        log::error("texcrd: {}, expected: {}", texcrd, expected.texcrd);
        log::error("index: {}, expected: {}", index, expected.index);
        return false;
    }

    // Indices reach the GPU as they are: one at or past the point count would read outside the
    // vertex buffers.
    for (std::size_t offset = 0; offset + sizeof(std::uint32_t) <= index; offset += sizeof(std::uint32_t)) {
        std::uint32_t value = 0;
        std::memcpy(&value, indexBytes.data() + offset, sizeof(value));
        if (value >= points) {
            log::error("Mesh index out of range, mesh type: {}", demangle(typeid(*this).name()));
            log::error("index {} at position {} is not below the point count {}", value, offset / sizeof(value),
                       points);
            return false;
        }
    }
    return true;
}

template class Mesh<float>;

} // namespace tarn::_3d
