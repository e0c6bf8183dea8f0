/*
 * Copies a patch's faces into a small graph of their own and later swaps them back for whatever
 * faces the patch holds then. The constructor numbers the front vertices first, and restoreTo
 * relies on that numbering to rejoin the cached faces to the parent. All checks in restoreTo that
 * throw come before the erase, so a refused swap leaves the parent graph as it was.
 */
#include "mesh/MeshPatchCache.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "core/Assert.h"
#include "mesh/MeshOperations.h"

namespace tarn {

template <typename T>
MeshPatchCache<T>::MeshPatchCache(const MeshPatch<T>& patch)
    : mParentGraph(patch.graph())
    , mParentVertices(patch.mFront.size())
{
    if (!mParentGraph)
        return;
    const Graph& parent = *mParentGraph;
    std::unordered_map<VertexHandle, VertexHandle> cacheVertexOf;
    // An invalid handle holds the map entry until the vertex is added, so faces that share a
    // corner also share one cache vertex.
    auto cacheVertex = [&](VertexHandle vertex, const char* condition) {
        auto [it, isNew] = cacheVertexOf.emplace(vertex, VertexHandle());
        if (isNew)
            it->second = mCacheGraph.add_vertex(parent.point(vertex));
        TARN_ASSERT_TEXT(mCacheGraph.point(it->second) == parent.point(vertex), condition, "");
        return it->second;
    };

    // The front must be walked before the faces, so that its vertices get the lowest cache
    // indices. A front that visits a vertex twice, say 6 halfedges over 5 vertices, leaves entry 5
    // invalid; cache vertex 5, if there is one, is then an interior vertex.
    for (const HalfedgeHandle halfedge : patch.mFront) {
        const VertexHandle vertex = parent.from_vertex_handle(halfedge);
        const VertexHandle cached = cacheVertex(vertex, "mCacheGraph.point(cacheVh) == mParentGraph->point(vh)");
        mParentVertices[cached.idx()] = vertex;
    }
    for (const FaceHandle face : patch.mFaces) {
        VertexHandle corners[3];
        const auto vertices = faceVertices(parent, face);
        for (int i = 0; i < 3; ++i)
            corners[i] = cacheVertex(vertices[i], "mCacheGraph.point(vh[i]) == mParentGraph->point(*it)");
        mCacheGraph.add_face(corners[0], corners[1], corners[2]);
    }
}

template <typename T>
MeshPatchCache<T> MeshPatchCache<T>::restoreTo(MeshPatch<T>& patch)
{
    TARN_ASSERT(patch.graph() == mParentGraph, "");
    if (!mParentGraph)
        throw std::runtime_error("Cannot restore the erased surface: the cache has no graph");
    Graph& parent = *mParentGraph;

    // Refuse before changing anything when the boundary vertices are not where they were cut from.
    for (size_t i = 0; i < mParentVertices.size() && i < mCacheGraph.n_vertices(); ++i) {
        const VertexHandle vertex = mParentVertices[i];
        if (!vertex.is_valid())
            continue;
        // The index test must come first: a handle past the end would make the status and point
        // lookups read outside the graph.
        const bool exists = static_cast<size_t>(vertex.idx()) < parent.n_vertices()
            && !(parent.has_vertex_status() && parent.status(vertex).deleted());
        if (!exists || parent.point(vertex) != mCacheGraph.point(VertexHandle(static_cast<int>(i))))
            throw std::runtime_error("Cannot restore the erased surface: boundary vertex " + std::to_string(vertex.idx())
                                     + " no longer matches the cached position");
    }

    MeshPatchCache erased = patch.eraseGraph(mParentVertices);
    patch.clear();

    std::vector<VertexHandle> parentOf(mCacheGraph.n_vertices());
    for (size_t i = 0; i < parentOf.size(); ++i) {
        const VertexHandle cacheVertex(static_cast<int>(i));
        // Reusing the parent's boundary vertices joins the faces to the surrounding mesh. Interior
        // vertices are added anew, so their handles need not be the ones they had when cached.
        if (i < mParentVertices.size() && mParentVertices[i].is_valid())
            parentOf[i] = mParentVertices[i];
        else
            parentOf[i] = parent.add_vertex(mCacheGraph.point(cacheVertex));
    }
    for (auto face : mCacheGraph.faces()) {
        const auto corners = faceVertices(mCacheGraph, FaceHandle(face));
        const FaceHandle added =
            parent.add_face(parentOf[corners[0].idx()], parentOf[corners[1].idx()], parentOf[corners[2].idx()]);
        if (TARN_ASSERT(added.is_valid(), "a cached face could not be put back"))
            patch.addFaceToFront(added, patch.mFront);
    }
    MeshOperations<T>::updateNormals(patch.graph());
    return erased;
}

template class MeshPatchCache<float>;

} // namespace tarn
