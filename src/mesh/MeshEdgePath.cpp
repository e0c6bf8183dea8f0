/*
 * Keeps a chain of halfedge handles and answers questions about it by looking the handles up in
 * the attached graph. The append and prepend methods compare the end vertices of the chain with
 * those of the newcomer before linking it in. Handles are mere indices, so everything joined to a
 * path has to come from the same graph.
 */
#include "mesh/MeshEdgePath.h"

#include <glm/geometric.hpp>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn {

template <typename T>
MeshEdgePath<T>::MeshEdgePath(Graph* graph) : MeshGraphAttached<T>(graph)
{
}

// The path stays attached to its graph and can be filled again.
template <typename T>
void MeshEdgePath<T>::clear()
{
    mHalfedges.clear();
}

// An empty path yields an invalid handle here and in endVertex, so isClosed() compares two equal
// handles and reports true for it.
template <typename T>
VertexHandle MeshEdgePath<T>::startVertex() const
{
    if (mHalfedges.empty() || !this->mGraph)
        return VertexHandle();
    return this->mGraph->from_vertex_handle(mHalfedges.front());
}

template <typename T>
VertexHandle MeshEdgePath<T>::endVertex() const
{
    if (mHalfedges.empty() || !this->mGraph)
        return VertexHandle();
    return this->mGraph->to_vertex_handle(mHalfedges.back());
}

template <typename T>
T MeshEdgePath<T>::length() const
{
    if (!this->mGraph)
        return T(0);
    T total = T(0);
    for (const HalfedgeHandle halfedge : mHalfedges)
        total += glm::length(this->mGraph->point(this->mGraph->to_vertex_handle(halfedge))
                             - this->mGraph->point(this->mGraph->from_vertex_handle(halfedge)));
    return total;
}

// An empty path counts as boundary, since no halfedge contradicts it.
template <typename T>
bool MeshEdgePath<T>::isBoundary() const
{
    for (const HalfedgeHandle halfedge : mHalfedges)
        if (this->mGraph->face_handle(halfedge).is_valid())
            return false;
    return true;
}

template <typename T>
bool MeshEdgePath<T>::isValid() const
{
    if (mHalfedges.empty())
        return true;
    // Starting from the last halfedge makes the first comparison test the closure. The chain 0 to
    // 1, 1 to 2 fails at once with "Missing: 2 to 0", while adding 2 to 0 makes it pass.
    HalfedgeHandle previous = mHalfedges.back();
    for (const HalfedgeHandle halfedge : mHalfedges) {
        const VertexHandle reached = this->mGraph->to_vertex_handle(previous);
        const VertexHandle start = this->mGraph->from_vertex_handle(halfedge);
        if (reached != start) {
            spdlog::warn("Missing: {} to {}", reached.idx(), start.idx());
            return false;
        }
        previous = halfedge;
    }
    return true;
}

// A path ending at vertex 5 is continued by a halfedge from 5 to 8 and then ends at 8. The empty
// test comes first because an empty path has no end vertex to match.
template <typename T>
void MeshEdgePath<T>::appendHalfedge(const HalfedgeHandle& he)
{
    TARN_ASSERT((this->empty() || this->endVertex() == this->mGraph->from_vertex_handle(he)) && "not continous contours",
                "");
    mHalfedges.push_back(he);
}

template <typename T>
void MeshEdgePath<T>::prependHalfedge(const HalfedgeHandle& he)
{
    TARN_ASSERT((this->empty() || this->startVertex() == this->mGraph->to_vertex_handle(he)) && "not continous contours",
                "");
    mHalfedges.push_front(he);
}

// Copies the handles and leaves the other path unchanged. It must be a different object, as a list
// may not insert a range of its own elements.
template <typename T>
void MeshEdgePath<T>::appendContour(const MeshEdgePath& other)
{
    if (!other.empty())
        TARN_ASSERT((this->empty() || this->endVertex() == other.startVertex()) && "not continous contours", "");
    mHalfedges.insert(mHalfedges.end(), other.mHalfedges.begin(), other.mHalfedges.end());
}

// The other path keeps its order in front: 2 to 5 put before 5 to 8 gives 2 to 5 to 8. As in
// appendContour, it must not be this path itself.
template <typename T>
void MeshEdgePath<T>::prependContour(const MeshEdgePath& other)
{
    if (!this->empty() && !other.empty())
        TARN_ASSERT(this->startVertex() == other.endVertex() && "not continous contours", "");
    mHalfedges.insert(mHalfedges.begin(), other.mHalfedges.begin(), other.mHalfedges.end());
}

template class MeshEdgePath<float>;

} // namespace tarn
