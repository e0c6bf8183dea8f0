#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

#include <QtCore/qnamespace.h>

#include "core/Signal.h"
#include "tarnAppCore/tasks/ProgressReport.h"

namespace tarn::app {

// The life-cycle states of a task; written for the record.
enum class AsyncTaskStatus : std::int32_t {
    Created = 1,
    Running = 2,
    Cancelled = 3,
    Stopped = 4,
    Finished = 5,
    Failed = 6,
};

// What the task manager keeps of every task: it cancels them and waits for their workers when it
// goes, and deletes them through the virtual destructor.
class AsyncTaskBase {
public:
    virtual ~AsyncTaskBase() = default;
    virtual const std::string& name() const = 0;
    virtual void cancel() = 0;
    // Waits until the worker has returned or the deadline has passed; true when it has returned
    // (or never started).
    virtual bool waitForWorker(std::chrono::steady_clock::time_point deadline) = 0;
};

template <typename Result>
class AsyncTask;

// A named piece of long work on a worker thread of its own. The task manager creates it on the GUI
// thread; the caller configures it and starts it with the body. The body reports progress, polls
// isCancelled() and ends once, with finish() or fail(); an exception escaping the body ends it as
// failed, and a body returning without an end is finished. The signals are emitted on the worker
// (the cursor request of start() on the caller's thread). The task is deleted by the manager on the
// GUI thread; its destruction waits for the worker to return.
template <>
class AsyncTask<void> : public AsyncTaskBase {
public:
    using Body = std::function<void(AsyncTask<void>& task)>;

    explicit AsyncTask(std::string name);
    ~AsyncTask() override;
    AsyncTask(const AsyncTask&) = delete;
    AsyncTask& operator=(const AsyncTask&) = delete;

    Signal<void(AsyncTask<void>*)> sDone;
    Signal<void(AsyncTask<void>*, std::string)> sError;
    Signal<void(const AsyncTask<void>*, ProgressReport)> sReportProgress;
    Signal<void(const AsyncTask<void>*, Qt::CursorShape)> sSetOverrideCursor;
    Signal<void(const AsyncTask<void>*)> sRestoreOverrideCursor;

    // Asks for the busy cursor, marks the task running and runs the body on a new thread. Once only.
    void start(Body body);
    // Ends the task: cancelled when cancel() was called, else stopped when the stop flag is set,
    // else finished. Restores the cursor, then emits sDone.
    void finish();
    // Ends the task as failed: restores the cursor, then emits sError with the message.
    void fail(const std::string& message);
    // Sets the cancel flag; from any thread. The body decides when to stop.
    void cancel() override;
    // Stores the value and emits sReportProgress. A whole smaller than the value stored before is
    // first raised to it.
    void onReportProgress(double value, const std::string& message = {});

    bool isCancelled() const { return mCancel.load(); }
    bool isStopped() const { return mStop.load(); }
    AsyncTaskStatus status() const { return static_cast<AsyncTaskStatus>(mStatus.load()); }
    double progress() const { return mProgress.load(); }
    double progressWhole() const { return mProgressWhole.load(); }
    // The value that means complete (100 unless set before the start).
    void setProgressWhole(double whole) { mProgressWhole.store(whole); }
    const std::string& name() const override { return mName; }
    bool waitForWorker(std::chrono::steady_clock::time_point deadline) override;

private:
    // The worker: the body inside one guard, then the end it did not give itself.
    void run();
    void failFromWorker(const std::string& message);
    bool claimEnd(const char* what);

    std::atomic<std::int32_t> mStatus{static_cast<std::int32_t>(AsyncTaskStatus::Created)};
    std::atomic<double> mProgress{0.0};
    std::atomic<double> mProgressWhole{100.0};
    std::atomic<bool> mCancel{false};
    // No operation sets it yet; finish() honours it.
    std::atomic<bool> mStop{false};
    std::atomic<bool> mEnded{false};
    Body mBody;
    std::future<void> mFuture;
    std::string mName;
};

} // namespace tarn::app
