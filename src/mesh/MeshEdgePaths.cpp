#include "mesh/MeshEdgePaths.h"

#include "core/Assert.h"
#include "core/log.h"

namespace tarn {

template <typename T>
MeshEdgePaths<T>::MeshEdgePaths(Graph* graph) : MeshGraphAttached<T>(graph)
{
}

template <typename T>
void MeshEdgePaths<T>::clear()
{
    mPaths.clear();
}

template <typename T>
MeshEdgePaths<T> MeshEdgePaths<T>::makeBoundaryEdgeLoops(Graph& graph)
{
    MeshEdgePaths loops(&graph);
    const size_t count = graph.n_halfedges();
    // The walk's marks are kept here, not in the graph's status flags: its accessor looks the
    // property up at every call. A graph that keeps halfedge status of its own ends with every
    // halfedge tagged, as the walk through the flags left it.
    std::vector<bool> tagged(count, false);
    for (size_t i = 0; i < count; ++i) {
        const HalfedgeHandle start(static_cast<int>(i));
        if (tagged[i])
            continue;
        tagged[i] = true;
        if (graph.face_handle(start).is_valid())
            continue;
        // A deleted edge that was not collected yet has no face either, but is no rim.
        if (graph.has_edge_status() && graph.status(graph.edge_handle(start)).deleted())
            continue;

        MeshEdgePath<T>& loop = loops.mPaths.emplace_back(&graph);
        loop.appendHalfedge(start);
        bool closed = false;
        HalfedgeHandle next = graph.next_halfedge_handle(start);
        if (next == start) {
            closed = count >= 2;
        } else {
            // Broken links could keep the walk from coming back: it stops after every halfedge.
            while (next.is_valid() && loop.size() < count) {
                loop.appendHalfedge(next);
                tagged[static_cast<size_t>(next.idx())] = true;
                next = graph.next_halfedge_handle(next);
                if (next == start) {
                    closed = loop.size() < count;
                    break;
                }
            }
        }
        if (!closed)
            log::error("MeshEdgePath: Failed to close boundary loop.");
    }
    if (graph.has_halfedge_status()) {
        for (auto& status : graph.property(graph.halfedge_status_pph()).data_vector())
            status.set_tagged(true);
    }
    return loops;
}

template <typename T>
typename MeshEdgePaths<T>::Candidates MeshEdgePaths<T>::findCandidates(VertexHandle start, VertexHandle end)
{
    Candidates found{mPaths.end(), mPaths.end()};
    for (auto it = mPaths.begin(); it != mPaths.end(); ++it) {
        if (it->isClosed())
            continue;
        if (it->endVertex() == start)
            found.append = it;
        else if (it->startVertex() == end)
            found.prepend = it;
        if (found.append != mPaths.end() && found.prepend != mPaths.end())
            break;
    }
    return found;
}

template <typename T>
void MeshEdgePaths<T>::addHalfedge(const HalfedgeHandle& halfedge)
{
    const Candidates found =
        findCandidates(this->mGraph->from_vertex_handle(halfedge), this->mGraph->to_vertex_handle(halfedge));
    if (found.append != mPaths.end()) {
        found.append->appendHalfedge(halfedge);
        if (found.prepend != mPaths.end()) {
            found.append->appendContour(*found.prepend);
            mPaths.erase(found.prepend);
        }
    } else if (found.prepend != mPaths.end()) {
        found.prepend->prependHalfedge(halfedge);
    } else {
        mPaths.emplace_back(this->mGraph).appendHalfedge(halfedge);
    }
}

template <typename T>
bool MeshEdgePaths<T>::addPath(const MeshEdgePath<T>& path)
{
    if (path.isClosed()) {
        mPaths.push_back(path);
        return true;
    }
    TARN_ASSERT(this->mGraph == path.graph(), "");
    const Candidates found = findCandidates(path.startVertex(), path.endVertex());
    if (found.append != mPaths.end()) {
        found.append->appendContour(path);
        if (found.prepend != mPaths.end()) {
            found.append->appendContour(*found.prepend);
            mPaths.erase(found.prepend);
        }
        return false;
    }
    if (found.prepend != mPaths.end()) {
        found.prepend->prependContour(path);
        return false;
    }
    mPaths.push_back(path);
    return true;
}

template class MeshEdgePaths<float>;

} // namespace tarn
