#pragma once

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// A width x height x depth box centred on the origin: six faces of two triangles (36 points),
// each face with its own normal, black, texture coordinates (0, 0). Inverted, the faces are wound
// the other way round with their normals inwards, for a box seen from inside (the build volume).
template <typename T>
class BoxMesh : public Mesh<T> {
public:
    BoxMesh() = default;
    BoxMesh(T width, T height, T depth, bool inverted = false)
        : mWidth(width), mHeight(height), mDepth(depth), mInverted(inverted)
    {
    }
    ~BoxMesh() override = default;

    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override;
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override { return 36; }
    MeshInfo info() const override { return MeshInfo(true, true, true, false); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    T mWidth = T(1);
    T mHeight = T(1);
    T mDepth = T(1);
    bool mInverted = false;
};

// The twelve edges of the same box as a line list of 24 points.
template <typename T>
class BoxLineMesh : public Mesh<T> {
public:
    BoxLineMesh() = default;
    BoxLineMesh(T width, T height, T depth) : mWidth(width), mHeight(height), mDepth(depth) {}
    ~BoxLineMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override { return {}; }
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override { return 24; }
    MeshInfo info() const override { return MeshInfo(true, false, true, false); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    T mWidth = T(1);
    T mHeight = T(1);
    T mDepth = T(1);
};

// A 3 x 3 x 3 lattice of lines over a box (minimum, middle and maximum on each axis): 27 lines,
// 54 points.
template <typename T>
class BoxGridMesh : public Mesh<T> {
public:
    BoxGridMesh() = default;
    explicit BoxGridMesh(const AABBox3T<T>& box) : mBox(box) {}
    ~BoxGridMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override { return {}; }
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override { return 54; }
    MeshInfo info() const override { return MeshInfo(true, false, true, false); }
    AABBox3T<T> computeAABB() const override { return mBox; }
    BSphere3T<T> computeBS() const override;

    AABBox3T<T> mBox;
};

extern template class BoxMesh<float>;
extern template class BoxLineMesh<float>;
extern template class BoxGridMesh<float>;

} // namespace tarn::_3d
