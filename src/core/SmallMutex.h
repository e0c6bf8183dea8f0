#pragma once

#include <atomic>
#include <cstdint>

namespace tarn {

// A mutex in four bytes, for objects of which a slice holds many (std::mutex takes forty): a
// thread that finds it held sleeps on the word until the holder lets go. Not recursive; usable
// with std::lock_guard and std::unique_lock.
class SmallMutex {
public:
    SmallMutex() = default;
    SmallMutex(const SmallMutex&) = delete;
    SmallMutex& operator=(const SmallMutex&) = delete;

    void lock() noexcept
    {
        std::uint32_t expected = unlocked;
        if (mState.compare_exchange_strong(expected, locked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        // Marked as waited for, so that the holder wakes a sleeper when it lets go.
        while (mState.exchange(contended, std::memory_order_acquire) != unlocked)
            mState.wait(contended, std::memory_order_relaxed);
    }

    bool try_lock() noexcept
    {
        std::uint32_t expected = unlocked;
        return mState.compare_exchange_strong(expected, locked, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void unlock() noexcept
    {
        if (mState.exchange(unlocked, std::memory_order_release) == contended)
            mState.notify_one();
    }

private:
    static constexpr std::uint32_t unlocked = 0;
    static constexpr std::uint32_t locked = 1;
    static constexpr std::uint32_t contended = 2;
    std::atomic<std::uint32_t> mState{unlocked};
};

} // namespace tarn
