#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d {

template <typename T>
class GraphMesh;

// A render mesh without geometry of its own: it reads from the mesh graph of another model's graph
// mesh (the model an overlay object sits on) and follows every change of it. The graph mesh is
// not owned. When it lives in a shared pointer (as every model's mesh does) the attachment only
// watches it, so a graph mesh that is destroyed reads as no attachment at all.
template <typename T>
class AttachedMesh : public Mesh<T> {
public:
    using TriMesh = typename Mesh<T>::TriMesh;

    AttachedMesh() = default;
    AttachedMesh(const AttachedMesh&) = delete;
    AttachedMesh& operator=(const AttachedMesh&) = delete;
    ~AttachedMesh() override = default;

    // Attached: positions and colours, normals when the graph has vertex normals, texture
    // coordinates when it has 2D ones; never indices. Unattached: positions only.
    MeshInfo info() const override;
    // The attached graph mesh's graph, its writable graph and its share.
    const TriMesh* graph() const override;
    TriMesh* writableGraph() override;
    std::shared_ptr<const TriMesh> shareGraph() const override;

    // The graph mesh attached now, or null.
    GraphMesh<T>* graphMesh() const;

    // Attaches the graph mesh (null detaches); what the attached data does with it is the kind's.
    virtual void setGraphMesh(GraphMesh<T>* graphMesh);
    // Empties what the mesh holds of the graph.
    virtual void clear();
    // The attached graph changed: drops the cached bounds and emits changed.
    virtual void parentMeshChanged();

protected:
    // Stores the attachment without any further step.
    void attach(GraphMesh<T>* graphMesh);
    // Drops the cached bounds and emits changed.
    void notifyChanged();

private:
    GraphMesh<T>* mGraphMesh = nullptr;
    std::weak_ptr<Mesh<T>> mWatched;
    bool mWatching = false;
};

extern template class AttachedMesh<float>;

namespace attached {

// A unit vector in the direction of v, or zero when v has no finite direction.
glm::vec3 safeNormalize(const glm::vec3& v);
// Grows the sphere to hold p: the far point of the old sphere and p become a diameter.
void growSphere(BSphere3T<float>& sphere, const glm::vec3& p);
// A colour channel stored as a float byte value (0..255), rounded into a byte; NaN gives 0.
std::uint8_t colourByte(float channel);
// Appends the bytes of the floats.
void appendFloats(std::vector<std::uint8_t>& bytes, const float* values, std::size_t count);

} // namespace attached

} // namespace tarn::_3d
