/*
 * Builds the arrays and bounds of a viewport-filling strip and of a centred rectangle, filled or
 * as an outline. The two rectangle meshes share one set of four corners and the same bounds
 * helpers, and differ in how their indices join the corners. The numbers written here have to
 * match the constant point and index counts returned in the header.
 */
#include "render/scene/meshes/QuadMeshes.h"

#include <array>
#include <limits>

#include "render/scene/meshes/PrimitiveMeshSupport.h"

namespace tarn::_3d {

namespace {

// Corners 0 (-hw, -hh), 1 (hw, -hh), 2 (hw, hh), 3 (-hw, hh) in the z = 0 plane.
template <typename T>
std::vector<glm::vec<3, T>> quadCorners(T width, T height)
{
    // The corners go round the rectangle in order; the index lists and the texture coordinates
    // below depend on that order.
    const T hw = width / T(2);
    const T hh = height / T(2);
    return {{-hw, -hh, T(0)}, {hw, -hh, T(0)}, {hw, hh, T(0)}, {-hw, hh, T(0)}};
}

// N is given explicitly by the callers, as it cannot be deduced from a braced list. Too many
// values fail to compile, but missing ones would silently become index 0.
template <std::size_t N>
std::vector<std::uint8_t> indices(const std::array<unsigned int, N>& values)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(N * 4);
    for (const unsigned int value : values)
        writeBuffer(bytes, value);
    return bytes;
}

template <typename T>
AABBox3T<T> quadBox(T width, T height)
{
    AABBox3T<T> box;
    box.max = {width / T(2), height / T(2), T(0)};
    // Negating the maximum is enough because the rectangle is centred on the origin; it takes a
    // width and height of at least 0 to keep min below max.
    box.min = -box.max;
    return box;
}

template <typename T>
BSphere3T<T> quadSphere(T width, T height)
{
    BSphere3T<T> sphere;
    const T hw = width / T(2);
    const T hh = height / T(2);
    // Half the diagonal: a 6 x 8 rectangle has halves 3 and 4 and so radius 5.
    sphere.radius = std::sqrt(hw * hw + hh * hh);
    return sphere;
}

} // namespace

template <typename T>
std::vector<std::uint8_t> FullscreenQuadMesh<T>::vertexData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(48);
    // Strip order, left pair and then right pair: the first three points make one triangle, the
    // last three the other. In perimeter order the two would overlap and leave part of the
    // viewport bare.
    writeBuffer(bytes, glm::vec3(-1, 1, 0), glm::vec3(-1, -1, 0), glm::vec3(1, 1, 0), glm::vec3(1, -1, 0));
    return bytes;
}

template <typename T>
AABBox3T<T> FullscreenQuadMesh<T>::computeAABB() const
{
    return AABBox3T<T>();
}

template <typename T>
BSphere3T<T> FullscreenQuadMesh<T>::computeBS() const
{
    BSphere3T<T> sphere;
    // A NaN centre makes ordered comparisons with a distance to it false. The radius is the
    // smallest positive normal number, not a negative one, as min() means for floating-point
    // types.
    sphere.center = glm::vec<3, T>(std::numeric_limits<T>::quiet_NaN());
    sphere.radius = std::numeric_limits<T>::min();
    return sphere;
}

template <typename T>
std::vector<std::uint8_t> QuadMesh<T>::indexData() const
{
    // The two triangles share the diagonal from corner 0 to corner 2.
    return indices<6>({0, 2, 1, 0, 3, 2});
}

template <typename T>
std::vector<std::uint8_t> QuadMesh<T>::vertexData() const
{
    return primitive::positions(quadCorners(mWidth, mHeight));
}

template <typename T>
std::vector<std::uint8_t> QuadMesh<T>::normalData() const
{
    return primitive::repeated(glm::vec3(0, 0, 1), 4);
}

template <typename T>
std::vector<std::uint8_t> QuadMesh<T>::colourData() const
{
    return primitive::black(4);
}

template <typename T>
std::vector<std::uint8_t> QuadMesh<T>::texcrdData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(32);
    // One pair per corner in the order of quadCorners(): (0, 0) belongs to (-hw, -hh) and (1, 1)
    // to (hw, hh).
    writeBuffer(bytes, glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1));
    return bytes;
}

template <typename T>
AABBox3T<T> QuadMesh<T>::computeAABB() const
{
    return quadBox(mWidth, mHeight);
}

template <typename T>
BSphere3T<T> QuadMesh<T>::computeBS() const
{
    return quadSphere(mWidth, mHeight);
}

template <typename T>
std::vector<std::uint8_t> QuadLineMesh<T>::indexData() const
{
    // Pairs of a line list; the last one, 3 to 0, closes the outline.
    return indices<8>({0, 1, 1, 2, 2, 3, 3, 0});
}

template <typename T>
std::vector<std::uint8_t> QuadLineMesh<T>::vertexData() const
{
    return primitive::positions(quadCorners(mWidth, mHeight));
}

template <typename T>
AABBox3T<T> QuadLineMesh<T>::computeAABB() const
{
    return quadBox(mWidth, mHeight);
}

template <typename T>
BSphere3T<T> QuadLineMesh<T>::computeBS() const
{
    return quadSphere(mWidth, mHeight);
}

template class FullscreenQuadMesh<float>;
template class QuadMesh<float>;
template class QuadLineMesh<float>;

} // namespace tarn::_3d
