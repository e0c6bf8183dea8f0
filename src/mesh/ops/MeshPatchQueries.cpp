/*
 * Selects faces of a graph as a patch in two ways, by height against a plane or by flooding from
 * boundary halfedges, and grows an existing patch ring by ring. Both selections hand the patch
 * constructor a predicate that says which faces belong.
 */
#include "mesh/MeshPatch.h"

namespace tarn {

template <typename T>
MeshPatch<T> MeshPatch<T>::levelDetection(Graph* graph, const Plane3T<T>& plane)
{
    // One corner on or above the plane rules the face out: heights of -2, -1 and 0 do not pass.
    return MeshPatch(graph, FacePredicate([&](const FaceHandle& face) {
        for (auto halfedge : graph->fh_range(face))
            if (plane.height(graph->point(graph->to_vertex_handle(halfedge))) >= T(0))
                return false;
        return true;
    }));
}

template <typename T>
MeshPatch<T> MeshPatch<T>::createFromEdges(Graph* graph, const HalfedgeSet& boundary, bool* leaked)
{
    if (leaked)
        *leaked = false;
    if (boundary.empty() || !graph)
        return MeshPatch(nullptr);

    // Boundary halfedges that may still have to seed a flood, so that separate regions are each
    // filled. The inside is the side of the halfedge's own face.
    HalfedgeSet remaining = boundary;
    FaceSet faces;
    FaceSet work;
    while (!remaining.empty()) {
        const HalfedgeHandle seed = *remaining.begin();
        remaining.erase(seed);
        const FaceHandle seedFace = graph->face_handle(seed);
        if (seedFace.is_valid() && !faces.count(seedFace))
            work.insert(seedFace);
        while (!work.empty()) {
            const FaceHandle face = *work.begin();
            work.erase(work.begin());
            faces.insert(face);
            for (auto halfedge : graph->fh_range(face)) {
                // Only a halfedge in the set itself stops the flood. Its opposite does not, so a
                // flood that gets round to the far side comes back in across it.
                if (boundary.count(halfedge))
                    continue;
                const FaceHandle across = graph->opposite_face_handle(halfedge);
                if (!across.is_valid() || faces.count(across) || work.count(across))
                    continue;
                work.insert(across);
                // Faces reached by the flood need no seed of their own.
                for (auto acrossHalfedge : graph->fh_range(across))
                    remaining.erase(acrossHalfedge);
            }
        }
    }

    // A closed boundary keeps the flood away from the faces across it; reaching one of them means
    // the flood went round through a gap.
    if (leaked) {
        // An edge whose two halfedges are both in the boundary is left out, because the faces on
        // its two sides are seeds in their own right.
        for (const HalfedgeHandle halfedge : boundary) {
            const HalfedgeHandle opposite = graph->opposite_halfedge_handle(halfedge);
            const FaceHandle across = graph->face_handle(opposite);
            if (across.is_valid() && faces.count(across) && !boundary.count(opposite)) {
                *leaked = true;
                break;
            }
        }
    }
    return MeshPatch(graph, FacePredicate([&](const FaceHandle& face) { return faces.count(face) > 0; }));
}

template <typename T>
void MeshPatch<T>::advance(int rings)
{
    if (!this->mGraph)
        return;
    const Graph& graph = *this->mGraph;
    for (int ring = 0; ring < rings; ++ring) {
        // addFaceToFront is handed mFront itself, so the loop runs over a copy. Faces added in
        // this ring therefore extend the patch further only in the next one.
        const HalfedgeSet front = mFront;
        for (const HalfedgeHandle halfedge : front)
            for (auto face : graph.vf_range(graph.to_vertex_handle(halfedge)))
                if (!mFaces.count(face))
                    addFaceToFront(face, mFront);
    }
}

template MeshPatch<float> MeshPatch<float>::levelDetection(Graph*, const Plane3T<float>&);
template MeshPatch<float> MeshPatch<float>::createFromEdges(Graph*, const HalfedgeSet&, bool*);
template void MeshPatch<float>::advance(int);

} // namespace tarn
