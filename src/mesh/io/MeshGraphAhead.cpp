/*
 * Builds the graph on a second thread and reads the outcome only after joining it, which is why
 * relaxed order is enough for the stop flag and the other members need no lock.
 */
#include "mesh/io/MeshGraphAhead.h"

#include <system_error>

#include "mesh/io/TopologyRepair.h"

namespace tarn {

MeshGraphAhead::~MeshGraphAhead()
{
    mStop.store(true, std::memory_order_relaxed);
    wait();
}

void MeshGraphAhead::start(const TopologyRepair& soup)
{
    if (mStarted)
        return;
    // Stays set even after a cancel, so one object makes at most one attempt.
    mStarted = true;
    mVertices = soup.vertexCount();
    mFaces = soup.faces().size();
    try {
        mThread = std::thread([this, &soup] {
            try {
                mBuilt = soup.toMeshGraphAhead(mGraph, mStop);
            } catch (...) {
                // An exception leaving the thread's function would terminate the program.
                mFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread: the soup is converted as usual.
        mBuilt = false;
    }
}

void MeshGraphAhead::wait()
{
    // False before a start and after a join, so repeated waits return at once.
    if (mThread.joinable())
        mThread.join();
}

void MeshGraphAhead::cancel()
{
    mStop.store(true, std::memory_order_relaxed);
    wait();
    mBuilt = false;
    mFailure = nullptr;
    mGraph.clear();
}

bool MeshGraphAhead::whole(const TopologyRepair& soup)
{
    wait();
    return mBuilt && mFailure == nullptr && !mStop.load(std::memory_order_relaxed) && soup.vertexCount() == mVertices &&
           soup.faces().size() == mFaces;
}

bool MeshGraphAhead::take(const TopologyRepair& soup)
{
    if (whole(soup))
        return true;
    // Without a start the caller's graph is left untouched.
    if (mStarted)
        cancel();
    return false;
}

bool MeshGraphAhead::tookEveryFace(const TopologyRepair& soup)
{
    // With 100 soup faces and 99 in the graph this is false, though take would accept the build.
    return whole(soup) && mGraph.n_faces() == mFaces;
}

} // namespace tarn
