/*
 * Passes a mesh pointer and the duty to delete it between slice records. Copies take the pointer
 * with the ownership flag off, while moves carry the flag along and blank the source. Both
 * assignments and the destructor go through release(), which deletes the mesh only where the flag
 * is set.
 */
#include "slicer/driver/SliceMesh.h"

#include "mesh/MeshGraph.h"
#include "slicer/driver/WorldTransformator.h"

namespace tarn::slicer {

template <typename T>
SliceMesh<T>::SliceMesh(const GraphMesh* mesh, const Matrix& transform, const std::string& strategy, int objectIndex,
                        const std::string& role, int head, bool ownsMesh)
    : mMesh(mesh),
      mStrategy(strategy),
      mObjectIndex(objectIndex),
      mRole(role),
      mHead(head),
      mTransform(transform),
      mOwnsMesh(ownsMesh)
{
}

// The copy borrows the mesh: its pointer is good only until the owning record releases it.
template <typename T>
SliceMesh<T>::SliceMesh(const SliceMesh& other)
    : mMesh(other.mMesh),
      mStrategy(other.mStrategy),
      mObjectIndex(other.mObjectIndex),
      mRole(other.mRole),
      mHead(other.mHead),
      mTransform(other.mTransform),
      mOwnsMesh(false),
      mSkipFaceSlicing(other.mSkipFaceSlicing),
      mTransformator(other.mTransformator)
{
}

template <typename T>
SliceMesh<T>& SliceMesh<T>::operator=(const SliceMesh& other)
{
    // On self-assignment release() would null the pointer, and delete an owned mesh, before it is
    // read back.
    if (this == &other)
        return *this;
    release();
    mMesh = other.mMesh;
    mStrategy = other.mStrategy;
    mObjectIndex = other.mObjectIndex;
    mRole = other.mRole;
    mHead = other.mHead;
    mTransform = other.mTransform;
    mOwnsMesh = false;
    mSkipFaceSlicing = other.mSkipFaceSlicing;
    mTransformator = other.mTransformator;
    return *this;
}

template <typename T>
SliceMesh<T>::SliceMesh(SliceMesh&& other) noexcept
    : mMesh(other.mMesh),
      mStrategy(std::move(other.mStrategy)),
      mObjectIndex(other.mObjectIndex),
      mRole(std::move(other.mRole)),
      mHead(other.mHead),
      mTransform(other.mTransform),
      mOwnsMesh(other.mOwnsMesh),
      mSkipFaceSlicing(other.mSkipFaceSlicing),
      mTransformator(std::move(other.mTransformator))
{
    // The source's destructor still runs; with its flag left set it would delete the mesh this
    // record now holds.
    other.mMesh = nullptr;
    other.mOwnsMesh = false;
}

template <typename T>
SliceMesh<T>& SliceMesh<T>::operator=(SliceMesh&& other) noexcept
{
    if (this == &other)
        return *this;
    // Comes before the fields are overwritten, because release() works on the old pointer and
    // flag.
    release();
    mMesh = other.mMesh;
    mStrategy = std::move(other.mStrategy);
    mObjectIndex = other.mObjectIndex;
    mRole = std::move(other.mRole);
    mHead = other.mHead;
    mTransform = other.mTransform;
    mOwnsMesh = other.mOwnsMesh;
    mSkipFaceSlicing = other.mSkipFaceSlicing;
    mTransformator = std::move(other.mTransformator);
    other.mMesh = nullptr;
    other.mOwnsMesh = false;
    return *this;
}

template <typename T>
SliceMesh<T>::~SliceMesh()
{
    release();
}

template <typename T>
void SliceMesh<T>::release()
{
    if (mOwnsMesh)
        delete mMesh;
    // Cleared so that a later call, such as the destructor's after dropMesh(), deletes nothing.
    mMesh = nullptr;
    mOwnsMesh = false;
}

template class SliceMesh<float>;

} // namespace tarn::slicer
