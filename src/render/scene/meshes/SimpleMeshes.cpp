/*
 * Supplies the arrays and bounds of a single triangle, a line list and a mesh without data. The
 * triangle and the lines read their public points anew on every call, so arrays fetched earlier do
 * not follow a later change of the points.
 */
#include "render/scene/meshes/SimpleMeshes.h"

#include "render/scene/meshes/PrimitiveMeshSupport.h"

namespace tarn::_3d {

template <typename T>
std::vector<std::uint8_t> TriangleMesh<T>::vertexData() const
{
    // Copied into a vector because positions() takes no std::array.
    return primitive::positions(std::vector<glm::vec<3, T>>(mPoints.begin(), mPoints.end()));
}

template <typename T>
std::vector<std::uint8_t> TriangleMesh<T>::normalData() const
{
    // Constant, not computed from mPoints: points outside a z plane still get this normal.
    return primitive::repeated(glm::vec3(0, 0, 1), 3);
}

template <typename T>
std::vector<std::uint8_t> TriangleMesh<T>::colourData() const
{
    return primitive::black(3);
}

template <typename T>
std::vector<std::uint8_t> TriangleMesh<T>::texcrdData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(24);
    writeBuffer(bytes, glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1));
    return bytes;
}

template <typename T>
AABBox3T<T> TriangleMesh<T>::computeAABB() const
{
    return primitive::boxOf(std::vector<glm::vec<3, T>>(mPoints.begin(), mPoints.end()));
}

template <typename T>
BSphere3T<T> TriangleMesh<T>::computeBS() const
{
    // The sphere encloses the box rather than fitting the points: a box from (0, 0, 0) to (2, 4,
    // 4) gives centre (1, 2, 2) and radius 3.
    return primitive::sphereAroundBox(computeAABB());
}

template <typename T>
std::vector<std::uint8_t> LineMesh<T>::vertexData() const
{
    // Writes the points as they stand; an odd last point is written too, though it has no partner.
    return primitive::positions(mPoints);
}

template <typename T>
std::vector<std::uint8_t> LineMesh<T>::colourData() const
{
    return primitive::black(mPoints.size());
}

template <typename T>
AABBox3T<T> LineMesh<T>::computeAABB() const
{
    return primitive::boxOf(mPoints);
}

template <typename T>
BSphere3T<T> LineMesh<T>::computeBS() const
{
    return primitive::sphereAroundBox(computeAABB());
}

template <typename T>
AABBox3T<T> EmptyMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    // Set explicitly because a default-constructed box is the empty one, whereas this box holds
    // exactly the origin.
    box.min = glm::vec<3, T>(T(0));
    box.max = glm::vec<3, T>(T(0));
    return box;
}

template <typename T>
BSphere3T<T> EmptyMesh<T>::computeBS() const
{
    return BSphere3T<T>();
}

template class TriangleMesh<float>;
template class LineMesh<float>;
template class EmptyMesh<float>;

} // namespace tarn::_3d
