#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tarn::slicer {

// A thread of its own that runs the jobs posted to it, in the order posted. What a job throws is
// either dropped (the later jobs run) or kept: then the later jobs are dropped unrun, failed()
// tells at once and failure() hands it over once finished. finish() runs (or drops) every job
// posted and ends the thread; the destructor does the same.
class JobThread {
public:
    enum class Failures { Drop, Keep };

    explicit JobThread(Failures failures) : mKeepFailures(failures == Failures::Keep), mThread([this] { work(); }) {}
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;
    ~JobThread() { finish(); }

    void post(std::function<void()> job)
    {
        bool waiting = false;
        {
            std::lock_guard lock(mMutex);
            mJobs.push_back(std::move(job));
            waiting = mWaiting;
        }
        // A thread that is busy finds the job when it looks again, unwoken.
        if (waiting)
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

    // Whether a job threw (with kept failures).
    bool failed() const { return mFailed.load(std::memory_order_acquire); }
    // What the first job that threw threw; read after finish().
    std::exception_ptr failure() const { return mFailure; }

private:
    void work()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWaiting = true;
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            mWaiting = false;
            if (mJobs.empty())
                return;
            std::function<void()> job = std::move(mJobs.front());
            mJobs.pop_front();
            lock.unlock();
            if (!failed()) {
                try {
                    job();
                } catch (...) {
                    if (mKeepFailures) {
                        mFailure = std::current_exception();
                        mFailed.store(true, std::memory_order_release);
                    }
                }
            }
            // What the job captured goes before the lock is taken again.
            job = nullptr;
            lock.lock();
        }
    }

    const bool mKeepFailures;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    // The thread waits for jobs (under the lock).
    bool mWaiting = false;
    std::exception_ptr mFailure;
    std::atomic<bool> mFailed{false};
    // Last: started once the members it reads exist.
    std::thread mThread;
};

} // namespace tarn::slicer
