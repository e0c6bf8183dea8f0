#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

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

// Of the lines [c, a, b, d] (four indices each) into the points (x, y, z each), those the outline's
// geometry stage may draw seen through the matrix (model to clip coordinates): the stage draws a
// line unless both faces turn the same way, their turns being the signs of det(p.xyw, q.xyw,
// r.xyw) of the clip positions (a, b, c) and (b, a, d), which it computes in double precision as
// p . ((q - p) x (r - p)). A line is left out only where both turns
// clearly have one sign, by a margin far beyond the stage's rounding, so that the stage draws
// from the rest exactly what it draws from them all. Appended to kept, four indices a line.
void outlineLinesThatMayShow(const std::vector<float>& points, const std::vector<std::uint32_t>& lines,
                             const glm::dmat4& modelToClip, std::vector<std::uint32_t>& kept);

} // namespace tarn::_3d
