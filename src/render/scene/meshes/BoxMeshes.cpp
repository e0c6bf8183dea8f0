/*
 * Builds the vertex bytes and bounds of a solid box, its wire edges and a line lattice. The solid
 * and the wire box scale tables of corner signs by half the sizes they find at the time of the
 * call; the lattice works from the corners of its stored box instead. Positions, normals, colours
 * and texture coordinates are separate arrays matched by point index, so their counts (36, 24 and
 * 54) have to agree with pointCount() in the header.
 */
#include "render/scene/meshes/BoxMeshes.h"

#include <array>

#include "render/scene/meshes/PrimitiveMeshSupport.h"

namespace tarn::_3d {

namespace {

using Signs = std::array<signed char, 3>;

// One side of the box as two triangles, with -1 or 1 choosing the end of an axis. Winding and
// normal have to agree: in the first outward face the edges from the first corner, (2, -2, 0) and
// (0, -2, 0), have the cross product (0, 0, -4), which points along the normal (0, 0, -1).
struct BoxFace {
    std::array<Signs, 6> corners;
    glm::vec3 normal;
};

// Back, left, right, front, top, bottom; wound with the normals outwards.
constexpr std::array<BoxFace, 6> outwardFaces{{
    {{{{-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}}, {0, 0, -1}},
    {{{{-1, -1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}}}, {-1, 0, 0}},
    {{{{1, -1, -1}, {1, 1, 1}, {1, -1, 1}, {1, 1, 1}, {1, -1, -1}, {1, 1, -1}}}, {1, 0, 0}},
    {{{{-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}}, {0, 0, 1}},
    {{{{-1, 1, -1}, {1, 1, 1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, -1}, {-1, 1, 1}}}, {0, 1, 0}},
    {{{{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, {0, -1, 0}},
}};

// The same faces wound the other way round, with the normals inwards.
constexpr std::array<BoxFace, 6> inwardFaces{{
    {{{{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}}, {0, 0, 1}},
    {{{{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}}, {1, 0, 0}},
    {{{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}}}, {-1, 0, 0}},
    {{{{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}}, {0, 0, -1}},
    {{{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}}}, {0, -1, 0}},
    {{{{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}}, {0, 1, 0}},
}};

// The twelve edges: the top square, the bottom square, the uprights.
constexpr std::array<Signs, 24> edgeCorners{{
    {-1, 1, -1}, {1, 1, -1},   {1, 1, -1},  {1, 1, 1},   {1, 1, 1},    {-1, 1, 1},
    {-1, 1, 1},  {-1, 1, -1},  {-1, -1, -1}, {-1, -1, 1}, {-1, -1, 1},  {1, -1, 1},
    {1, -1, 1},  {1, -1, -1},  {1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
    {1, -1, -1}, {1, 1, -1},   {-1, -1, 1}, {-1, 1, 1},  {1, -1, 1},   {1, 1, 1},
}};

// Multiplies in T and converts to float last: signs (-1, 1, -1) with half sizes (1, 2, 3) give
// (-1, 2, -3).
template <typename T>
glm::vec3 corner(const Signs& signs, const glm::vec<3, T>& half)
{
    return glm::vec3(T(signs[0]) * half.x, T(signs[1]) * half.y, T(signs[2]) * half.z);
}

// Expects half sizes of zero or more, since a negative one would put min above max.
template <typename T>
AABBox3T<T> centredBox(const glm::vec<3, T>& half)
{
    AABBox3T<T> box;
    box.min = -half;
    box.max = half;
    return box;
}

// The radius reaches the corners of the box: half sizes (1, 2, 2) give 3. The centre keeps the
// default of BSphere3T.
template <typename T>
BSphere3T<T> centredSphere(const glm::vec<3, T>& half)
{
    BSphere3T<T> sphere;
    sphere.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    return sphere;
}

} // namespace

template <typename T>
std::vector<std::uint8_t> BoxMesh<T>::vertexData() const
{
    const glm::vec<3, T> half(mWidth / T(2), mHeight / T(2), mDepth / T(2));
    std::vector<std::uint8_t> bytes;
    // Room for 36 points of three 4-byte floats, 432 bytes.
    bytes.reserve(36 * 12);
    for (const BoxFace& face : mInverted ? inwardFaces : outwardFaces) {
        for (const Signs& signs : face.corners)
            writeBuffer(bytes, corner(signs, half));
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> BoxMesh<T>::normalData() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(36 * 12);
    // Picks the table by the same flag as vertexData() and repeats the normal for the face's six
    // corners, so that normal i belongs to point i.
    for (const BoxFace& face : mInverted ? inwardFaces : outwardFaces)
        writeBuffer(bytes, face.normal, face.normal, face.normal, face.normal, face.normal, face.normal);
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> BoxMesh<T>::colourData() const
{
    return primitive::black(36);
}

template <typename T>
std::vector<std::uint8_t> BoxMesh<T>::texcrdData() const
{
    return primitive::zeroTexcrds(36);
}

template <typename T>
AABBox3T<T> BoxMesh<T>::computeAABB() const
{
    return centredBox(glm::vec<3, T>(mWidth / T(2), mHeight / T(2), mDepth / T(2)));
}

template <typename T>
BSphere3T<T> BoxMesh<T>::computeBS() const
{
    return centredSphere(glm::vec<3, T>(mWidth / T(2), mHeight / T(2), mDepth / T(2)));
}

template <typename T>
std::vector<std::uint8_t> BoxLineMesh<T>::vertexData() const
{
    const glm::vec<3, T> half(mWidth / T(2), mHeight / T(2), mDepth / T(2));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(24 * 12);
    // Two corners in a row make one line, so the table has to be changed in whole pairs.
    for (const Signs& signs : edgeCorners)
        writeBuffer(bytes, corner(signs, half));
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> BoxLineMesh<T>::colourData() const
{
    return primitive::black(24);
}

template <typename T>
std::vector<std::uint8_t> BoxLineMesh<T>::texcrdData() const
{
    return primitive::zeroTexcrds(24);
}

template <typename T>
AABBox3T<T> BoxLineMesh<T>::computeAABB() const
{
    return centredBox(glm::vec<3, T>(mWidth / T(2), mHeight / T(2), mDepth / T(2)));
}

template <typename T>
BSphere3T<T> BoxLineMesh<T>::computeBS() const
{
    return centredSphere(glm::vec<3, T>(mWidth / T(2), mHeight / T(2), mDepth / T(2)));
}

template <typename T>
std::vector<std::uint8_t> BoxGridMesh<T>::vertexData() const
{
    // This box need not be centred on the origin: with x from 2 to 6 the three values are 2, 4 and
    // 6.
    const glm::vec<3, T> mid = (mBox.min + mBox.max) * T(0.5);
    const std::array<T, 3> xs{mBox.min.x, mid.x, mBox.max.x};
    const std::array<T, 3> ys{mBox.min.y, mid.y, mBox.max.y};
    const std::array<T, 3> zs{mBox.min.z, mid.z, mBox.max.z};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(54 * 12);
    // Nine lines along x, one for each pair of y and z values. The next two loops do the same
    // along z and along y, which makes 27 lines of two points.
    for (const T y : ys) {
        for (const T z : zs)
            writeBuffer(bytes, glm::vec3(mBox.min.x, y, z), glm::vec3(mBox.max.x, y, z));
    }
    for (const T y : ys) {
        for (const T x : xs)
            writeBuffer(bytes, glm::vec3(x, y, mBox.min.z), glm::vec3(x, y, mBox.max.z));
    }
    for (const T x : xs) {
        for (const T z : zs)
            writeBuffer(bytes, glm::vec3(x, mBox.min.y, z), glm::vec3(x, mBox.max.y, z));
    }
    return bytes;
}

template <typename T>
std::vector<std::uint8_t> BoxGridMesh<T>::colourData() const
{
    return primitive::black(54);
}

template <typename T>
std::vector<std::uint8_t> BoxGridMesh<T>::texcrdData() const
{
    return primitive::zeroTexcrds(54);
}

template <typename T>
BSphere3T<T> BoxGridMesh<T>::computeBS() const
{
    return primitive::sphereAroundBox(mBox);
}

// The template bodies are in this source file, so a T other than float needs its own instantiation
// here.
template class BoxMesh<float>;
template class BoxLineMesh<float>;
template class BoxGridMesh<float>;

} // namespace tarn::_3d
