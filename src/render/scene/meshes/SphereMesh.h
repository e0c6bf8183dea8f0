#pragma once

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

// A sphere of mRadius about the origin in n segments of longitude and n bands of latitude,
// two triangles per cell (6 n^2 points), lit by the directions from the centre, black. The
// latitude bands need an even n: an odd count is raised to the next even one (the constructor and
// setSegments log a warning), a count below 0 counts as 0 and one above 4096 as 4096, so that the
// arrays always hold pointCount() points whatever mSegments holds.
template <typename T>
class SphereMesh : public Mesh<T> {
public:
    explicit SphereMesh(T radius = T(1), int segments = 16);
    ~SphereMesh() override = default;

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

    // Stores the segment count the arrays use (see the class comment).
    void setSegments(int segments);
    // The count the arrays are built with.
    int segments() const { return usableSegments(mSegments); }
    static int usableSegments(int segments);

    T mRadius;
    int mSegments;

private:
    // Calls emit(unit direction, point) for every point in draw order.
    template <typename Emit>
    void forEachPoint(Emit&& emit) const;
};

extern template class SphereMesh<float>;

} // namespace tarn::_3d
