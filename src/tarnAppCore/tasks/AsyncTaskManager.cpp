/*
 * Owns the tasks and carries their signals from the workers to the GUI thread. A task emits into
 * the relay, the relay calls the manager under a shared lock, and the manager emits Qt signals
 * whose GUI-side slots update the popup, change the cursor and delete the task. The task map and
 * the cursor count are touched only on the GUI thread and have no lock; the relay's lock guards
 * just the pointer back to the manager. An end is announced before the deletion is requested, and
 * that order must stay.
 */
#include "tarnAppCore/tasks/AsyncTaskManager.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include <QCursor>
#include <QGuiApplication>

#include "core/log.h"

namespace tarn::app {

// Workers take the lock shared, so several can emit at once; the manager's destructor takes it
// exclusively. It is held for the whole forwarded call, so the manager cannot go away in the
// middle of one.
struct AsyncTaskManager::Relay {
    std::shared_mutex lock;
    // Null once the manager's destructor has detached it; the calls below then do nothing.
    AsyncTaskManager* manager = nullptr;

    void done(AsyncTask<void>* task)
    {
        std::shared_lock guard(lock);
        if (manager)
            manager->onTaskDone(task);
    }
    void error(AsyncTask<void>* task, std::string message)
    {
        std::shared_lock guard(lock);
        if (manager)
            manager->onTaskError(task, message);
    }
    void reportProgress(const AsyncTask<void>* task, ProgressReport report)
    {
        std::shared_lock guard(lock);
        if (manager)
            manager->onTaskReportProgress(task, report);
    }
    void setOverrideCursor(const AsyncTask<void>* task, Qt::CursorShape shape)
    {
        std::shared_lock guard(lock);
        if (manager)
            manager->onSetOverrideCursor(task, shape);
    }
    void restoreOverrideCursor(const AsyncTask<void>* task)
    {
        std::shared_lock guard(lock);
        if (manager)
            manager->onRestoreOverrideCursor(task);
    }
};

namespace {

// Tasks whose workers did not end when their manager went, with the relay they still emit into.
// Kept for the rest of the process: deleting such a task would wait for its worker.
struct AbandonedTask {
    AsyncTaskBase* task;
    // Held as void because Relay is a private type of the manager; the shared pointer still
    // destroys it correctly.
    std::shared_ptr<void> relay;
};

void abandon(AsyncTaskBase* task, std::shared_ptr<void> relay)
{
    static std::mutex lock;
    // Allocated and never freed, so that static destruction at exit does not take the relays from
    // workers still emitting into them.
    static auto* abandoned = new std::vector<AbandonedTask>();
    std::lock_guard guard(lock);
    abandoned->push_back(AbandonedTask{task, std::move(relay)});
}

bool hasGuiApplication()
{
    // False without an application object, and with a plain QCoreApplication, where there is no
    // cursor to override.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

AsyncTaskManager::AsyncTaskManager(QObject* parent)
    : QObject(parent), mRelay(std::make_shared<Relay>()), mProgressBar(this)
{
    registerProgressReportType();
    // Queued connections copy their arguments by meta type, so the cursor shape must be registered
    // before a worker can send one.
    qRegisterMetaType<Qt::CursorShape>("Qt::CursorShape");
    mRelay->manager = this;
    // Queued even when emitted on the GUI thread. A direct call would delete the task while it is
    // still inside its own sDone or sError, and its destructor would wait for a worker that may be
    // the caller.
    connect(this, &AsyncTaskManager::signalPrivate_destroyTaskLater, this,
            &AsyncTaskManager::onSignalPrivate_destroyTaskLater, Qt::QueuedConnection);
    // Direct when start() is called on the GUI thread, so the cursor changes at once; queued when
    // the request comes from a worker.
    connect(this, &AsyncTaskManager::signalPrivate_setOverrideCursor, this,
            &AsyncTaskManager::onSignalPrivate_setOverrideCursor, Qt::AutoConnection);
    connect(this, &AsyncTaskManager::signalPrivate_restoreOverrideCursor, this,
            &AsyncTaskManager::onSignalPrivate_restoreOverrideCursor, Qt::AutoConnection);
    connect(this, &AsyncTaskManager::sTaskDone, &mProgressBar, &AsyncTaskProgressBar::onTaskDone);
    connect(this, &AsyncTaskManager::sTaskError, &mProgressBar, &AsyncTaskProgressBar::onTaskError);
    connect(this, &AsyncTaskManager::sTaskReportProgress, &mProgressBar, &AsyncTaskProgressBar::onTaskReportProgress);
}

AsyncTaskManager::~AsyncTaskManager()
{
    // One deadline for all tasks: with a wait of 30 s, three stuck tasks cost 30 s together, not
    // 90. The relay's lock is not held meanwhile, so workers can still deliver their ends.
    const auto deadline = std::chrono::steady_clock::now() + mShutdownWait;
    // All are cancelled before the first wait, so they wind down side by side.
    for (auto& entry : mTasks)
        entry.second->cancel();
    std::vector<std::string> running;
    for (auto& entry : mTasks) {
        if (!entry.second->waitForWorker(deadline))
            running.push_back(entry.first);
    }
    {
        // From here on no worker reaches the manager; one that is in it now is waited for.
        std::unique_lock guard(mRelay->lock);
        mRelay->manager = nullptr;
    }
    // The popup must drop its pointer to each task before the task is deleted or given up.
    for (auto& entry : mTasks) {
        mProgressBar.removeTask(entry.first);
        if (std::find(running.begin(), running.end(), entry.first) != running.end()) {
            log::error("Task named {} did not end within {} ms of the task manager's end; left running", entry.first,
                       mShutdownWait.count());
            // release() takes the task out of the map's ownership, so that clear() below neither
            // deletes it nor blocks in its destructor. The copied relay pointer keeps its signals'
            // target alive.
            abandon(entry.second.release(), mRelay);
        }
    }
    mTasks.clear();
    for (; mOverrideCursors > 0 && hasGuiApplication(); --mOverrideCursors)
        QGuiApplication::restoreOverrideCursor();
    disconnect(this, &AsyncTaskManager::signalPrivate_destroyTaskLater, this,
               &AsyncTaskManager::onSignalPrivate_destroyTaskLater);
    disconnect(this, &AsyncTaskManager::signalPrivate_setOverrideCursor, this,
               &AsyncTaskManager::onSignalPrivate_setOverrideCursor);
    disconnect(this, &AsyncTaskManager::signalPrivate_restoreOverrideCursor, this,
               &AsyncTaskManager::onSignalPrivate_restoreOverrideCursor);
}

AsyncTask<void>* AsyncTaskManager::createTask(const std::string& name)
{
    // A name stays taken until the queued deletion has run, so a task that has just finished still
    // blocks a new one of its name.
    if (mTasks.count(name))
        return nullptr;
    auto task = std::make_unique<AsyncTask<void>>(name);
    // The signals hold a bare pointer to the relay. It outlives the tasks, through mRelay or
    // through the list of abandoned ones.
    task->sReportProgress.connect<&Relay::reportProgress>(mRelay.get());
    task->sDone.connect<&Relay::done>(mRelay.get());
    task->sError.connect<&Relay::error>(mRelay.get());
    task->sSetOverrideCursor.connect<&Relay::setOverrideCursor>(mRelay.get());
    task->sRestoreOverrideCursor.connect<&Relay::restoreOverrideCursor>(mRelay.get());
    // Taken before the move below, which leaves the local pointer null.
    AsyncTask<void>* created = task.get();
    mTasks.max_load_factor(1.0f);
    mTasks.emplace(name, std::move(task));
    return created;
}

AsyncTask<void>* AsyncTaskManager::findTask(const std::string& name) const
{
    const auto found = mTasks.find(name);
    // The map holds the base type; the cast gives null for a task of another kind.
    return found == mTasks.end() ? nullptr : dynamic_cast<AsyncTask<void>*>(found->second.get());
}

void AsyncTaskManager::onTaskDone(AsyncTask<void>* task)
{
    log::info("Task named {} is done at: {}", task->name(), task->progress());
    // Receivers get the name and not the task, since a queued one may run when the task is already
    // deleted.
    const QString name = QString::fromStdString(task->name());
    Q_EMIT sTaskDone(name, task->progress());
    // Qt delivers events queued for one thread in posting order, so receivers on the GUI thread
    // see the end first and can still find the task.
    Q_EMIT signalPrivate_destroyTaskLater(name);
}

void AsyncTaskManager::onTaskError(AsyncTask<void>* task, const std::string& message)
{
    log::info("Task named {} failed at {}: {}", task->name(), task->progress(), message);
    const QString name = QString::fromStdString(task->name());
    Q_EMIT sTaskError(name, QString::fromStdString(message));
    Q_EMIT signalPrivate_destroyTaskLater(name);
}

void AsyncTaskManager::onTaskReportProgress(const AsyncTask<void>* /*task*/, const ProgressReport& report)
{
    Q_EMIT sTaskReportProgress(report);
}

void AsyncTaskManager::onSetOverrideCursor(const AsyncTask<void>* /*task*/, Qt::CursorShape shape)
{
    // Goes through a signal because the application's cursor may be changed on the GUI thread
    // only.
    Q_EMIT signalPrivate_setOverrideCursor(shape);
}

void AsyncTaskManager::onRestoreOverrideCursor(const AsyncTask<void>* /*task*/)
{
    Q_EMIT signalPrivate_restoreOverrideCursor();
}

void AsyncTaskManager::onSignalPrivate_destroyTaskLater(const QString& taskName)
{
    const std::string name = taskName.toStdString();
    const auto found = mTasks.find(name);
    if (found == mTasks.end())
        return;
    // The popup lets go of the task's cancel first, also when it missed the task's end.
    mProgressBar.removeTask(name);
    // Taken out of the map before deletion, so the registry no longer lists the task while its
    // destructor waits.
    std::unique_ptr<AsyncTaskBase> task = std::move(found->second);
    mTasks.erase(found);
    // Waits for the worker to leave the end signal. The relay's lock is not held here, so the
    // worker can finish its forwarded call.
    task.reset();
}

void AsyncTaskManager::onSignalPrivate_setOverrideCursor(Qt::CursorShape shape)
{
    if (!hasGuiApplication())
        return;
    QGuiApplication::setOverrideCursor(QCursor(shape));
    // Qt stacks override cursors, so they are counted: two tasks give 2, the first end pops to 1,
    // and the busy cursor stays until the second end.
    ++mOverrideCursors;
}

void AsyncTaskManager::onSignalPrivate_restoreOverrideCursor()
{
    // At zero there is nothing of the manager's left to pop; going on could remove a cursor pushed
    // elsewhere.
    if (!hasGuiApplication() || mOverrideCursors == 0)
        return;
    QGuiApplication::restoreOverrideCursor();
    --mOverrideCursors;
}

} // namespace tarn::app
