#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "mesh/Line3.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshPatch.h"
#include "mesh/Plane3.h"
#include "render/scene/Transform.h"

namespace tarn {

// Cuts a mesh along an outline projected onto its surface. The outline is a closed loop of rays in
// world coordinates (one per outline point); every crossing of a ray's line with the surface gets a
// vertex, neighbouring rays' vertices are joined by a chain of edges cut into the surface in the
// plane of the two rays, and the halfedge on the selected side of every chain edge is recorded in
// boundaryHalfedges. Several loops (outlines with holes) accumulate there; createPatch() then turns
// them into the enclosed surface patch.
//
// A loop counter-clockwise seen looking along the rays selects what it encloses, on surfaces facing
// the rays and on those facing away alike; inverse swaps the sides.
class ProjectedSelectionCutter {
public:
    using Graph = MeshGraph<float>;
    using Ray = Line3T<float, false>;

    // The graph and the transform are not owned: the caller (the surface cut tool) keeps both alive
    // for the cutter's lifetime. The graph is changed in place.
    ProjectedSelectionCutter(Graph* graph, const _3d::Transform<float>& transform);

    // Cuts one loop of rays (world coordinates, ray i + 1 following ray i, the first following the
    // last) into the mesh and adds its boundary halfedges. Returns false when a part of the loop
    // could not be cut (a walk ran off the mesh or found no crossing): the recorded boundary then
    // has a gap and the loop does not enclose anything on its own.
    bool cutSelection(const std::vector<Ray>& loop, bool inverse);

    // Builds `patch` from boundaryHalfedges. Returns false, leaving `patch` empty, when a loop
    // could not be cut completely or the flood leaked through a gap of the boundary; a selection
    // that leaked would otherwise silently spread over the whole surface.
    bool createPatch();

    // Inserts the vertices where the rays' lines cross the surface and fills rayIdxOfVertex.
    void createInsertions();
    // Cuts from the insertion vertex vh towards ray `next`; returns the vertex where the cut
    // arrived (an insertion vertex of `next` or of vh's own ray), or the invalid handle.
    VertexHandle walkAndCut(VertexHandle vh, int next, bool side);
    // Records he (side true) or its opposite (side false) as a boundary halfedge.
    void setBoundaryEdge(HalfedgeHandle he, bool side);
    // Where the plane crosses the edge of he strictly between its end vertices (world
    // coordinates), or the invalid point.
    glm::vec3 findIntersectionWithHalfedge(HalfedgeHandle he, const Plane3T<float>& plane) const;
    // The same, and the crossing must also lie between the two rays' lines within the plane.
    glm::vec3 findIntersectionWithHalfedgeBetweenRays(HalfedgeHandle he, const Ray& ray0, const Ray& ray1,
                                                      const Plane3T<float>& plane) const;

    Graph* mesh;
    std::vector<Ray> rays;
    const _3d::Transform<float>* poAbs;
    std::unordered_set<HalfedgeHandle> boundaryHalfedges;
    std::unordered_map<VertexHandle, int> rayIdxOfVertex;
    MeshPatch<float> patch;
    // A loop since construction could not be cut completely.
    bool cutFailed = false;

private:
    glm::vec3 worldPoint(VertexHandle vertex) const;
    // The plane through the lines of two rays; false when the rays span no plane.
    bool planeOfRays(const Ray& ray0, const Ray& ray1, Plane3T<float>& plane) const;
    // The outgoing halfedges of the vertex in circulation order (next(opposite(h))), starting with
    // the vertex's own halfedge.
    std::vector<HalfedgeHandle> outgoing(VertexHandle vertex) const;
    // Walks the loop from start s; false when a walk failed without closing the loop.
    bool walkFromStart(VertexHandle start, bool inverse, std::unordered_set<VertexHandle>& visited);
};

} // namespace tarn
