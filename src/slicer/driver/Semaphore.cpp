#include "slicer/driver/Semaphore.h"

#include "slicer/driver/WorkerPool.h"

namespace tarn::slicer {

Semaphore::Semaphore(std::uint32_t count) : mSlots(0), mMaxTasks(count > 0 ? count : 1)
{
    mSlots.release(mMaxTasks);
}

Semaphore::~Semaphore() = default;

WorkerPool& Semaphore::workers()
{
    std::lock_guard lock(mMutex);
    if (!mWorkers)
        mWorkers = std::make_unique<WorkerPool>();
    mWorkers->reserve(mMaxTasks);
    return *mWorkers;
}

void Semaphore::releaseWorkers()
{
    std::unique_ptr<WorkerPool> released;
    {
        std::lock_guard lock(mMutex);
        released = std::move(mWorkers);
    }
    // Joined outside the lock: a work item that ends gives its slot back without it, but one that
    // posts or asks for the workers would need it.
    released.reset();
}

bool Semaphore::tryLend(std::function<void()> job)
{
    if (!mSlots.try_acquire())
        return false;
    TaskLimiter slot(*this, TaskLimiter::alreadyTaken);
    // A worker that cannot be started leaves the job untaken (its slot goes back with it).
    try {
        WorkerPool& pool = workers();
        pool.post(WorkerPool::Job([work = std::move(job), held = std::move(slot)]() mutable {
            const TaskLimiter release(std::move(held));
            work();
        }));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace tarn::slicer
