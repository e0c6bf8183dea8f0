/*
 * Keeps the state common to render meshes, the lazily cached bounds and the drawn range, and
 * checks packed arrays for consistency. A subclass supplies counts, bytes and bounds through
 * virtual methods; arrays() gathers the counts and bytes into one MeshArrays, whose isValid()
 * compares array sizes first and index values after. Signals go out once the new state is stored.
 * Moving vertices calls for invalidateBounds(), since nothing else here drops the cached box and
 * sphere.
 */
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
    // NaN compares unequal to every number, itself included, so this centre matches no real point;
    // the radius is tiny but still above zero.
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
    // The derived part is already gone here and virtual calls stop at Mesh, so a listener can use
    // the pointer to identify the mesh, not to ask for its geometry or a shared_ptr.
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
    // The first read writes the mutable cache although the method is const, so two threads must
    // not both come first. A later recomputation overwrites the object that earlier callers hold
    // by reference.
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
    // A full range adds nothing for its count, so only its start is tested: with 12 vertices,
    // start 10 and full gives 10 and passes, while start 10 and count 3 gives 13 and fails.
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
    // The cached bounds stay valid, as new normals move no vertex.
    MeshOperations<T>::updateNormals(graph);
    changed(this);
}

namespace {

// Whether every u32 of the bytes lies below the point count; the first that does not is logged.
bool indicesBelow(const std::vector<std::uint8_t>& bytes, std::uint32_t pointCount, const char* what,
                  const char* meshType)
{
    for (std::size_t offset = 0; offset + sizeof(std::uint32_t) <= bytes.size(); offset += sizeof(std::uint32_t)) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        if (value >= pointCount) {
            log::error("Mesh {} out of range, mesh type: {}", what, meshType);
            log::error("{} {} at position {} is not below the point count {}", what, value, offset / sizeof(value),
                       pointCount);
            return false;
        }
    }
    return true;
}

} // namespace

bool MeshArrays::isValid(const char* meshType) const
{
    const VertexDataSizes expected = VertexDataSizes::fromCounts(pointCount, indexCount, info);
    const std::size_t point = points.size();
    const std::size_t colour = colours.size();
    const std::size_t normal = normals.size();
    const std::size_t texcrd = texcrds.size();
    const std::size_t index = indices.size();

    // The match is exact, so an array whose info flag is off must be empty.
    if (point != expected.point || colour != expected.colour || normal != expected.normal
        || texcrd != expected.texcrd || index != expected.index) {
        log::error("Mesh data mismatch, mesh type: {}", meshType);
        log::error("Mesh info: colours: {}, normals: {}, texcrds: {}, index: {}", info.colors, info.normals,
                   info.texcrds, info.indexed);
        log::error("Counts: point: {}, index: {}", pointCount, indexCount);
        log::error("Geometry counts:");
        log::error("point: {}, expected: {}", point, expected.point);
        log::error("normal: {}, expected: {}", normal, expected.normal);
        log::error("colour: {}, expected: {}", colour, expected.colour);
        log::error("texcrd: {}, expected: {}", texcrd, expected.texcrd);
        log::error("index: {}, expected: {}", index, expected.index);
        return false;
    }

    // Indices reach the GPU as they are: one at or past the point count would read outside the
    // vertex buffers. The outline's edges likewise.
    return indicesBelow(indices, pointCount, "index", meshType) && outlineEdgesAreValid(meshType);
}

bool MeshArrays::outlineEdgesAreValid(const char* meshType) const
{
    // Whole lines of four indices, each below the point count.
    if (outlineEdges.size() % (4 * sizeof(std::uint32_t)) != 0) {
        log::error("Mesh outline edges of {} bytes are not whole lines, mesh type: {}", outlineEdges.size(), meshType);
        return false;
    }
    return indicesBelow(outlineEdges, pointCount, "outline edge index", meshType);
}

template <typename T>
MeshArrays Mesh<T>::arrays() const
{
    MeshArrays built;
    built.info = info();
    built.indexCount = indexCount();
    built.pointCount = pointCount();
    built.indices = indexData();
    built.points = vertexData();
    built.normals = normalData();
    built.colours = colourData();
    built.texcrds = texcrdData();
    return built;
}

template <typename T>
bool Mesh<T>::isValid() const
{
    // typeid of the dereferenced pointer names the dynamic class for the log. The check covers
    // arrays(), not a form that a subclass builds in renderArrays().
    return arrays().isValid(demangle(typeid(*this).name()).c_str());
}

template class Mesh<float>;

} // namespace tarn::_3d
