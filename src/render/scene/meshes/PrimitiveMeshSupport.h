#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "mesh/AABBox3.h"
#include "mesh/BSphere3.h"
#include "render/scene/WriteBuffer.h"

// Helpers of the generated render meshes: arrays reserved at their final size and filled with
// writeBuffer.
namespace tarn::_3d::primitive {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
Bytes positions(const std::vector<glm::vec<3, T>>& points)
{
    Bytes bytes;
    bytes.reserve(points.size() * 12);
    for (const auto& point : points)
        writeBuffer(bytes, glm::vec3(point));
    return bytes;
}

// count copies of one value.
template <typename Value>
Bytes repeated(const Value& value, std::size_t count)
{
    Bytes bytes;
    bytes.reserve(count * sizeof(Value));
    for (std::size_t i = 0; i < count; ++i)
        writeBuffer(bytes, value);
    return bytes;
}

// Three zero bytes per point.
inline Bytes black(std::size_t count)
{
    return Bytes(count * 3, 0);
}

// Texture coordinates (0, 0) for every point.
inline Bytes zeroTexcrds(std::size_t count)
{
    return Bytes(count * 8, 0);
}

// The box of the points; the empty box without points.
template <typename T>
AABBox3T<T> boxOf(const std::vector<glm::vec<3, T>>& points)
{
    AABBox3T<T> box;
    for (const auto& point : points)
        box.extend(point);
    return box;
}

// Centred on the box, reaching its maximum corner.
template <typename T>
BSphere3T<T> sphereAroundBox(const AABBox3T<T>& box)
{
    BSphere3T<T> sphere;
    sphere.center = (box.min + box.max) * T(0.5);
    const glm::vec<3, T> toCorner = box.max - sphere.center;
    sphere.radius = std::sqrt(toCorner.x * toCorner.x + toCorner.y * toCorner.y + toCorner.z * toCorner.z);
    return sphere;
}

// The largest subdivision or segment count of the generated surfaces: 6 n^2 points of 12 bytes
// stay within the 32-bit counts and sizes of the render mesh interface.
inline constexpr int maxSubdivisions = 4096;

} // namespace tarn::_3d::primitive
