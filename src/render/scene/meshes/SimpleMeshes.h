#pragma once

#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// One triangle of three points facing +z, black, texture coordinates (0, 0), (1, 0), (1, 1).
// It counts 3 indices without an index array (and without the indexed flag), so that its vertex
// count is 3 and nothing is drawn indexed.
template <typename T>
class TriangleMesh : public Mesh<T> {
public:
    TriangleMesh() = default;
    ~TriangleMesh() override = default;

    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override;
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override { return 3; }
    std::uint32_t pointCount() const override { return 3; }
    MeshInfo info() const override { return MeshInfo(true, true, true, false); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    std::array<glm::vec<3, T>, 3> mPoints{};
};

// A line list: the points in pairs, black.
template <typename T>
class LineMesh : public Mesh<T> {
public:
    LineMesh() = default;
    explicit LineMesh(std::vector<glm::vec<3, T>> points) : mPoints(std::move(points)) {}
    ~LineMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override { return {}; }
    std::vector<std::uint8_t> colourData() const override;
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override { return static_cast<std::uint32_t>(mPoints.size()); }
    MeshInfo info() const override { return MeshInfo(true, false, false, false); }
    // The empty box and a sphere of infinite radius without points.
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    std::vector<glm::vec<3, T>> mPoints;
};

// No data at all: the mesh of models that only carry children. Its bounds are the origin.
template <typename T>
class EmptyMesh : public Mesh<T> {
public:
    EmptyMesh() = default;
    ~EmptyMesh() override = default;

    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;
};

extern template class TriangleMesh<float>;
extern template class LineMesh<float>;
extern template class EmptyMesh<float>;

} // namespace tarn::_3d
