#include "slicer/driver/WorkerPool.h"

#include "core/ProcessHeap.h"

namespace tarn::slicer {

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& worker : mWorkers)
        worker.join();
}

void WorkerPool::reserve(std::size_t count)
{
    std::lock_guard lock(mMutex);
    while (mWorkers.size() < count)
        mWorkers.emplace_back([this] { work(); });
}

void WorkerPool::post(Job job)
{
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
}

std::size_t WorkerPool::size() const
{
    std::lock_guard lock(mMutex);
    return mWorkers.size();
}

void WorkerPool::work()
{
    std::unique_lock lock(mMutex);
    while (true) {
        if (mJobs.empty() && !mStopping) {
            lock.unlock();
            flushThreadHeapCache();
            lock.lock();
        }
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mJobs.empty())
            return; // stopping, nothing left
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        lock.unlock();
        // A packaged task stores what the work throws in its future.
        job();
        // The job (with what it captured) goes before the lock is taken again.
        job = Job();
        lock.lock();
    }
}

} // namespace tarn::slicer
