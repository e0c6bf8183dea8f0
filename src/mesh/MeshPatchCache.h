#pragma once

#include <vector>

#include "mesh/MeshGraph.h"
#include "mesh/MeshPatch.h"

namespace tarn {

// A stand-alone copy of the faces of a patch, from which they can be put back into the graph the
// patch belonged to. The cache's boundary vertices come first: cache vertex i stands for
// mParentVertices[i] of the parent graph, and the entries after the boundary are invalid. The
// parent graph is not owned and must outlive the cache.
template <typename T>
class MeshPatchCache {
public:
    using Graph = MeshGraph<T>;

    explicit MeshPatchCache(const MeshPatch<T>& patch);

    // Erases the patch's current faces and puts the cached faces back in their place, joined to the
    // parent vertices they were cut from; returns the cache of the faces it erased. Throws
    // std::runtime_error, changing nothing, when a parent vertex no longer exists or no longer sits
    // where the cache expects it (the graph was renumbered or edited since the cache was made).
    MeshPatchCache restoreTo(MeshPatch<T>& patch);

    Graph* mParentGraph;
    Graph mCacheGraph;
    std::vector<VertexHandle> mParentVertices;
};

extern template class MeshPatchCache<float>;

} // namespace tarn
