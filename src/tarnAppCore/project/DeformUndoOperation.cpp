/*
 * Holds one saved set of positions and normals and trades it with the mesh on each call, so the
 * same object serves as undo and redo in turn. The constructor widens the patch by the elements
 * around it and saves their values; undoAndReverse checks the handles and then swaps. The arrays
 * run parallel to the handle lists: entry i of the positions and vertex normals belongs to
 * mVertices[i], entry i of the face normals to mFaces[i].
 */
#include "tarnAppCore/project/DeformUndoOperation.h"

#include <set>
#include <type_traits>

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "render/scene/meshes/GraphMesh.h"

namespace tarn::app {

namespace {

// The range test comes before the status query, which needs an existing element: with a count of
// 10, index 9 passes and 10 does not. A graph that keeps no status cannot mark deletions, so there
// the range alone decides.
template <typename Handle>
bool fits(const DeformUndoOperation::Graph& graph, Handle handle, std::size_t count)
{
    if (!handle.is_valid() || static_cast<std::size_t>(handle.idx()) >= count)
        return false;
    if constexpr (std::is_same_v<Handle, VertexHandle>)
        return !graph.has_vertex_status() || !graph.status(handle).deleted();
    else
        return !graph.has_face_status() || !graph.status(handle).deleted();
}

template <typename Handle>
void swapNormal(DeformUndoOperation::Graph& graph, Handle handle, DeformUndoOperation::Graph::Normal& stored)
{
    const DeformUndoOperation::Graph::Normal live = graph.normal(handle);
    graph.set_normal(handle, stored);
    stored = live;
}

} // namespace

DeformUndoOperation::DeformUndoOperation(const std::shared_ptr<_3d::GraphMesh<float>>& mesh,
                                         const MeshPatch<float>& patch)
    : mMesh(mesh), mVertices(patch.mVertices.begin(), patch.mVertices.end()),
      mFaces(patch.mFaces.begin(), patch.mFaces.end())
{
    // mMesh is empty as well then, so undoAndReverse stops at its null check and never reads
    // mPositions, which stays empty beside a filled mVertices.
    if (mesh == nullptr)
        return;
    const Graph& graph = *mesh->graph();
    if (!handlesFit(graph)) {
        log::error("The patch does not belong to the mesh; the shape change cannot be undone");
        // With both lists empty a later undo passes handlesFit and swaps no value.
        mVertices.clear();
        mFaces.clear();
        return;
    }
    // Moving a vertex turns the normals of every face around it, and with them the normals of
    // those faces' other vertices: they are kept too, so that an undone deformation leaves no
    // stray normal at the patch's rim. The extra elements follow the patch's own, by index.
    std::set<FaceHandle> rimFaces;
    // A rim face is met once for each patch vertex it touches; the set keeps it single. An element
    // listed twice would break the redo: its second entry, still holding the old value, would
    // overwrite the new one.
    for (VertexHandle vertex : mVertices)
        for (FaceHandle face : graph.vf_range(vertex))
            if (!patch.mFaces.count(face))
                rimFaces.insert(face);
    std::set<VertexHandle> rimVertices;
    for (FaceHandle face : rimFaces)
        for (VertexHandle vertex : graph.fv_range(face))
            if (!patch.mVertices.count(vertex))
                rimVertices.insert(vertex);
    mFaces.insert(mFaces.end(), rimFaces.begin(), rimFaces.end());
    mVertices.insert(mVertices.end(), rimVertices.begin(), rimVertices.end());
    mPositions.reserve(mVertices.size());
    for (VertexHandle vertex : mVertices)
        mPositions.push_back(graph.point(vertex));
    if (graph.has_vertex_normals()) {
        mVertexNormals.reserve(mVertices.size());
        for (VertexHandle vertex : mVertices)
            mVertexNormals.push_back(graph.normal(vertex));
    }
    if (graph.has_face_normals()) {
        mFaceNormals.reserve(mFaces.size());
        for (FaceHandle face : mFaces)
            mFaceNormals.push_back(graph.normal(face));
    }
}

bool DeformUndoOperation::handlesFit(const Graph& graph) const
{
    for (VertexHandle vertex : mVertices)
        if (!fits(graph, vertex, graph.n_vertices()))
            return false;
    for (FaceHandle face : mFaces)
        if (!fits(graph, face, graph.n_faces()))
            return false;
    return true;
}

void DeformUndoOperation::undoAndReverse()
{
    const std::shared_ptr<_3d::GraphMesh<float>> mesh = mMesh.lock();
    if (mesh == nullptr) {
        spdlog::warn("Undo step \"{}\": the mesh no longer exists; the step changes nothing", displayName().toStdString());
        return;
    }
    // Checked on the graph as it is now, before the writable graph may be copied for a reader.
    if (!handlesFit(*mesh->graph())) {
        log::error("Undo step \"{}\": the mesh was renumbered since the change; nothing is swapped",
                   displayName().toStdString());
        return;
    }
    Graph& graph = *mesh->writableGraph();
    for (std::size_t i = 0; i < mVertices.size(); ++i) {
        // The old position is kept for the next call: a vertex at height 2 with 0 stored goes to 0
        // and leaves 2 stored for the redo.
        Graph::Point position = graph.point(mVertices[i]);
        graph.set_point(mVertices[i], mPositions[i]);
        mPositions[i] = position;
    }
    // The sizes differ when the mesh had no normals at construction; the live ones are then left
    // alone.
    if (mVertexNormals.size() == mVertices.size() && graph.has_vertex_normals())
        for (std::size_t i = 0; i < mVertices.size(); ++i)
            swapNormal(graph, mVertices[i], mVertexNormals[i]);
    if (mFaceNormals.size() == mFaces.size() && graph.has_face_normals())
        for (std::size_t i = 0; i < mFaces.size(); ++i)
            swapNormal(graph, mFaces[i], mFaceNormals[i]);
    mesh->invalidateBounds();
    mesh->changed(mesh.get());
}

} // namespace tarn::app
