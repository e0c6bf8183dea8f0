#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tarn::slicer {

// Hands layers that become ready in any order, on any thread, to one reader that takes them in
// order: the reader waits for the first layer it has not taken and then takes the whole run of
// ready layers that starts there. close() gives up: a waiting reader returns at once with nothing.
class ReadyLayers {
public:
    explicit ReadyLayers(std::size_t count) : mReady(count, false) {}

    // Marks the layer ready; an index beyond the count, or a layer already marked, changes nothing.
    void markReady(std::size_t index)
    {
        {
            std::lock_guard lock(mMutex);
            if (index >= mReady.size() || mReady[index])
                return;
            mReady[index] = true;
            while (mLeading < mReady.size() && mReady[mLeading])
                ++mLeading;
        }
        mChanged.notify_all();
    }

    // Waits until layer `from` is ready and returns the number of leading ready layers (more than
    // from). Returns from itself once closed, and at once for from at or beyond the count.
    std::size_t waitBeyond(std::size_t from)
    {
        std::unique_lock lock(mMutex);
        if (from >= mReady.size())
            return from;
        mChanged.wait(lock, [&] { return mClosed || mLeading > from; });
        return mClosed ? from : mLeading;
    }

    // Whether close() was called: a reader that took a long run of layers stops between them.
    bool closed() const
    {
        std::lock_guard lock(mMutex);
        return mClosed;
    }

    // No more layers will come: the reader stops.
    void close()
    {
        {
            std::lock_guard lock(mMutex);
            mClosed = true;
        }
        mChanged.notify_all();
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<bool> mReady;
    std::size_t mLeading = 0;
    bool mClosed = false;
};

} // namespace tarn::slicer
