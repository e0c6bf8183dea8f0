#pragma once

#include <cstdint>
#include <mutex>
#include <semaphore>

namespace tarn::slicer {

// Bounds the number of slice work items that run at once. A slot is taken (wait) before a work
// item starts and given back (notify) when it ends, on whatever thread it ran.
//
// The limit can change between stages (setMaxTasks): the count of free slots moves by the
// difference, so items still running count against the new limit (raising it frees slots at once,
// lowering it waits until enough running items have ended).
class Semaphore {
public:
    // A limit of 0 is taken as 1.
    explicit Semaphore(std::uint32_t count) : mSlots(0), mMaxTasks(count > 0 ? count : 1)
    {
        mSlots.release(mMaxTasks);
    }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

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

private:
    std::counting_semaphore<> mSlots;
    mutable std::mutex mMutex;
    std::uint32_t mMaxTasks;
};

// Holds one slot of a semaphore from its construction (which may wait) to its destruction. It can
// be moved, so that the slot taken on one thread is given back on the thread that ran the item.
class TaskLimiter {
public:
    explicit TaskLimiter(Semaphore& semaphore) : mSemaphore(&semaphore) { mSemaphore->wait(); }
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
