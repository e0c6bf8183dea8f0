#pragma once

#include <functional>

#include <glm/mat4x4.hpp>

#include "geometry/AABBox2.h"
#include "mesh/MeshPatch.h"
#include "mesh/MeshPatchCache.h"
#include "tarnAppCore/project/AttachedMesh.h"

namespace tarn::_3d {

template <typename T>
class Transform;

// Which faces a rectangle selects.
enum class FaceSelectionMode : int {
    AnyVertex = 0,   // "Any Vertex": at least one vertex projects inside
    AllVertices = 1, // "All Vertices": every vertex projects inside
    Centroid = 2,    // "Centroid": the mean of the vertices projects inside (any other value too)
};

// The selected faces of a model's mesh (the selection of a SelectionObject): a face patch of the
// attached graph, drawn as an unindexed overlay of the selected triangles. It finds the candidate
// patches of the magic wand, the brushes and the rectangle, which the selection object merges in,
// and moves or erases the selected faces on behalf of the surface tools. Distances and normals are
// measured in the scene through the model's absolute transform. Faces the graph no longer has
// (stale handles after an edit in place) are skipped in every output.
template <typename T>
class SurfaceSelectionMesh : public AttachedMesh<T> {
public:
    using Vec3 = glm::vec<3, T>;
    using Mat4 = glm::mat<4, 4, T>;
    using FaceFilter = std::function<bool(const FaceHandle&)>;

    SurfaceSelectionMesh() = default;
    ~SurfaceSelectionMesh() override = default;

    MeshPatch<T>& patch()
    {
        followGraph();
        return mPatch;
    }
    const MeshPatch<T>& patch() const
    {
        followGraph();
        return mPatch;
    }

    // The graph new patches name: the attached graph for reading (candidate patches are merged
    // into the selection, never written through); splitGraph, transform and erase write through
    // the writable graph. Null unattached.
    MeshGraph<T>* patchGraph() const { return const_cast<MeshGraph<T>*>(this->graph()); }

    // Grown from the start face across neighbours whose scene normal lies strictly within the
    // angle (radians) of the reference: the start face's normal when absolute, else the normal
    // of the face the growth comes from.
    MeshPatch<T> wandSelection(FaceHandle start, T angle, const Transform<T>& transform, bool absolute) const;
    // Grown from the start face across neighbours whose scene centroid lies strictly within the
    // radius of the scene point of the centre (given in mesh coordinates).
    MeshPatch<T> brushSelection(FaceHandle start, const Vec3& centre, T radius, const Transform<T>& transform) const;
    // Every live face within the radius, in the scene, that the filter accepts (asked only for
    // faces within the radius).
    MeshPatch<T> brushSelection(const Vec3& centre, T radius, const Transform<T>& transform,
                                const FaceFilter& filter) const;
    // Every live face that passes the mode's test under the projection (x/w and y/w inside the
    // rectangle, bounds included); faces behind others too.
    MeshPatch<T> rectangularSelection(const AABBox2T<T>& rectangle, const Mat4& projection, FaceSelectionMode mode) const;

    // Gives every boundary vertex of the selection its own copy, so that the selected faces no
    // longer share vertices with the faces around them, and notifies the graph mesh.
    void splitGraph();
    // Moves the selected vertices by the transform's matrix and notifies the graph mesh.
    void transform(const Transform<T>& transform);
    // Erases the selected faces from the graph (the patch empties) and notifies the graph mesh;
    // the cache restores them.
    MeshPatchCache<T> erase();

    // Empties the patch and notifies.
    void clear() override;
    // Points the patch at the graph mesh's graph. Another graph empties the patch first: its
    // handles would name faces of the old graph.
    void setGraphMesh(GraphMesh<T>* graphMesh) override;

    // Three points per selected face, in the order of the patch's face set.
    std::vector<std::uint8_t> vertexData() const override;
    // The face normal three times per face, when the graph has face normals.
    std::vector<std::uint8_t> normalData() const override;
    // Vertex colours per corner; black when the graph has none.
    std::vector<std::uint8_t> colourData() const override;
    // 2D texture coordinates per corner, when the graph has them.
    std::vector<std::uint8_t> texcrdData() const override;
    std::uint32_t pointCount() const override;
    MeshInfo info() const override;
    // Over the selected vertices in mesh coordinates; the empty box for none.
    AABBox3T<T> computeAABB() const override;
    // Grown from the origin with radius 0 over the selected vertices.
    BSphere3T<T> computeBS() const override;

private:
    // Drops the handles the attached graph does not have (it was edited in place).
    void dropStaleHandles();
    // The selected faces the attached graph has (live and within its face count); none unattached.
    std::vector<FaceHandle> usableFaces() const;
    // The graph mesh moves to a copy of its graph when it is written while a share of the graph is
    // held elsewhere; the copy numbers every element as before, so the patch this mesh pointed at
    // the old graph follows it. A patch put in from outside that names another graph stays as is.
    void followGraph() const;
    // The graph mesh's writable graph, with the patch pointed at it; null unattached or when the
    // patch names another graph.
    MeshGraph<T>* writablePatchGraph();

    mutable MeshPatch<T> mPatch;
    // The graph this mesh last pointed the patch at (compared, never read through).
    mutable const MeshGraph<T>* mFollowed = nullptr;
};

extern template class SurfaceSelectionMesh<float>;

} // namespace tarn::_3d
