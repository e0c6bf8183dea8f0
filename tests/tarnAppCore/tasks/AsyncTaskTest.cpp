/*
 * Exercises the life of a background task: created under a name by the manager, started with a
 * body that runs on a worker, ended once, then announced and deleted on the GUI thread. Because
 * announcements arrive through the event loop, the tests turn that loop with runEventsUntil before
 * they look at what was recorded. Promises hold a body at a known point wherever a check needs the
 * task to be still running. The later tests cover a manager that goes away before its task, and
 * work that runs aside while the caller's event loop keeps turning.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/TaskInEventLoop.h"
#include "tarnAppCore/tasks/TasksTestSupport.h"

namespace tarn::test {
namespace {

using app::AsyncTask;
using app::AsyncTaskManager;
using app::AsyncTaskStatus;
using app::ProgressReport;

// What the manager announced on the GUI thread.
struct Ends {
    std::vector<QString> done;
    std::vector<std::pair<QString, QString>> errors;
    std::vector<ProgressReport> reports;

    // The manager is also the context object of the connections, so a signal emitted on a worker
    // is queued to the manager's thread and the vectors need no lock. The lambdas keep this
    // pointer, so the object must stay in place while announcements can arrive.
    explicit Ends(AsyncTaskManager& manager)
    {
        // Received on the GUI thread, as every listener of the manager is.
        QObject::connect(&manager, &AsyncTaskManager::sTaskDone, &manager,
                         [this](const QString& name, double) { done.push_back(name); });
        QObject::connect(&manager, &AsyncTaskManager::sTaskError, &manager,
                         [this](const QString& name, const QString& message) { errors.emplace_back(name, message); });
        QObject::connect(&manager, &AsyncTaskManager::sTaskReportProgress, &manager,
                         [this](const ProgressReport& report) { reports.push_back(report); });
    }
    // Adds both kinds of end, so a value of 1 rules out a task that announced done and error
    // together.
    std::size_t count() const { return done.size() + errors.size(); }
};

// The status a task had when its end was signalled, read on the worker.
struct EndStatus {
    // Atomic because the worker writes it while the test's thread reads it.
    std::atomic<int> status{0};

    // Call this before start, or a short body may end before the handlers are connected. The
    // status is copied inside the handler, since the task may already be deleted when the test
    // compares it.
    void watch(AsyncTask<void>* task)
    {
        task->sDone.connect([this](AsyncTask<void>* ended) { status = static_cast<int>(ended->status()); });
        task->sError.connect([this](AsyncTask<void>* ended, std::string) { status = static_cast<int>(ended->status()); });
    }
};

TEST(AsyncTask, NameIsTakenUntilTheEndWasProcessed)
{
    AsyncTaskManager manager;
    Ends ends(manager);
    AsyncTask<void>* first = manager.createTask("Import model part");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->status(), AsyncTaskStatus::Created);
    // The name is reserved by createTask itself, not by start; a second request gets null rather
    // than the existing task.
    EXPECT_EQ(manager.createTask("Import model part"), nullptr);
    EXPECT_EQ(manager.findTask("Import model part"), first);

    std::promise<void> release;
    // The body blocks on this future, so the Running checks below cannot race with the end. It is
    // a shared future because the closure must be copyable, which a plain std::future would
    // prevent.
    std::shared_future<void> released = release.get_future().share();
    first->start([released](AsyncTask<void>& task) {
        released.wait();
        task.finish();
    });
    EXPECT_EQ(first->status(), AsyncTaskStatus::Running);
    EXPECT_EQ(manager.createTask("Import model part"), nullptr) << "a running task keeps its name";
    EXPECT_NE(manager.createTask("Import model other"), nullptr) << "other names are free";

    release.set_value();
    // Once the name is no longer found, the pointer in first must not be used again.
    ASSERT_TRUE(runEventsUntil([&] { return manager.findTask("Import model part") == nullptr; }));
    EXPECT_EQ(ends.done, std::vector<QString>{"Import model part"});
    AsyncTask<void>* second = manager.createTask("Import model part");
    EXPECT_NE(second, nullptr) << "the name is free once the end was processed";
}

TEST(AsyncTask, EveryWayOfEndingGivesItsStatusAndSignal)
{
    // One way for a body to end, with the status and the error text expected from it. A cancelled
    // task has no error text: it ends with sDone like a finished one, and its status alone tells
    // the two apart.
    struct Case {
        const char* what;
        std::function<void(AsyncTask<void>&)> body;
        bool cancelFirst;
        AsyncTaskStatus status;
        // Empty for a task that ends with sDone.
        QString error;
    };
    const Case cases[] = {
        {"finish", [](AsyncTask<void>& task) { task.finish(); }, false, AsyncTaskStatus::Finished, {}},
        {"cancelled before finish", [](AsyncTask<void>& task) { task.finish(); }, true, AsyncTaskStatus::Cancelled, {}},
        {"fail", [](AsyncTask<void>& task) { task.fail("Error exporting model."); }, false, AsyncTaskStatus::Failed,
         "Error exporting model."},
        {"std::runtime_error", [](AsyncTask<void>&) { throw std::runtime_error("x"); }, false, AsyncTaskStatus::Failed,
         "Exception caught: x"},
        {"an int", [](AsyncTask<void>&) { throw 7; }, false, AsyncTaskStatus::Failed, "Unhandled exception caught."},
        {"a std::string", [](AsyncTask<void>&) { throw std::string("text"); }, false, AsyncTaskStatus::Failed,
         "Exception caught: text"},
        {"a C string", [](AsyncTask<void>&) { throw "chars"; }, false, AsyncTaskStatus::Failed, "Exception caught: chars"},
        // A body has exactly one end: the second is ignored, and so is a throw after it.
        {"finish, then fail", [](AsyncTask<void>& task) { task.finish(); task.fail("late"); }, false,
         AsyncTaskStatus::Finished, {}},
        {"finish, then throw", [](AsyncTask<void>& task) { task.finish(); throw std::runtime_error("late"); }, false,
         AsyncTaskStatus::Finished, {}},
        // A body that forgets to end must not keep its name and the popup forever.
        {"returns without an end", [](AsyncTask<void>&) {}, false, AsyncTaskStatus::Finished, {}},
    };
    for (const Case& c : cases) {
        // A new manager for each case keeps a late announcement of one case out of the counts of
        // the next.
        AsyncTaskManager manager;
        Ends ends(manager);
        EndStatus end;
        AsyncTask<void>* task = manager.createTask("Slice async task");
        ASSERT_NE(task, nullptr);
        end.watch(task);
        // Cancelling before start makes the outcome independent of how fast the worker gets going.
        if (c.cancelFirst)
            task->cancel();
        task->start(c.body);
        ASSERT_TRUE(runEventsUntil([&] { return manager.findTask("Slice async task") == nullptr; })) << c.what;
        EXPECT_EQ(end.status.load(), static_cast<int>(c.status)) << c.what;
        EXPECT_EQ(ends.count(), 1u) << c.what << ": exactly one end";
        if (c.error.isEmpty()) {
            EXPECT_EQ(ends.done.size(), 1u) << c.what;
        } else {
            // Must stop here on a mismatch, as the next check reads the first element.
            ASSERT_EQ(ends.errors.size(), 1u) << c.what;
            EXPECT_EQ(ends.errors[0].second, c.error) << c.what;
        }
    }
}

TEST(AsyncTask, ReportsCarryTheWholeRaisedByAnEarlierOvershoot)
{
    AsyncTaskManager manager;
    Ends ends(manager);
    AsyncTask<void>* task = manager.createTask("Export model cube");
    // Trace of the whole: 40 is reported against 100, 150 still against 100, and 160 against the
    // 150 left by the report before it.
    task->start([](AsyncTask<void>& task) {
        task.onReportProgress(40, "joining");
        task.onReportProgress(150);
        task.onReportProgress(160);
        task.finish();
    });
    ASSERT_TRUE(runEventsUntil([&] { return ends.count() == 1; }));
    ASSERT_EQ(ends.reports.size(), 3u);
    EXPECT_EQ(ends.reports[0].message, "joining");
    EXPECT_EQ(ends.reports[0].taskName, "Export model cube");
    EXPECT_EQ(ends.reports[0].whole, 100.0);
    EXPECT_EQ(ends.reports[1].value, 150.0);
    EXPECT_EQ(ends.reports[1].whole, 100.0) << "the overshooting report keeps the whole";
    EXPECT_EQ(ends.reports[2].whole, 150.0) << "the next report carries the raised whole";
}

TEST(AsyncTask, BusyCursorLastsWhileTheTaskRuns)
{
    // The override cursor belongs to the application, not to the manager, so one left behind by an
    // earlier test would falsify the checks below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    AsyncTaskManager manager;
    Ends ends(manager);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AsyncTask<void>* task = manager.createTask("Upload");
    task->start([released](AsyncTask<void>& task) {
        released.wait();
        task.finish();
    });
    // No events are processed between start and this line, so the cursor has to be set within
    // start itself. The assertion also guards the dereference that follows.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "start asks for the busy cursor on the GUI thread";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    release.set_value();
    ASSERT_TRUE(runEventsUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(AsyncTask, ManagerGoingCancelsRunningTasksAndWaitsForThem)
{
    std::atomic<bool> bodyEnded{false};
    // Declared outside the block, like the flag above, because the task ends during the manager's
    // destructor and the worker still writes to both then.
    EndStatus end;
    {
        AsyncTaskManager manager;
        AsyncTask<void>* task = manager.createTask("Load meshes");
        end.watch(task);
        task->start([&bodyEnded](AsyncTask<void>& task) {
            // Within the manager's wait at its end: a cancel that never comes ends the body
            // unfinished by cancel, before the manager gives up on it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Leaving the loop by the time limit would make the finish below end as Finished
            // instead of Cancelled, which the status check after the block detects.
            while (!task.isCancelled() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            task.finish();
            // Set after finish, so a true value shows that the manager waited beyond the task's
            // end signal and not merely for it.
            bodyEnded = true;
        });
    }
    EXPECT_TRUE(bodyEnded.load()) << "the worker had ended before the manager was gone";
    EXPECT_EQ(end.status.load(), static_cast<int>(AsyncTaskStatus::Cancelled));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor went with the manager";
}

TEST(AsyncTask, ATaskThatIgnoresCancelIsLeftToItsWorkerWithoutHarm)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Signals that the body got through its last calls on the task, which the test cannot learn
    // from a manager that no longer exists.
    std::promise<void> ended;
    std::future<void> hasEnded = ended.get_future();
    {
        AsyncTaskManager manager;
        // The body is not released until the manager is gone, so the destructor runs into this
        // limit; a short one keeps the test quick.
        manager.setShutdownWait(std::chrono::milliseconds(100));
        AsyncTask<void>* task = manager.createTask("Stubborn");
        task->start([released, &ended](AsyncTask<void>& task) {
            released.wait();
            // These calls run after the manager's destruction, so the task object has to outlive
            // the manager that created it.
            task.onReportProgress(1);
            task.finish();
            ended.set_value();
        });
    }
    // The manager is gone; the worker's reports and end go nowhere.
    release.set_value();
    EXPECT_EQ(hasEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Turns the queue within this test, so that anything left by the worker is delivered here and
    // not during a later test.
    EXPECT_TRUE(runQueuedEvents()) << "what the worker posted was handled";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(AsyncTask, TasksAreDeletedOnTheGuiThread)
{
    // The body's captures live as long as the task: their destruction shows where the task went.
    struct Probe {
        std::atomic<QThread*>* deletedOn;
        ~Probe() { deletedOn->store(QThread::currentThread()); }
    };
    // Declared before the manager, so it still exists if the task is destroyed as late as the
    // manager's own end.
    std::atomic<QThread*> deletedOn{nullptr};
    AsyncTaskManager manager;
    AsyncTask<void>* task = manager.createTask("Probe");
    // Copies of the closure share one Probe, so its destructor runs once, when the last copy goes,
    // and not for each temporary copy.
    auto probe = std::shared_ptr<Probe>(new Probe{&deletedOn});
    task->start([probe](AsyncTask<void>& task) { task.finish(); });
    // Without this the test would hold a reference of its own, the Probe would outlive the task
    // and the wait below would time out.
    probe.reset();
    ASSERT_TRUE(runEventsUntil([&] { return deletedOn.load() != nullptr; }));
    EXPECT_EQ(deletedOn.load(), QThread::currentThread());
}

// Work run with the event loop turning runs on the task's worker while the GUI thread handles its
// events; its exception comes back to the caller, and the task ends either way.
TEST(AsyncTask, WorkRunTurningTheEventLoopRunsAsideWhileEventsAreHandled)
{
    AsyncTaskManager manager;
    Ends ends(manager);
    std::atomic<bool> timerFired{false};
    // A zero timer still needs a turn of the event loop to fire, so it cannot fire before the call
    // below starts handling events.
    QTimer::singleShot(0, &manager, [&timerFired] { timerFired = true; });
    Qt::HANDLE workThread = nullptr;
    bool sawTimer = false;
    // The work captures local variables by reference and writes two of them without a lock. That
    // depends on the call returning only after the work has ended.
    app::runTurningEventLoop(*manager.createTask("Aside"), [&] {
        workThread = QThread::currentThreadId();
        // Waits, within a limit, for an event that only the GUI thread's loop handles.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!timerFired && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawTimer = timerFired;
    });
    EXPECT_TRUE(sawTimer) << "the GUI thread's events ran while the work waited";
    EXPECT_NE(workThread, QThread::currentThreadId());
    // The call may return before the end of the task is announced, so the count is awaited and not
    // read at once.
    ASSERT_TRUE(runEventsUntil([&ends] { return ends.count() == 1; }));
    EXPECT_EQ(ends.done.size(), 1u);

    // The exception must reach the caller with its type kept, although it was thrown on another
    // thread.
    EXPECT_THROW(app::runTurningEventLoop(*manager.createTask("Aside failing"),
                                          [] { throw std::runtime_error("broken"); }),
                 std::runtime_error);
    // Ends has collected both tasks by now, hence two: one done from the first and one error from
    // this one.
    ASSERT_TRUE(runEventsUntil([&ends] { return ends.count() == 2; }));
    ASSERT_EQ(ends.errors.size(), 1u);
    // The text is the bare what() of the exception, without the "Exception caught: " that a throw
    // from a body given to start receives.
    EXPECT_EQ(ends.errors.front(), std::make_pair(QString("Aside failing"), QString("broken")));
}

} // namespace
} // namespace tarn::test
