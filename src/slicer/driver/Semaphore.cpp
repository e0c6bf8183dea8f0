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

} // namespace tarn::slicer
