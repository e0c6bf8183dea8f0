#pragma once

#include <memory>
#include <vector>

#include "core/Container.h"
#include "mesh/MeshGraph.h"

namespace tarn {

// Splits a mesh graph into its edge-connected parts, each moved into a graph of its own.
// Iterating a decomposer visits its part graphs, which it owns until a caller moves them out.
template <typename T>
class MeshDecomposer : public IterableContainer<MeshDecomposer<T>, true, true> {
public:
    using Graph = MeshGraph<T>;
    using Graphs = std::vector<std::unique_ptr<Graph>>;

    // The source graph is not owned; decomposing empties it (see separateParts).
    explicit MeshDecomposer(Graph* source);
    MeshDecomposer(const MeshDecomposer&) = delete;
    MeshDecomposer& operator=(const MeshDecomposer&) = delete;
    MeshDecomposer(MeshDecomposer&&) noexcept = default;
    MeshDecomposer& operator=(MeshDecomposer&&) noexcept = default;
    ~MeshDecomposer() override = default;

    Graphs& container() { return mGraphs; }
    const Graphs& container() const { return mGraphs; }

    // separateParts, then turns inside-out closed parts outward and refreshes every part's normals.
    void decompose();
    // Moves every edge-connected part of the source into a new graph, in the order of each part's
    // smallest face index. This empties the source graph of its faces (only vertices that never
    // belonged to a face stay): callers that keep their mesh hand in a copy.
    void separateParts();
    // Moves the edge-connected component of seed from source into target, deleting its faces (and
    // the vertices left isolated) from source.
    static void moveComponent(Graph& source, FaceHandle seed, Graph& target);
    // Deletes the part graphs without faces.
    void dropEmptyGraphs();
    // Sorts the source's connected pieces by the side of a cut: a piece goes into the upper graph
    // when its first face (in index order) with a vertex off the plane meets an upper vertex first,
    // into the lower graph when it meets a lower one; pieces lying on the plane stay. Appends the
    // upper, then the lower graph, drops those left empty and refreshes the normals of the rest.
    void groupVertically(const std::vector<VertexHandle>& upper, const std::vector<VertexHandle>& lower);

private:
    Graph* mSourceGraph;
    Graphs mGraphs;
};

extern template class MeshDecomposer<float>;

} // namespace tarn
