#pragma once

#include <glm/vec2.hpp>

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// The four corners (-1, 1, 0), (-1, -1, 0), (1, 1, 0), (1, -1, 0) in normalised device
// coordinates: as a triangle strip they cover the viewport. Positions only, no bounds.
template <typename T>
class FullscreenQuadMesh : public Mesh<T> {
public:
    FullscreenQuadMesh() = default;
    ~FullscreenQuadMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override { return {}; }
    std::vector<std::uint8_t> colourData() const override { return {}; }
    std::vector<std::uint8_t> texcrdData() const override { return {}; }
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override { return 4; }
    MeshInfo info() const override { return MeshInfo(false, false, false, false); }
    // The empty box and the sphere of no points.
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;
};

// A width x height rectangle in the z = 0 plane centred on the origin, as two indexed triangles
// facing +z, with texture coordinates from (0, 0) to (1, 1).
template <typename T>
class QuadMesh : public Mesh<T> {
public:
    QuadMesh() = default;
    QuadMesh(T width, T height) : mWidth(width), mHeight(height) {}
    explicit QuadMesh(const glm::vec<2, T>& size) : mWidth(size.x), mHeight(size.y) {}
    ~QuadMesh() override = default;

    std::vector<std::uint8_t> indexData() const override;
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override;
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override { return 6; }
    std::uint32_t pointCount() const override { return 4; }
    MeshInfo info() const override { return MeshInfo(true, true, true, true); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    T mWidth = T(1);
    T mHeight = T(1);
};

// The outline of the same rectangle as four indexed line segments; positions and indices only.
template <typename T>
class QuadLineMesh : public Mesh<T> {
public:
    QuadLineMesh() = default;
    QuadLineMesh(T width, T height) : mWidth(width), mHeight(height) {}
    ~QuadLineMesh() override = default;

    std::vector<std::uint8_t> indexData() const override;
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override { return {}; }
    std::vector<std::uint8_t> colourData() const override { return {}; }
    std::vector<std::uint8_t> texcrdData() const override { return {}; }
    std::uint32_t indexCount() const override { return 8; }
    std::uint32_t pointCount() const override { return 4; }
    MeshInfo info() const override { return MeshInfo(false, false, false, true); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    T mWidth = T(1);
    T mHeight = T(1);
};

extern template class FullscreenQuadMesh<float>;
extern template class QuadMesh<float>;
extern template class QuadLineMesh<float>;

} // namespace tarn::_3d
