/*
 * Runs one body on its own thread and makes sure that its end is announced once. start() launches
 * run(), which calls the body and turns an escaping exception or a missing end into fail() or
 * finish(). Both of these first pass claimEnd(), so whichever comes first decides the outcome and
 * later ends are only logged. Status, progress and flags are atomics, because the worker writes
 * them while other threads read them.
 */
#include "tarnAppCore/tasks/AsyncTask.h"

#include <exception>
#include <system_error>
#include <utility>

#include "core/log.h"

namespace tarn::app {

AsyncTask<void>::AsyncTask(std::string name) : mName(std::move(name)) {}

// Must not run on the worker itself, which would then wait for its own return.
AsyncTask<void>::~AsyncTask()
{
    // The worker may still be returning from the end signal: nothing of the task goes before it.
    if (mFuture.valid())
        mFuture.wait();
}

void AsyncTask<void>::start(Body body)
{
    // A failed launch also uses up the task: fail() leaves the status at Failed, so a second
    // start() is refused here.
    if (mStatus.load() != static_cast<std::int32_t>(AsyncTaskStatus::Created) || mFuture.valid()) {
        log::error("Task named {} was started twice", mName);
        return;
    }
    // Sent before the worker exists, so the request for the cursor precedes the request to restore
    // it, however short the body is.
    sSetOverrideCursor(this, Qt::BusyCursor);
    // Stored before the launch; afterwards it could overwrite the final status of a body that ends
    // at once.
    mStatus.store(static_cast<std::int32_t>(AsyncTaskStatus::Running));
    mBody = std::move(body);
    try {
        mFuture = std::async(std::launch::async, [this] { run(); });
    } catch (const std::system_error& error) {
        // std::async throws when no thread can be created. The task then ends on the caller's
        // thread, with the cursor restored and sError emitted.
        fail(std::string("Exception caught: ") + error.what());
    }
}

bool AsyncTask<void>::claimEnd(const char* what)
{
    // The exchange is atomic: of two threads ending the task together, one reads false and goes
    // on, the other reads true.
    if (mEnded.exchange(true)) {
        log::error("Task named {} ended a second time ({}); ignored", mName, what);
        return false;
    }
    return true;
}

void AsyncTask<void>::finish()
{
    if (!claimEnd("finish"))
        return;
    AsyncTaskStatus status = AsyncTaskStatus::Finished;
    if (mCancel.load())
        status = AsyncTaskStatus::Cancelled;
    else if (mStop.load())
        status = AsyncTaskStatus::Stopped;
    // The status is final before the signals go out, so a receiver of sDone already reads the
    // outcome.
    mStatus.store(static_cast<std::int32_t>(status));
    sRestoreOverrideCursor(this);
    sDone(this);
}

void AsyncTask<void>::fail(const std::string& message)
{
    if (!claimEnd("fail"))
        return;
    mStatus.store(static_cast<std::int32_t>(AsyncTaskStatus::Failed));
    sRestoreOverrideCursor(this);
    sError(this, message);
}

void AsyncTask<void>::cancel()
{
    // Only a request: a body that ignores it runs on to its end, and its finish() still gives
    // Cancelled.
    mCancel.exchange(true);
}

void AsyncTask<void>::onReportProgress(double value, const std::string& message)
{
    const double previous = mProgress.load();
    // With a whole of 100, a report of 120 goes out as 120 of 100; a following report of 130 first
    // raises the whole to 120.
    if (previous > mProgressWhole.load())
        mProgressWhole.store(previous);
    mProgress.store(value);
    sReportProgress(this, ProgressReport(message, mName, value, mProgressWhole.load()));
}

bool AsyncTask<void>::waitForWorker(std::chrono::steady_clock::time_point deadline)
{
    // Waiting on a future without a thread behind it is undefined, so validity is tested first.
    return !mFuture.valid() || mFuture.wait_until(deadline) == std::future_status::ready;
}

void AsyncTask<void>::failFromWorker(const std::string& message)
{
    if (mEnded.load()) {
        log::error("Task named {} threw after its end: {}", mName, message);
        return;
    }
    fail(message);
}

void AsyncTask<void>::run()
{
    // Nothing leaves the worker: the future never holds an exception. What the end signals' receivers
    // throw is logged.
    try {
        try {
            mBody(*this);
        } catch (const std::exception& error) {
            failFromWorker(std::string("Exception caught: ") + error.what());
        } catch (const std::string& text) {
            failFromWorker("Exception caught: " + text);
        } catch (const char* text) {
            // A thrown null pointer is replaced, as adding null to a std::string is undefined.
            failFromWorker(std::string("Exception caught: ") + (text ? text : ""));
        } catch (...) {
            failFromWorker("Unhandled exception caught.");
        }
        // Also reached after a caught exception; failFromWorker() has then set the end and nothing
        // more happens.
        if (!mEnded.load()) {
            spdlog::warn("Task named {} returned without ending; finished", mName);
            finish();
        }
    } catch (const std::exception& error) {
        log::error("Task named {} could not report its end: {}", mName, error.what());
    } catch (...) {
        log::error("Task named {} could not report its end", mName);
    }
}

} // namespace tarn::app
