#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QString>

#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/ProgressReport.h"

namespace tarn::app {

// The registry of the running tasks, on the GUI thread. It creates each task under a unique name,
// turns the tasks' ends and progress into Qt signals, which reach GUI-thread receivers queued, and
// deletes every task on the GUI thread once the receivers have had its end. It owns the progress
// popup. Destroying it cancels the tasks still running and waits for their workers, at most
// shutdownWait(); a task that does not end by then is logged by name and left to its worker.
class AsyncTaskManager : public QObject {
    Q_OBJECT
public:
    explicit AsyncTaskManager(QObject* parent = nullptr);
    ~AsyncTaskManager() override;

    // A new task under the name, owned by the manager; null when a task of that name is registered.
    // GUI thread only.
    AsyncTask<void>* createTask(const std::string& name);
    // The registered task of that name, or null. GUI thread only.
    AsyncTask<void>* findTask(const std::string& name) const;
    AsyncTaskProgressBar& progressBar() { return mProgressBar; }
    // How many tasks are registered (running, or ended and not yet deleted). GUI thread only.
    std::size_t taskCount() const { return mTasks.size(); }

    std::chrono::milliseconds shutdownWait() const { return mShutdownWait; }
    void setShutdownWait(std::chrono::milliseconds wait) { mShutdownWait = wait; }

    // The receivers of the tasks' signals; they run on the emitting thread, normally the worker.
    void onTaskDone(AsyncTask<void>* task);
    void onTaskError(AsyncTask<void>* task, const std::string& message);
    void onTaskReportProgress(const AsyncTask<void>* task, const ProgressReport& report);
    void onSetOverrideCursor(const AsyncTask<void>* task, Qt::CursorShape shape);
    void onRestoreOverrideCursor(const AsyncTask<void>* task);

Q_SIGNALS:
    void sTaskDone(QString taskName, double progress);
    void sTaskError(QString taskName, QString message);
    void sTaskReportProgress(tarn::app::ProgressReport report);
    void signalPrivate_destroyTaskLater(QString taskName);
    void signalPrivate_setOverrideCursor(Qt::CursorShape shape);
    void signalPrivate_restoreOverrideCursor();

private Q_SLOTS:
    void onSignalPrivate_destroyTaskLater(const QString& taskName);
    void onSignalPrivate_setOverrideCursor(Qt::CursorShape shape);
    void onSignalPrivate_restoreOverrideCursor();

private:
    // What the tasks' signals are connected to: it passes them on to the manager while it exists, so
    // that a worker still running after the manager has gone emits into nothing.
    struct Relay;

    std::shared_ptr<Relay> mRelay;
    std::unordered_map<std::string, std::unique_ptr<AsyncTaskBase>> mTasks;
    AsyncTaskProgressBar mProgressBar;
    std::chrono::milliseconds mShutdownWait{std::chrono::seconds(30)};
    // Busy cursors pushed for tasks and not yet popped; the manager pops them when it goes, as the
    // restore requests of tasks still running then never arrive.
    int mOverrideCursors = 0;
};

} // namespace tarn::app
