/*
 * Generates the triangle list of a square on the CPU, without indices: two axes span it, and an
 * offset shifts it along their normal. Point, normal and colour arrays agree in length because
 * they all take their size from the clamped subdivision count.
 */
#include "render/scene/meshes/PlaneMesh.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "render/scene/meshes/PrimitiveMeshSupport.h"

namespace tarn::_3d {

template <typename T>
PlaneMesh<T>::PlaneMesh(const Vec3& axisU, const Vec3& axisV, T offset, T size, int subdivisions)
    : mAxisU(axisU), mAxisV(axisV), mOffset(offset), mSize(size), mSubdivisions(subdivisions)
{
    // The member is public and may be changed later, so subdivisions() clamps again on every read;
    // this only makes the stored value match.
    mSubdivisions = this->subdivisions();
}

template <typename T>
int PlaneMesh<T>::subdivisions() const
{
    return std::clamp(mSubdivisions, 1, primitive::maxSubdivisions);
}

template <typename T>
typename PlaneMesh<T>::Vec3 PlaneMesh<T>::normal() const
{
    // The axes must be neither zero nor parallel: their cross product would be zero and
    // normalising it gives NaN, which vertexData() would carry into the points.
    return glm::normalize(glm::cross(mAxisU, mAxisV));
}

template <typename T>
std::uint32_t PlaneMesh<T>::pointCount() const
{
    const auto n = static_cast<std::uint32_t>(subdivisions());
    return 6 * n * n;
}

template <typename T>
std::vector<std::uint8_t> PlaneMesh<T>::vertexData() const
{
    const int n = subdivisions();
    const Vec3 offset = normal() * mOffset;
    const T half = mSize / T(2);
    const auto at = [&](T s, T t) {
        // The parameters run from 0 to 1 against the axes: with size 2 and offset 0, (0, 0) gives
        // U + V and (1, 1) gives -U - V.
        return (mAxisU * (T(1) - T(2) * s) + mAxisV * (T(1) - T(2) * t)) * half + offset;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(pointCount()) * 12);
    for (int i = 0; i < n; ++i) {
        const T s0 = T(i) / T(n);
        // The same expression as s0 of the next cell, so neighbouring cells share bit-identical
        // edges and leave no cracks.
        const T s1 = T(i + 1) / T(n);
        for (int j = 0; j < n; ++j) {
            const T t0 = T(j) / T(n);
            const T t1 = T(j + 1) / T(n);
            // Both triangles run counterclockwise seen from the side normal() points to; swapping
            // two corners would turn them against normalData().
            writeBuffer(bytes, glm::vec3(at(s0, t0)), glm::vec3(at(s1, t0)), glm::vec3(at(s0, t1)));
            writeBuffer(bytes, glm::vec3(at(s0, t1)), glm::vec3(at(s1, t0)), glm::vec3(at(s1, t1)));
        }
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> PlaneMesh<T>::normalData() const
{
    return primitive::repeated(glm::vec3(normal()), pointCount());
}

template <typename T>
std::vector<std::uint8_t> PlaneMesh<T>::colourData() const
{
    return primitive::black(pointCount());
}

template <typename T>
AABBox3T<T> PlaneMesh<T>::computeAABB() const
{
    AABBox3T<T> box;
    box.min = Vec3(-std::numeric_limits<T>::infinity());
    box.max = Vec3(std::numeric_limits<T>::infinity());
    return box;
}

template <typename T>
BSphere3T<T> PlaneMesh<T>::computeBS() const
{
    BSphere3T<T> sphere;
    sphere.center = Vec3(T(0));
    sphere.radius = std::numeric_limits<T>::infinity();
    return sphere;
}

template class PlaneMesh<float>;

} // namespace tarn::_3d
