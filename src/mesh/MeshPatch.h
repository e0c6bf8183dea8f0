#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/DynamicArray.h"
#include "mesh/MeshGraph.h"
#include "mesh/Plane3.h"

namespace tarn {

template <typename T>
class MeshPatchCache;

// A set of faces of one mesh graph with the vertices of those faces and the front: the halfedges
// of the patch's faces whose opposite face is not in the patch. The graph is not owned; its owner
// keeps it alive while the patch is used, and the handles stay meaningful while the graph keeps
// its numbering.
template <typename T>
class MeshPatch : public MeshGraphAttached<T> {
public:
    using Graph = MeshGraph<T>;
    using VertexSet = std::unordered_set<VertexHandle>;
    using HalfedgeSet = std::unordered_set<HalfedgeHandle>;
    using FaceSet = std::unordered_set<FaceHandle>;
    // Decides whether growth crosses from a face of the patch to its neighbour.
    using FacePairPredicate = std::function<bool(const FaceHandle& inside, const FaceHandle& neighbour)>;
    using FacePredicate = std::function<bool(const FaceHandle&)>;
    using VertexPredicate = std::function<bool(const VertexHandle&)>;

    // An empty patch of the graph.
    explicit MeshPatch(Graph* graph = nullptr);
    // Seeded growth: the closure of the seed under the crossings the predicate accepts.
    MeshPatch(Graph* graph, const FaceHandle& seed, FacePairPredicate predicate);
    // Every live face that passes.
    MeshPatch(Graph* graph, FacePredicate predicate);
    // Every face around every live vertex that passes.
    MeshPatch(Graph* graph, VertexPredicate predicate);
    MeshPatch(const MeshPatch& other);
    MeshPatch(MeshPatch&& other) noexcept;
    MeshPatch& operator=(const MeshPatch& other);
    MeshPatch& operator=(MeshPatch&& other) noexcept;
    virtual ~MeshPatch();

    virtual void clear();

    // Adds one face, updating the given front (the patch's own mFront or a working front).
    void addFaceToFront(const FaceHandle& face, HalfedgeSet& front);
    // The front update for one halfedge of a face just added.
    void addEdgeToFront(const HalfedgeHandle& halfedge, HalfedgeSet& front);
    // Removes one face and updates mVertices and mFront; a face not in the patch changes nothing.
    void removeFace(const FaceHandle& face);
    // The front update for one halfedge of a face just removed.
    void removeEdge(const HalfedgeHandle& halfedge);

    // Cuts the graph open along the front with zero-area triangles, so that the patch's surface
    // can be moved while staying joined to the rest.
    void splitGraph();
    // Moves the patch's vertices by the projective transform and refreshes the normals.
    void transform(const glm::mat<4, 4, T>& matrix);
    // The complement on the same graph.
    MeshPatch inverted() const;
    // The edge-connected components.
    DynamicArray<MeshPatch> decompose() const;
    // Surface area of the faces after the affine part of the matrix.
    T area(const glm::mat<4, 4, T>& matrix) const;
    // A new stand-alone graph holding copies of the patch's faces (same winding).
    std::unique_ptr<Graph> copyAsGraph() const;

    // Faces whose (transformed) normal makes an angle between the two angles with the direction.
    static MeshPatch slopeDetection(Graph* graph, const glm::vec<3, T>& direction, T angleA, T angleB,
                                    const glm::mat<4, 4, T>& transform);
    // Downward faces around the lowest vertices above the plane, and the flat downward faces.
    static MeshPatch localMinima(Graph* graph, const Plane3T<T>& plane);
    // The live faces whose vertices all lie below the plane (height below 0).
    static MeshPatch levelDetection(Graph* graph, const Plane3T<T>& plane);
    // The faces enclosed by boundary halfedges (each with its face inside): a flood from their
    // faces that never leaves a face through a boundary halfedge. An empty set gives an empty patch
    // of no graph. When leaked is given it tells whether the flood came back in across a boundary
    // halfedge from outside, which happens only when the boundary has a gap (the patch then spreads
    // beyond what the boundary encloses).
    static MeshPatch createFromEdges(Graph* graph, const HalfedgeSet& boundary, bool* leaked = nullptr);

    // Grows the patch by the given number of rings: each ring adds every face round every vertex
    // of the front. Nothing happens for rings <= 0.
    void advance(int rings);

    // Removes the patch's faces from the graph and returns their cache. The graph is renumbered;
    // handles (vertices of the same graph the caller keeps using) are updated to keep naming the
    // same vertices, or made invalid when their vertex was removed. The patch is cleared.
    MeshPatchCache<T> eraseGraph(std::vector<VertexHandle>& handles);

    VertexSet mVertices;
    HalfedgeSet mFront;
    FaceSet mFaces;

private:
    bool isUsableFace(const FaceHandle& face) const;
    // Whether the face across the halfedge exists and is in the patch.
    bool isAcrossInPatch(const HalfedgeHandle& halfedge) const;
};

extern template class MeshPatch<float>;

} // namespace tarn
