#pragma once

#include <array>
#include <vector>

#include "mesh/MeshGraph.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/project/AttachedMesh.h"

namespace tarn::_3d {

// The side walls between a surface selection where it is and where a tool would move it: one quad
// per boundary halfedge of the selection, from the edge (A, B) to the moved edge (B', A'), two
// indexed triangles each. A point P of vertex v moves to S · (W⁻¹ · (W · P + offset · n)), with S
// the selection's transform, W the model's world transform and n the unit vertex normal of v
// carried into the world. Halfedges the graph no longer has make the mesh read as empty.
template <typename T>
class LateralMesh : public AttachedMesh<T> {
public:
    using Vec3 = glm::vec<3, T>;

    LateralMesh() = default;
    ~LateralMesh() override = default;

    std::vector<std::uint8_t> indexData() const override;
    std::vector<std::uint8_t> vertexData() const override;
    // One normal per quad, repeated for its four points; present when the graph has vertex normals.
    std::vector<std::uint8_t> normalData() const override;
    std::vector<std::uint8_t> colourData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t indexCount() const override;
    std::uint32_t pointCount() const override;
    MeshInfo info() const override;
    // Over every from-vertex P and its S · P; the empty box for none.
    AABBox3T<T> computeAABB() const override;
    BSphere3T<T> computeBS() const override;

    // Empties the halfedges and resets the selection transform; attaches another graph mesh and
    // notifies.
    void setGraphMesh(GraphMesh<T>* graphMesh) override;
    // Empties the halfedges, resets the selection transform and notifies; the offset and the world
    // transform stay.
    void clear() override;

    std::vector<HalfedgeHandle> mHalfedges;
    Transform<T> mSelectionTransform;
    Transform<T> mWorldTransform;
    T mNormalOffset = T(0);

    // The quad of the i-th halfedge: A, B, B', A'.
    std::array<Vec3, 4> quad(std::size_t i) const;
    // Resets the selection transform to the identity.
    void resetSelectionTransform();

private:
    const MeshGraph<T>* usableGraph() const;
    Vec3 moved(const MeshGraph<T>& graph, VertexHandle vertex) const;
};

extern template class LateralMesh<float>;

} // namespace tarn::_3d
