#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "geometry/Path2D.h"
#include "slicer/driver/GraphMeshFwd.h"

namespace tarn::slicer {

template <typename T>
class SliceMesh;

// Carries one slice mesh across the three frames of a slice. The scene is y-up (a mesh's world
// position is its matrix applied to its vertices); the slicer works z-up with x and y in the layer
// plane, the origin at the centre of the footprint of all objects of the job and z the height; the
// printer takes G-code coordinates through the build volume's matrix. toSlice gives the slicer a
// copy of the mesh in slice coordinates; toGcode moves finished tool paths into G-code coordinates.
//
// The pipeline driver sets the box (the world extent of every mesh of the job) and the G-code
// matrix before every slice. Transformators are shared by a slice mesh and its copies.
template <typename T>
class WorldTransformator {
public:
    using Vec3 = glm::vec<3, T>;
    using Matrix = glm::mat<4, 4, T>;

    WorldTransformator() = default;
    WorldTransformator(const WorldTransformator&) = default;
    WorldTransformator& operator=(const WorldTransformator&) = default;
    virtual ~WorldTransformator() = default;

    // A new mesh (the caller owns it), the slice mesh's graph in slice coordinates with outward
    // face normals: slice x = world x - cx, slice y = cz - world z, slice z = world y. The source
    // is not changed; a record without mesh gives an empty mesh.
    virtual std::unique_ptr<GraphMesh> toSlice(const SliceMesh<T>& mesh) const;
    // The points of toSlice's copy without the copy, for readers that need only positions: the
    // slice coordinates of the mesh's vertices by vertex index (those the mesh's own vertex loop
    // passes by keep their places), when the copy keeps the mesh's faces, halfedges and their
    // numbers; nothing when toSlice rebuilds the faces (then only the copy has them). The copy's
    // face normals are MeshOperations::faceNormalAt of these points.
    virtual std::optional<std::vector<Vec3>> slicePoints(const SliceMesh<T>& mesh) const;
    // Moves the points of every path, in place, from slice into G-code coordinates.
    virtual void toGcode(const DynamicArray<Path2D<T>*>& paths) const;

    // The mapping of toGcode: the G-code matrix × T(cx, -cz, 0).
    Matrix gcodeFromSlice() const;
    // Its inverse, which takes G-code coordinates back into slice coordinates; nothing when the
    // mapping cannot be inverted (a build volume matrix that is singular or not finite).
    std::optional<Matrix> sliceFromGcode() const;

    // The footprint's centre in world x and z, and the job's top (world y).
    T cx() const { return (bboxMin.x + bboxMax.x) / T(2); }
    T cz() const { return (bboxMin.z + bboxMax.z) / T(2); }
    T top() const { return bboxMax.y; }

    // The world-space extent of every mesh of the job; empty until set.
    Vec3 bboxMin{std::numeric_limits<T>::max()};
    Vec3 bboxMax{std::numeric_limits<T>::lowest()};
    // The build volume's matrix.
    Matrix gcodeMatrix{T(1)};

protected:
    // yToZUp × T(-cx, 0, -cz) × the mesh matrix.
    Matrix sliceMatrix(const Matrix& meshMatrix) const;
};

// The transformator of a mesh sliced from its top downwards, whose tool paths are laid onto its
// upper surface: slice z = top - world y, so the first layers lie at the mesh's top. toSlice
// remembers the mesh and its matrix for toGcode, so one such transformator must not run toSlice
// for two meshes at once (each slice mesh has its own).
template <typename T>
class TopSideWorldTransformator : public WorldTransformator<T> {
public:
    using typename WorldTransformator<T>::Matrix;
    using typename WorldTransformator<T>::Vec3;

    ~TopSideWorldTransformator() override = default;

    // The mirrored copy; its faces are turned over again so that the normals point outwards and
    // the cut outlines run like those of any other mesh (outer boundaries clockwise).
    std::unique_ptr<GraphMesh> toSlice(const SliceMesh<T>& mesh) const override;
    // Nothing: the mirrored copy's faces are rebuilt.
    std::optional<std::vector<Vec3>> slicePoints(const SliceMesh<T>& mesh) const override;
    // Resamples every path at the resample step and lays its points onto the upper surface of the
    // mesh given to toSlice last; see the implementation for the height of points off the surface.
    void toGcode(const DynamicArray<Path2D<T>*>& paths) const override;

    // The point spacing of the laid paths, in millimetres.
    T resampleStep = T(1);

private:
    // Not owned: the slice mesh's graph, alive for the slice.
    mutable const GraphMesh* mSourceMesh = nullptr;
    mutable Matrix mMeshMatrix{T(1)};
};

extern template class WorldTransformator<float>;
extern template class TopSideWorldTransformator<float>;

} // namespace tarn::slicer
