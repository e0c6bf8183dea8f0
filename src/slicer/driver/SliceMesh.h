#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "slicer/driver/GraphMeshFwd.h"
#include "slicer/paths/SequenceId.h"

namespace tarn::slicer {

template <typename T>
class WorldTransformator;

// One mesh to slice: the triangle mesh (object coordinates; the slice only reads it, so it may be
// a share of a mesh the program goes on showing) with the object's world matrix, the
// strategy and object role it is sliced with, its object index and its print head (-1: none
// given). The printer tray makes the records, the slice configuration hands them to the pipeline
// driver, which gives every record its transformator; layer generation slices them.
//
// Ownership: the mesh is owned only when mOwnsMesh is set (a part the tray split off for this
// slice); exactly one record owns such a mesh at any time: copies never own it, moves take the
// ownership over. The transformator is shared by the copies of a record.
template <typename T>
class SliceMesh {
public:
    using Matrix = glm::mat<4, 4, T>;

    SliceMesh() = default;
    SliceMesh(const GraphMesh* mesh, const Matrix& transform, const std::string& strategy, int objectIndex,
              const std::string& role, int head = -1, bool ownsMesh = false);
    // Copies every field and shares the transformator, but never owns the mesh.
    SliceMesh(const SliceMesh& other);
    // Deletes a mesh this record owned first (nothing on self-assignment).
    SliceMesh& operator=(const SliceMesh& other);
    // Take the mesh and its ownership over; the source is left without mesh and ownership.
    SliceMesh(SliceMesh&& other) noexcept;
    SliceMesh& operator=(SliceMesh&& other) noexcept;
    ~SliceMesh();

    // (strategy, object index, role).
    SequenceId seqId() const { return SequenceId(mStrategy, mObjectIndex, mRole); }
    // Lets go of the mesh: deletes it when this record owns it; the record then has none.
    void dropMesh() { release(); }

    const GraphMesh* mMesh = nullptr;
    std::string mStrategy;
    int mObjectIndex = -1;
    std::string mRole;
    int mHead = -1;
    Matrix mTransform{T(1)};
    bool mOwnsMesh = false;
    // Not face-sliced by layer generation (pillars): cut at the heights of their object instead.
    bool mSkipFaceSlicing = false;
    // Set up by the pipeline driver on the first slice; kept for later slices.
    std::shared_ptr<WorldTransformator<T>> mTransformator;

private:
    void release();
};

extern template class SliceMesh<float>;

} // namespace tarn::slicer
