#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/TasksTestSupport.h"

namespace tarn::test {
namespace {

using app::AsyncTask;
using app::AsyncTaskManager;
using app::AsyncTaskProgressBar;
using app::ProgressReport;

// The QML popup's share: it reports itself visible once it has opened.
void standInForQml(AsyncTaskProgressBar& popup)
{
    // The zero timer puts the report off to a later turn of the event loop, so it does not come
    // from inside the signal's own emission. With the popup as context, a pending call is dropped
    // if the popup goes first.
    QObject::connect(&popup, &AsyncTaskProgressBar::showProgressChanged, &popup, [&popup](bool showing) {
        if (showing)
            QTimer::singleShot(0, &popup, [&popup] { popup.onPopupBecameVisible(); });
    });
}

struct CancelCounter {
    int calls = 0;
    void onCancel() { ++calls; }
};

TEST(AsyncTaskProgressBar, ProgressAddsUpOverTheConnectedTasks)
{
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    AsyncTask<void>* a = manager.createTask("A");
    AsyncTask<void>* b = manager.createTask("B");
    popup.connectToTask(a);
    popup.connectToTask(b);
    EXPECT_EQ(popup.progressValue(), 0.0);
    EXPECT_EQ(popup.progressMessage(), "0 %");

    popup.onTaskReportProgress(ProgressReport("", "A", 50, 100));
    popup.onTaskReportProgress(ProgressReport("", "B", 1, 1));
    // Values and wholes are summed apart: (50 + 1) / (100 + 1) is about 0.505, so a task weighs as
    // much as its whole. The mean of the two fractions would be 0.75.
    EXPECT_DOUBLE_EQ(popup.progressValue(), 51.0 / 101.0);
    EXPECT_EQ(popup.progressMessage(), "50 %");
    // A new format rebuilds the text at once from the sums held, without another report.
    popup.setProgressFormatString("%{Value} of %{Whole} (%{Percentage}%)");
    EXPECT_EQ(popup.progressMessage(), "51 of 101 (50%)");

    // A report of a task that is not connected changes nothing and announces nothing.
    int announced = 0;
    QObject::connect(&popup, &AsyncTaskProgressBar::progressValueChanged, [&](double) { ++announced; });
    popup.onTaskReportProgress(ProgressReport("", "Elsewhere", 5, 5));
    EXPECT_DOUBLE_EQ(popup.progressValue(), 51.0 / 101.0);
    EXPECT_EQ(announced, 0);

    // A report that is no number never makes the bar or the percentage one.
    popup.setProgressFormatString("%{Percentage} %");
    // One NaN makes the whole sum NaN, so the bar falls back to 0 and does not show B's finished
    // part alone.
    popup.onTaskReportProgress(ProgressReport("", "A", std::nan(""), 100));
    EXPECT_EQ(popup.progressValue(), 0.0);
    EXPECT_EQ(popup.progressMessage(), "0 %");
    popup.onTaskReportProgress(ProgressReport("", "A", 1e308, 1e-308));
    // Twice 1e308 is past the largest double, about 1.8e308, so the summed value is infinite; that
    // too has to read as 0, not as a full bar.
    popup.onTaskReportProgress(ProgressReport("", "B", 1e308, 0));
    EXPECT_EQ(popup.progressValue(), 0.0);
    EXPECT_EQ(popup.progressMessage(), "0 %");
}

TEST(AsyncTaskProgressBar, AccumulatedReportsAddUp)
{
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    standInForQml(popup);
    AsyncTask<void>* task = manager.createTask("Upload tray 1");
    popup.show(true, false, true, true, "UPLOADING...", "Uploading");
    popup.connectToTask(task);
    for (int i = 0; i < 3; ++i)
        popup.onTaskReportProgress(ProgressReport("", "Upload tray 1", 1, 10));
    // The values add up but the whole does not: 3 / 10. Adding the wholes as well would give 3 /
    // 30, the same 0.1 as a single report.
    EXPECT_DOUBLE_EQ(popup.progressValue(), 0.3);
    EXPECT_EQ(popup.progressMessage(), "30 %");
    popup.setProgressFormatString("%{Value}");
    EXPECT_EQ(popup.progressMessage(), "3");
    popup.setProgressFormatString("%{Percentage} %");

    // Without accumulation the last report stands; opening again starts from nothing.
    popup.show(false, false, false, false, "", "");
    popup.show(true, false, false, false, "UPLOADING...", "Uploading");
    popup.connectToTask(task);
    for (int i = 0; i < 3; ++i)
        popup.onTaskReportProgress(ProgressReport("", "Upload tray 1", 1, 10));
    // Had accumulation survived the reopening, this would be 0.3, or 0.6 with the earlier sum kept
    // too.
    EXPECT_DOUBLE_EQ(popup.progressValue(), 0.1);
}

TEST(AsyncTaskProgressBar, ShowSetsButtonTitleAndMessageAndWaitsUntilVisible)
{
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    standInForQml(popup);
    int keysReleased = 0;
    std::vector<bool> shown;
    QObject::connect(&popup, &AsyncTaskProgressBar::showProgressChanged, [&](bool showing) { shown.push_back(showing); });
    popup.sReleasePressedKeys.connect(std::function<void()>([&] { ++keysReleased; }));

    popup.show(true, false, false, false, "EXPORTING...", "Exporting model (cube)");
    EXPECT_TRUE(popup.showProgress());
    EXPECT_EQ(popup.buttonText(), "") << "without cancel the button is hidden";
    EXPECT_EQ(popup.title(), "EXPORTING...");
    EXPECT_EQ(popup.message(), "Exporting model (cube)");
    EXPECT_EQ(keysReleased, 1);

    popup.show(true, false, true, false, "SLICING...", "Slicing");
    EXPECT_EQ(popup.buttonText(), "Cancel");
    EXPECT_EQ(popup.title(), "SLICING...");
    // The signal tells of a change of state, so the second show replaces the texts and the button
    // without another true.
    EXPECT_EQ(shown, std::vector<bool>{true}) << "a second show keeps the open popup";

    popup.show(false, false, false, false, "", "");
    EXPECT_FALSE(popup.showProgress());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST(AsyncTaskProgressBar, CancelReachesEveryConnectedTaskAndDelegate)
{
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    AsyncTask<void>* a = manager.createTask("A");
    AsyncTask<void>* b = manager.createTask("B");
    AsyncTask<void>* loose = manager.createTask("Not connected");
    CancelCounter slicer;
    popup.connectToTask(a);
    popup.connectToTask(b);
    // Connecting a task twice has to be harmless: b is still cancelled below.
    popup.connectToTask(b);
    popup.sCancel.connect<&CancelCounter::onCancel>(&slicer);
    // None of the tasks was started, so the cancel is seen in their state alone, without a worker
    // to react to it.
    popup.cancelTask();
    EXPECT_TRUE(a->isCancelled());
    EXPECT_TRUE(b->isCancelled());
    EXPECT_FALSE(loose->isCancelled());
    EXPECT_EQ(slicer.calls, 1);
    EXPECT_TRUE(popup.buttonPressed());
    // The counter is declared after the manager and so is destroyed before the popup; no
    // connection to it may be left.
    popup.sCancel.disconnect<&CancelCounter::onCancel>(&slicer);
}

TEST(AsyncTaskProgressBar, EndOfTheLastConnectedTaskClosesThePopup)
{
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    standInForQml(popup);
    popup.show(true, false, true, false, "IMPORTING...", "Importing");

    // A task that is none of the popup's ends while it opens: the popup stays.
    AsyncTask<void>* other = manager.createTask("Background");
    other->start([](AsyncTask<void>& task) { task.finish(); });
    // The manager lets go of an ended task while events run, so a null here means that the end has
    // been handled and the popup had its chance to close. The task pointer must not be used from
    // here on.
    ASSERT_TRUE(runEventsUntil([&] { return manager.findTask("Background") == nullptr; }));
    EXPECT_TRUE(popup.showProgress());

    // Holds both workers back until both tasks are connected. Otherwise the first could end while
    // it is the popup's only task, and the popup would close too early.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<AsyncTask<void>*> tasks;
    for (const char* name : {"Import model a", "Import model b"}) {
        AsyncTask<void>* task = manager.createTask(name);
        popup.connectToTask(task);
        task->start([released](AsyncTask<void>& task) {
            task.onReportProgress(50);
            released.wait();
            // One task succeeds and the other fails: a failure has to count as an end too, or the
            // popup would stay open for it.
            if (task.name() == "Import model a")
                task.finish();
            else
                task.fail("Cannot read the file");
        });
    }
    // Must come before the wait: until then both workers are blocked and no end could arrive to
    // complete it.
    release.set_value();
    popup.waitUntilProgressCompletes();
    EXPECT_FALSE(popup.showProgress());
    EXPECT_FALSE(popup.isConnected("Import model a"));
    EXPECT_FALSE(popup.isConnected("Import model b"));
    // A cancel after the ends reaches no task any more.
    popup.cancelTask();
    ASSERT_TRUE(runEventsUntil([&] { return manager.findTask("Import model b") == nullptr; }));
}

// Workers report progress and messages while the GUI thread keeps its pace: every change reaches
// QML on the GUI thread, no turn of the event loop waits long, and every task goes on the GUI
// thread.
// Fifty tasks report from their threads while a 10 ms timer measures the GUI event loop's pace;
// longestGap is the longest gap between two of its ticks.
void runFiftyReportingWorkers(qint64& longestGap)
{
    constexpr int taskCount = 50;
    constexpr int reportsPerTask = 40;
    // Lives in the function given to a task, so its destructor runs where that function is
    // destroyed and shows on which thread the task went.
    struct Probe {
        std::atomic<int>* deletedOffGui;
        std::atomic<int>* deleted;
        QThread* gui;
        ~Probe()
        {
            if (QThread::currentThread() != gui)
                ++*deletedOffGui;
            ++*deleted;
        }
    };
    // Declared before the manager so that they outlive it: probes and signal handlers write to
    // them until the last task is gone. They are atomic because a wrong thread may be the one that
    // counts.
    std::atomic<int> deletedOffGui{0};
    std::atomic<int> deleted{0};
    std::atomic<int> notificationsOffGui{0};
    std::atomic<int> notifications{0};

    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    standInForQml(popup);
    QThread* gui = QThread::currentThread();
    auto onGui = [&] {
        ++notifications;
        if (QThread::currentThread() != gui)
            ++notificationsOffGui;
    };
    // A direct connection runs the handler on the thread that emits. The default one would queue a
    // worker's emission to the GUI thread and so hide the very case being counted.
    QObject::connect(&popup, &AsyncTaskProgressBar::messageChanged, &popup, onGui, Qt::DirectConnection);
    QObject::connect(&popup, &AsyncTaskProgressBar::progressValueChanged, &popup, onGui, Qt::DirectConnection);
    QObject::connect(&popup, &AsyncTaskProgressBar::progressMessageChanged, &popup, onGui, Qt::DirectConnection);

    // The event loop's pace: the longest gap between two ticks of a 10 ms timer.
    QElapsedTimer clock;
    qint64 lastTick = -1;
    longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The first tick has no predecessor and just sets the start. Ticks at 10, 21 and 60 ms
        // give gaps of 11 and 39, so 39 is kept.
        if (lastTick >= 0)
            longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    popup.show(true, false, true, false, "WORKING...", "Working");
    // The clock starts after show has returned, so the time the popup takes to open is not counted
    // as a gap.
    clock.start();
    ticker.start(10);
    for (int i = 0; i < taskCount; ++i) {
        AsyncTask<void>* task = manager.createTask("Worker " + std::to_string(i));
        ASSERT_NE(task, nullptr);
        task->setProgressWhole(reportsPerTask);
        popup.connectToTask(task);
        auto probe = std::shared_ptr<Probe>(new Probe{&deletedOffGui, &deleted, gui});
        task->start([probe, &popup, i](AsyncTask<void>& task) {
            for (int r = 1; r <= reportsPerTask && !task.isCancelled(); ++r) {
                task.onReportProgress(r);
                popup.setMessage(QString("Worker %1 at %2").arg(i).arg(r));
                popup.reportProgress(ProgressReport("", "Direct " + std::to_string(i), r, reportsPerTask));
                // Forty pauses of 2 ms keep each worker reporting for at least 80 ms, long enough
                // for the 10 ms timer to tick meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            task.finish();
        });
    }
    popup.waitUntilProgressCompletes();
    // The popup's completion does not yet mean that the tasks are deleted, so events run on until
    // all fifty probes are gone and the counts are final.
    ASSERT_TRUE(runEventsUntil([&] { return deleted.load() == taskCount; }));
    ticker.stop();

    EXPECT_FALSE(popup.showProgress());
    EXPECT_EQ(deletedOffGui.load(), 0) << "every task is deleted on the GUI thread";
    EXPECT_GT(notifications.load(), 0);
    EXPECT_EQ(notificationsOffGui.load(), 0) << "no change is announced on a worker";
    EXPECT_GT(lastTick, 0);
}

TEST(AsyncTaskProgressBar, FiftyWorkersKeepTheEventLoopLive)
{
    // How long the loop's turns take depends on the machine's load; the pace is recorded, and what
    // keeps it, that reports never queue up on the GUI thread, is checked in the next test.
    qint64 longestGap = 0;
    // The gap comes back by reference because the ASSERT macros need a function that returns void.
    runFiftyReportingWorkers(longestGap);
    RecordProperty("longestEventLoopGapMs", static_cast<int>(longestGap));
}

// Fifty workers report while the GUI thread is held: what reaches the GUI thread afterwards is one
// announcement of each kind, not one per report.
TEST(AsyncTaskProgressBar, ReportsFromWorkersNeverQueueUpOnTheGuiThread)
{
    constexpr int workerCount = 50;
    constexpr int reportsPerWorker = 40;
    AsyncTaskManager manager;
    AsyncTaskProgressBar& popup = manager.progressBar();
    standInForQml(popup);
    popup.show(true, false, true, false, "WORKING...", "Working");
    runEventsUntil([&] { return popup.showProgress(); });

    struct QueuedCallCounter : QObject {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Calls queued to an object from another thread arrive as MetaCall events, so this
            // counts what the workers left waiting for the popup.
            if (event->type() == QEvent::MetaCall)
                ++calls;
            // False lets the event go on to the popup; true would swallow the announcements
            // checked below.
            return false;
        }
    } counter;
    popup.installEventFilter(&counter);
    int valueAnnouncements = 0;
    QObject::connect(&popup, &AsyncTaskProgressBar::progressValueChanged, [&](double) { ++valueAnnouncements; });

    std::vector<std::thread> workers;
    for (int i = 0; i < workerCount; ++i) {
        workers.emplace_back([&popup, i] {
            for (int r = 1; r <= reportsPerWorker; ++r) {
                popup.setMessage(QString("Worker %1 at %2").arg(i).arg(r));
                popup.reportProgress(ProgressReport("", "Direct " + std::to_string(i), r, reportsPerWorker));
            }
        });
    }
    // Joining blocks the GUI thread without handling its events, so 50 * 40 = 2000 messages and as
    // many reports come in before one is delivered. Queued singly, they would make 4000 calls. A
    // worker that waited for the GUI thread would never end here.
    for (std::thread& worker : workers)
        worker.join();
    // Delivers the popup's posted events before it returns, while the filter is still installed,
    // so the counts are complete afterwards.
    QCoreApplication::sendPostedEvents(&popup);
    popup.removeEventFilter(&counter);

    EXPECT_LE(counter.calls, 2) << "one pending announcement of the progress and one of the message";
    EXPECT_EQ(valueAnnouncements, 1);
    // Each worker ends at 40 of 40. No task is connected, so reportProgress counts names that
    // onTaskReportProgress would ignore.
    EXPECT_EQ(popup.progressValue(), 1.0);
    // Which worker wrote last is open, but the last message overall is also the last of its own
    // worker, and so ends in 40.
    EXPECT_TRUE(popup.message().endsWith(QString(" at %1").arg(reportsPerWorker))) << popup.message().toStdString();
}

} // namespace
} // namespace tarn::test
