#pragma once

#include <glm/vec3.hpp>

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// A square of side mSize spanned by two axes, moved by mOffset along its normal
// normalize(U x V), cut into n x n cells of two triangles (6 n^2 points). Black, lit by the
// plane's normal; its bounds are the whole space. The scene's ground and the plane gizmos.
template <typename T>
class PlaneMesh : public Mesh<T> {
public:
    using Vec3 = glm::vec<3, T>;

    // Subdivisions below 1 become 1 (above 4096, 4096).
    PlaneMesh(const Vec3& axisU, const Vec3& axisV, T offset, T size, int subdivisions);
    ~PlaneMesh() override = default;

    std::vector<std::uint8_t> indexData() const override { return {}; }
    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> normalData() const override;
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override { return {}; }
    std::uint32_t indexCount() const override { return 0; }
    std::uint32_t pointCount() const override;
    MeshInfo info() const override { return MeshInfo(true, true, false, false); }
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    Vec3 normal() const;

    Vec3 mAxisU;
    Vec3 mAxisV;
    T mOffset;
    T mSize;
    int mSubdivisions;

private:
    int subdivisions() const;
};

extern template class PlaneMesh<float>;

} // namespace tarn::_3d
