#pragma once

#include <glm/mat4x4.hpp>

#include "mesh/MeshGraph.h"

namespace tarn {

// Operations that change a whole mesh graph.
template <typename T>
class MeshOperations {
public:
    using Graph = MeshGraph<T>;

    // Moves every live vertex p to the first three components of transform * (p, 1) (the bottom
    // row is ignored), then refreshes the normals.
    static void freezeTransform(Graph& graph, const glm::mat<4, 4, T>& transform);
    // Recomputes the face normals and, where the graph carries them, the vertex and halfedge
    // normals. A graph without face normals is left alone.
    static void updateNormals(Graph& graph);
    // Reverses the winding of every live face; vertex numbering is kept, faces and edges are
    // renumbered.
    static void flipTriangles(Graph& graph);
    // updateNormals on a graph that may be missing: logs a failed check for a null graph.
    static void updateNormals(Graph* graph);
};

extern template class MeshOperations<float>;

} // namespace tarn
