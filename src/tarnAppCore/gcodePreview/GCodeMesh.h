#pragma once

#include <memory>
#include <utility>

#include "render/scene/meshes/Mesh.h"
#include "slicer/printer/PreviewValues.h"

namespace tarn::app {

// The render mesh of a tool-path model: the per-vertex states themselves, read in place from the
// owning object (no copy). 12 position bytes and 16 texture-coordinate bytes (radius, thickness,
// segment type, colour coordinate) per vertex, no indices; the G-code passes build the segments.
template <typename T>
class GCodeMesh : public _3d::Mesh<T> {
public:
    // The states are shared with the owning object, so a mesh the renderer still holds never reads
    // freed states.
    explicit GCodeMesh(std::shared_ptr<const slicer::VTStates> states) : mStates(std::move(states)) {}

    std::vector<std::uint8_t> vertexData() const override;
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t pointCount() const override;
    _3d::MeshInfo info() const override;
    // The box of every vertex that starts or ends an extruded segment; the empty box without one.
    AABBox3T<T> computeAABB() const override;
    // Around the box's centre through its maximum corner; radius 0 at the origin for the empty box.
    BSphere3T<T> computeBS() const override;

private:
    std::shared_ptr<const slicer::VTStates> mStates;
};

extern template class GCodeMesh<float>;

} // namespace tarn::app
