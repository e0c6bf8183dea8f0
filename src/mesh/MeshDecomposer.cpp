/*
 * Moves the connected pieces of a source mesh graph into part graphs. separateParts and
 * groupVertically scan the source faces by index and pass a live face as seed to moveComponent,
 * which spreads over shared edges, rebuilds the faces in the target and marks them deleted in the
 * source. The source is compacted only after the scan, so handles keep their meaning until then.
 * Normals are refreshed last, once the faces of a part and their orientation are settled.
 */
#include "mesh/MeshDecomposer.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshOperations.h"

namespace tarn {

template <typename T>
MeshDecomposer<T>::MeshDecomposer(Graph* source) : mSourceGraph(source)
{
}

template <typename T>
void MeshDecomposer<T>::decompose()
{
    separateParts();
    // A negative volume means the triangles wind inward. Parts with a boundary edge measure
    // exactly 0 and so keep their winding. Flipping has to precede the normal update below, which
    // depends on the winding.
    for (auto& part : mGraphs)
        if (MeshGraphMeasurements<T>::volume(*part) < T(0))
            MeshOperations<T>::flipTriangles(*part);
    for (auto& part : mGraphs) {
        part->request_vertex_texcoords2D();
        part->request_vertex_normals();
        MeshOperations<T>::updateNormals(*part);
    }
}

template <typename T>
void MeshDecomposer<T>::separateParts()
{
    if (!mSourceGraph)
        return;
    Graph& source = *mSourceGraph;
    source.request_vertex_status();
    source.request_edge_status();
    source.request_halfedge_status();
    source.request_face_status();

    // Deleting a face only sets its flag, so n_faces() and the indices hold still while parts are
    // moved out. Faces that went with an earlier seed are skipped by the deleted test.
    for (size_t index = 0; index < source.n_faces(); ++index) {
        const FaceHandle face(static_cast<int>(index));
        if (source.status(face).deleted() || source.status(face).hidden())
            continue;
        auto& part = mGraphs.emplace_back(std::make_unique<Graph>());
        moveComponent(source, face, *part);
    }

    // Collection renumbers the remaining elements, so handles into the source taken before this
    // call must not be used afterwards. It reads the status flags, which is why they are released
    // only below.
    source.garbage_collection(true, true, true);
    source.release_face_status();
    source.release_halfedge_status();
    source.release_edge_status();
    source.release_vertex_status();
    dropEmptyGraphs();
}

template <typename T>
void MeshDecomposer<T>::moveComponent(Graph& source, FaceHandle seed, Graph& target)
{
    // Deleting moved faces needs the status flags; the requests are counted, so a caller's own
    // requests stay in force.
    source.request_vertex_status();
    source.request_edge_status();
    source.request_face_status();

    // Faces reached but not yet moved. The set absorbs a face reached over several edges, and its
    // unspecified order means target faces need not follow the source order.
    std::unordered_set<FaceHandle> pending{seed};
    // Maps source vertices to their copies for this call only, so a vertex where two components
    // merely touch is copied once into each.
    std::unordered_map<VertexHandle, VertexHandle> copied;
    auto copy = [&](VertexHandle vertex) {
        auto [it, isNew] = copied.emplace(vertex, VertexHandle());
        // Only the position is carried over; other vertex attributes are not copied.
        if (isNew)
            it->second = target.add_vertex(source.point(vertex));
        return it->second;
    };
    for (const VertexHandle vertex : faceVertices(source, seed))
        copy(vertex);

    while (!pending.empty()) {
        const FaceHandle face = *pending.begin();
        const auto corners = faceVertices(source, face);
        // All three corners are in the map by now, from the seed loop or from the step that queued
        // this face. No vertex is added here, so the unspecified evaluation order of the arguments
        // cannot affect vertex numbering. Keeping the corner order keeps the winding.
        target.add_face(copy(corners[0]), copy(corners[1]), copy(corners[2]));
        for (auto halfedge : source.fh_range(face)) {
            const HalfedgeHandle across = source.opposite_halfedge_handle(halfedge);
            const FaceHandle neighbour = source.face_handle(across);
            if (!neighbour.is_valid())
                continue;
            // The neighbour shares the two ends of this edge with the current face, so its third
            // corner is the only one that may still lack a copy.
            copy(source.to_vertex_handle(source.next_halfedge_handle(across)));
            pending.insert(neighbour);
        }
        pending.erase(face);
        // Deletion also serves as the visited mark: the halfedges lose their face, so neighbours
        // handled later do not queue it again. It must follow the loop above, which still walks
        // those halfedges.
        source.delete_face(face, true);
        // A corner deleted as isolated has no face left that could ask for its copy, so the map
        // holds little more than the advancing front.
        for (const VertexHandle vertex : corners)
            if (source.status(vertex).deleted())
                copied.erase(vertex);
    }

    source.release_face_status();
    source.release_edge_status();
    source.release_vertex_status();
}

template <typename T>
void MeshDecomposer<T>::groupVertically(const std::vector<VertexHandle>& upper, const std::vector<VertexHandle>& lower)
{
    // The raw pointers stay good when the second emplace_back reallocates the vector, because only
    // the unique_ptr objects move, not the graphs.
    Graph* upperGraph = mGraphs.emplace_back(std::make_unique<Graph>()).get();
    Graph* lowerGraph = mGraphs.emplace_back(std::make_unique<Graph>()).get();
    if (mSourceGraph) {
        Graph& source = *mSourceGraph;
        source.request_vertex_status();
        source.request_edge_status();
        source.request_halfedge_status();
        source.request_face_status();
        const std::unordered_set<VertexHandle> upperSet(upper.begin(), upper.end());
        const std::unordered_set<VertexHandle> lowerSet(lower.begin(), lower.end());
        for (size_t index = 0; index < source.n_faces(); ++index) {
            const FaceHandle face(static_cast<int>(index));
            if (source.status(face).deleted() || source.status(face).hidden())
                continue;
            // The first corner found in either set decides for the whole component. With corners
            // p, u, l, where p is in neither set and u is in the upper one, p is skipped and u
            // sends the piece up. A face with no listed corner moves nothing, but a later face of
            // its piece still can.
            for (const VertexHandle vertex : faceVertices(source, face)) {
                Graph* target = upperSet.count(vertex) ? upperGraph : (lowerSet.count(vertex) ? lowerGraph : nullptr);
                if (target) {
                    moveComponent(source, face, *target);
                    break;
                }
            }
        }
        source.garbage_collection(true, true, true);
        source.release_face_status();
        source.release_halfedge_status();
        source.release_edge_status();
        source.release_vertex_status();
    }
    for (Graph* part : {upperGraph, lowerGraph}) {
        if (part->n_faces() == 0)
            continue;
        part->request_vertex_texcoords2D();
        part->request_vertex_normals();
        MeshOperations<T>::updateNormals(*part);
    }
    // This destroys empty graphs, so upperGraph and lowerGraph may dangle from here on.
    dropEmptyGraphs();
}

template <typename T>
void MeshDecomposer<T>::dropEmptyGraphs()
{
    // The null test covers entries whose graph a caller has moved out through container().
    std::erase_if(mGraphs, [](const std::unique_ptr<Graph>& part) { return !part || part->n_faces() == 0; });
}

template class MeshDecomposer<float>;

} // namespace tarn
