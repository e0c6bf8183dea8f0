#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>

#include "mesh/MeshGraph.h"

namespace tarn {

class TopologyRepair;

// A soup's mesh graph built on a thread of its own while the soup is still being looked at: its
// incidence tables built, its repair decided. Started once the soup's triangles are in; taken when
// the repair left the soup as it was, cancelled before anything changes it. The graph is the one
// the soup's conversion would make, element for element.
class MeshGraphAhead {
public:
    // The graph is owned by the caller and must outlive this.
    explicit MeshGraphAhead(MeshGraph<float>& graph) : mGraph(graph) {}
    MeshGraphAhead(const MeshGraphAhead&) = delete;
    MeshGraphAhead& operator=(const MeshGraphAhead&) = delete;
    // Stops and waits.
    ~MeshGraphAhead();

    // Starts the build. Until cancel or take the soup's points, vertices and faces must not change
    // (its tables may). Nothing starts when no thread can be had, or when a build was started
    // before.
    void start(const TopologyRepair& soup);
    // Stops the build and waits for it; the graph is left empty.
    void cancel();
    // Waits for the build: true when it made the whole graph of the soup, which has the vertices
    // and faces it had at the start. Otherwise the graph is left empty (the soup is to be
    // converted as usual: a failure of the build, such as an exception, comes again there).
    bool take(const TopologyRepair& soup);
    // Waits for the build: true when it made the whole graph of the unchanged soup and every face of
    // the soup became a face of the graph. Such a graph never has two faces that run the same way
    // along an edge (the second would have been refused), so the soup has no edge of two faces of
    // opposite orientation.
    bool tookEveryFace(const TopologyRepair& soup);

private:
    void wait();
    // Waits: whether the build made the whole graph and the soup kept its vertices and faces.
    bool whole(const TopologyRepair& soup);

    MeshGraph<float>& mGraph;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    bool mStarted = false;
    // Written by the build's thread, read after it was joined.
    bool mBuilt = false;
    std::exception_ptr mFailure;
    std::size_t mVertices = 0;
    std::size_t mFaces = 0;
};

} // namespace tarn
