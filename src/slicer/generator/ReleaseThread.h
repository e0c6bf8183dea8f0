#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarn::slicer {

// A thread of its own that lets go of what the printer commands are done with, so that freeing a
// layer's paths and outlines does not hold up the commands of the next layer. The jobs run in the
// order posted; a job that throws is dropped (freeing memory has no outcome to report). finish()
// runs every job posted and ends the thread; the destructor does the same.
class ReleaseThread {
public:
    ReleaseThread() : mThread([this] { work(); }) {}
    ReleaseThread(const ReleaseThread&) = delete;
    ReleaseThread& operator=(const ReleaseThread&) = delete;
    ~ReleaseThread() { finish(); }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(job));
        }
        mWake.notify_one();
    }

    void finish()
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_one();
        if (mThread.joinable())
            mThread.join();
    }

private:
    void work()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            if (mJobs.empty())
                return;
            std::function<void()> job = std::move(mJobs.front());
            mJobs.pop_front();
            lock.unlock();
            try {
                job();
            } catch (...) {
            }
            // What the job captured goes before the lock is taken again.
            job = nullptr;
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    // Last: started once the members it reads exist.
    std::thread mThread;
};

} // namespace tarn::slicer
