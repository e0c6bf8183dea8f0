#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>

#include "core/WorkSharing.h"

namespace tarn::slicer {

class WorkerPool;

// Bounds the number of slice work items that run at once. A slot is taken (wait) before a work
// item starts and given back (notify) when it ends, on whatever thread it ran.
//
// The limit can change between stages (setMaxTasks): the count of free slots moves by the
// difference, so items still running count against the new limit (raising it frees slots at once,
// lowering it waits until enough running items have ended).
//
// The semaphore also owns the worker threads that run the items (workers): as many as the largest
// limit it had when an item was posted, started on first use and kept until releaseWorkers or until
// the semaphore goes.
//
// A running work item may borrow an idle worker for a moment (tryLend, through shareWork): the
// borrowed job holds a free slot like an item, so that the promise above holds for it too.
class Semaphore : public WorkLender {
public:
    // A limit of 0 is taken as 1.
    explicit Semaphore(std::uint32_t count);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    // Runs the items still queued and joins the workers: the work items give their slots back to
    // this semaphore, so its count is still there while they end.
    ~Semaphore() override;

    // Takes a slot, waiting while none is free.
    void wait() { mSlots.acquire(); }
    // Gives a slot back.
    void notify() { mSlots.release(); }
    // A new limit; 0 changes nothing.
    void setMaxTasks(std::uint32_t count)
    {
        if (count == 0)
            return;
        std::lock_guard lock(mMutex);
        if (count > mMaxTasks) {
            mSlots.release(count - mMaxTasks);
        } else {
            for (std::uint32_t i = count; i < mMaxTasks; ++i)
                mSlots.acquire();
        }
        mMaxTasks = count;
    }
    std::uint32_t maxTasks() const
    {
        std::lock_guard lock(mMutex);
        return mMaxTasks;
    }
    // The worker threads, at least as many as the current limit (started here when there are
    // fewer; a failure to start one propagates).
    WorkerPool& workers();
    // Ends the worker threads (running what is still queued first); the next item starts new ones.
    // What a thread keeps for its own reuse (the geometry's memory caches, the allocator's thread
    // state) is freed with it, so the slicer calls this between stages, once every item has ended:
    // the threads sit idle through the single-threaded stages while holding that memory. Not from
    // a work item.
    void releaseWorkers();
    // Runs the job on a worker when a slot is free (holding that slot until the job ends); false
    // without a free slot.
    bool tryLend(std::function<void()> job) override;

private:
    std::counting_semaphore<> mSlots;
    mutable std::mutex mMutex;
    std::uint32_t mMaxTasks;
    // Last member: destroyed first, while the slots its items give back still exist.
    std::unique_ptr<WorkerPool> mWorkers;
};

// Holds one slot of a semaphore from its construction (which may wait) to its destruction. It can
// be moved, so that the slot taken on one thread is given back on the thread that ran the item.
class TaskLimiter {
public:
    explicit TaskLimiter(Semaphore& semaphore) : mSemaphore(&semaphore) { mSemaphore->wait(); }
    // Holds a slot that the caller has already taken.
    struct AlreadyTaken {};
    static constexpr AlreadyTaken alreadyTaken{};
    TaskLimiter(Semaphore& semaphore, AlreadyTaken) : mSemaphore(&semaphore) {}
    TaskLimiter(TaskLimiter&& other) noexcept : mSemaphore(other.mSemaphore) { other.mSemaphore = nullptr; }
    TaskLimiter(const TaskLimiter&) = delete;
    TaskLimiter& operator=(const TaskLimiter&) = delete;
    TaskLimiter& operator=(TaskLimiter&&) = delete;
    ~TaskLimiter()
    {
        if (mSemaphore != nullptr)
            mSemaphore->notify();
    }

private:
    Semaphore* mSemaphore;
};

} // namespace tarn::slicer
