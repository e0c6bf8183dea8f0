#pragma once

#include <iosfwd>
#include <string>
#include <vector>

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
    // The normal updateNormals would give the face if the graph's vertices stood at `points` (by
    // vertex index): the triangle's own formula on the same corners, so that a reader of moved
    // positions needs no moved copy of the graph.
    static typename Graph::Normal faceNormalAt(const Graph& graph, FaceHandle face, const std::vector<typename Graph::Point>& points);

    // Saves the graph through OpenMesh's IO manager by the path's extension ("3mf" reaches the
    // program's own 3MF writer, other extensions the library's writers, binary where the format
    // has it). False for an empty path or a file that cannot be opened; else as the stream form.
    static bool save(const Graph& graph, const std::string& path);
    // False for an empty extension, and, after logging "The graph cannot be saved!", when no
    // writer takes the extension or the writer refuses. Nothing is thrown but lib3mf's failures.
    static bool save(const Graph& graph, std::ostream& stream, const std::string& extension);
};

extern template class MeshOperations<float>;

} // namespace tarn
