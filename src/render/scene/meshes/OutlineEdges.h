#pragma once

#include <cstdint>
#include <vector>

#include "mesh/MeshGraph.h"

namespace tarn::_3d {

// How the outline's corners are numbered: as the points of the graph mesh's flat arrays (three
// points per live face, in face index order), or as the graph's own vertices (the indexed arrays
// of a large graph, GraphMesh).
enum class OutlineCorners {
    FacePoints,
    GraphVertices,
};

// The edges of a graph for the selection outline, as indices into the graph mesh's arrays: each
// edge between live faces once, as four u32 indices of a line with adjacency, [c, a, b, d]: a and
// b the edge's ends, c the third corner of the face on one side (whose corners run a, b, c), d the
// third corner of the face on the other side (whose corners run b, a, d). An edge with a live face
// on one side only (a boundary edge) has d = a, so that its far face has no area. A geometry stage
// finds the faces' orientations in the current view from these corners and widens only the edges
// where they differ or one has no area: the silhouette and the boundary.
// The indices are packed little-endian, as the mesh's other arrays.
std::vector<std::uint8_t> outlineEdgeIndices(const MeshGraph<float>& graph,
                                             OutlineCorners corners = OutlineCorners::FacePoints);

} // namespace tarn::_3d
