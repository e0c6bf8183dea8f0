#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tarn::slicer {

// Long-lived worker threads that run the slice work items, so that a stage with thousands of
// small items does not start a thread for each.
//
// The pool only grows (reserve): the semaphore that owns it makes it as large as its slot count
// before each item is posted. Every posted item holds a slot of that semaphore until it ends, so
// there are never more items posted and not yet ended than workers: an item never waits for a
// worker that is busy with another item, and items run in the order posted. (A work item must not
// wait for another work item; no stage does.)
//
// Destruction runs the items still queued, then joins the workers.
class WorkerPool {
public:
    using Job = std::packaged_task<void()>;

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Starts workers until there are at least count; a failure to start one propagates (the
    // workers already started stay).
    void reserve(std::size_t count);
    // Queues the job for the next free worker. Its outcome (or exception) reaches the job's future.
    void post(Job job);
    std::size_t size() const;

private:
    void work();

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};

} // namespace tarn::slicer
