/*
 * Holds the state behind the progress popup: its texts, the latest report of each connected task
 * and whether it is shown. Reports are stored under a lock and announced on the GUI thread as one
 * sum over all tasks; the popup closes when the last connected task ends. The usual order is
 * show(), which waits for the popup to appear, then connectToTask(), then starting the tasks. The
 * wait functions run nested event loops, so other events are handled while their caller is held.
 */
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

#include <algorithm>
#include <cmath>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "core/log.h"
#include "tarnAppCore/tasks/AsyncTask.h"

namespace tarn::app {

namespace {

// A fraction as a whole percentage; values that are no number count as 0.
long long percentage(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    // The clamp keeps the product at 1e11 at most, well inside long long, since rounding a value
    // out of range has no defined result. 0.256 becomes 26.
    return std::llround(std::clamp(fraction, -1e9, 1e9) * 100.0);
}

QString number(double value)
{
    // Six significant digits: 1234567 reads 1.23457e+06.
    return QString::number(value, 'g', 6);
}

} // namespace

AsyncTaskProgressBar::AsyncTaskProgressBar(QObject* manager) : QObject(manager)
{
    registerProgressReportType();
    mTasks.max_load_factor(1.0f);
    mReports.max_load_factor(1.0f);
}

AsyncTaskProgressBar::~AsyncTaskProgressBar() = default;

bool AsyncTaskProgressBar::onGuiThread() const
{
    return QThread::currentThread() == thread();
}

void AsyncTaskProgressBar::show(bool show, bool /*unused*/, bool withCancel, bool accumulate, const QString& title,
                                const QString& message)
{
    if (!onGuiThread()) {
        log::error("Assertion failed [onGuiThread()] : The progress popup is shown from the GUI thread only");
        // The call is repeated on the GUI thread with copied texts. The caller here returns at
        // once, without waiting for the popup to be visible.
        QMetaObject::invokeMethod(
            this, [this, show, withCancel, accumulate, title, message] {
                this->show(show, false, withCancel, accumulate, title, message);
            },
            Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard guard(mProgressLock);
        mAccumulate = accumulate;
    }
    if (!show) {
        if (mShowProgress) {
            {
                // The inner scope ends the lock before the signal: a receiver that reads
                // progressValue() takes the same lock.
                std::lock_guard guard(mProgressLock);
                mReports.clear();
            }
            mShowProgress = false;
            Q_EMIT showProgressChanged(false);
        }
        return;
    }
    sReleasePressedKeys();
    // Cleared so that a press in an earlier popup does not satisfy waitUntilButtonPressed().
    mButtonPressed = false;
    setButtonText(withCancel ? QStringLiteral("Cancel") : QString());
    setTitle(title);
    setMessage(message);
    Q_EMIT progressMessageChanged(QString());
    Q_EMIT progressValueChanged(0.0);
    // On a popup already open, only the texts and the announced progress are reset; the stored
    // reports stay.
    if (!mShowProgress) {
        {
            std::lock_guard guard(mProgressLock);
            mReports.clear();
        }
        // Reset before the signal, as a receiver may report the popup visible while it is being
        // emitted; a later reset would lose that.
        mPopupVisible = false;
        mShowProgress = true;
        Q_EMIT showProgressChanged(true);
    }
    waitUntilBecomeVisible();
}

void AsyncTaskProgressBar::connectToTask(AsyncTask<void>* task)
{
    // A second connection under the same name is ignored, so one press cancels a task once.
    if (!task || mTasks.count(task->name()))
        return;
    // The pointer is not owned: removeTask() must run before the task is deleted.
    mTasks.emplace(task->name(), task);
    sCancel.connect<&AsyncTask<void>::cancel>(task);
}

void AsyncTaskProgressBar::removeTask(const std::string& name)
{
    const auto found = mTasks.find(name);
    if (found == mTasks.end())
        return;
    sCancel.disconnect<&AsyncTask<void>::cancel>(found->second);
    mTasks.erase(found);
}

void AsyncTaskProgressBar::taskEnded(const QString& taskName)
{
    const std::string name = taskName.toStdString();
    // Only the end of one of the popup's own tasks can close it: an unrelated task ending while the
    // popup opens, before its tasks are connected, leaves it open.
    if (!isConnected(name))
        return;
    removeTask(name);
    // With three tasks connected, the first two ends only shorten the list and the third closes
    // the popup.
    if (mTasks.empty() && mShowProgress) {
        {
            std::lock_guard guard(mProgressLock);
            mReports.clear();
        }
        mShowProgress = false;
        Q_EMIT showProgressChanged(false);
    }
}

void AsyncTaskProgressBar::onTaskDone(const QString& taskName, double /*progress*/)
{
    taskEnded(taskName);
}

void AsyncTaskProgressBar::onTaskError(const QString& taskName, const QString& /*message*/)
{
    taskEnded(taskName);
}

void AsyncTaskProgressBar::onTaskReportProgress(const ProgressReport& report)
{
    // The filter is only on this path; reportProgress() called directly accepts a report under any
    // task name.
    if (isConnected(report.taskName))
        reportProgress(report);
}

void AsyncTaskProgressBar::reportProgress(const ProgressReport& report)
{
    {
        std::lock_guard guard(mProgressLock);
        const auto found = mReports.find(report.taskName);
        // Without accumulation, reports of 10 and then 15 leave 15; with it they leave 25. The
        // message and the whole are taken from the newer report either way.
        if (!mAccumulate || found == mReports.end()) {
            mReports.insert_or_assign(report.taskName, report);
        } else {
            ProgressReport accumulated = report;
            accumulated.value += found->second.value;
            found->second = std::move(accumulated);
        }
    }
    // Outside the lock, because totals() takes it again.
    announceProgress();
}

void AsyncTaskProgressBar::announceProgress()
{
    if (onGuiThread()) {
        const Totals sums = totals();
        Q_EMIT progressMessageChanged(progressMessageOf(sums));
        Q_EMIT progressValueChanged(progressValueOf(sums));
        return;
    }
    // While one announcement is queued, further reports only update the stored values, so a fast
    // worker does not flood the event queue.
    if (mProgressAnnouncePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this] {
            // Cleared before the sums are read. A report stored after that queues a new
            // announcement; clearing later could leave the last one unannounced.
            mProgressAnnouncePending.store(false);
            announceProgress();
        },
        Qt::QueuedConnection);
}

void AsyncTaskProgressBar::announceMessage()
{
    if (onGuiThread()) {
        Q_EMIT messageChanged(message());
        return;
    }
    // Coalesced like the progress, with a flag of its own. The text is read on delivery, so
    // quickly replaced messages may not be seen.
    if (mMessageAnnouncePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this] {
            mMessageAnnouncePending.store(false);
            announceMessage();
        },
        Qt::QueuedConnection);
}

AsyncTaskProgressBar::Totals AsyncTaskProgressBar::totals() const
{
    std::lock_guard guard(mProgressLock);
    Totals sums;
    // Tasks weigh by their wholes: 50 of 100 and 100 of 300 give 150 of 400, which is 0.375, and
    // not the mean of the two fractions.
    for (const auto& entry : mReports) {
        sums.value += entry.second.value;
        sums.whole += entry.second.whole;
        sums.any = true;
    }
    return sums;
}

double AsyncTaskProgressBar::progressValueOf(const Totals& sums) const
{
    // Covers the time before the first report, when both sums are zero.
    if (sums.whole == 0.0)
        return 0.0;
    const double value = sums.value / sums.whole;
    return std::isfinite(value) ? value : 0.0;
}

QString AsyncTaskProgressBar::progressMessageOf(const Totals& sums) const
{
    QString format;
    {
        // The format is copied under the lock, as it may be replaced from elsewhere; the text is
        // built on the copy.
        std::lock_guard guard(mProgressLock);
        format = mProgressFormat;
    }
    // 150 of 400 shows as 38, since 37.5 rounds away from zero.
    const long long percent = sums.any ? percentage(progressValueOf(sums)) : 0;
    format.replace(QStringLiteral("%{Percentage}"), QString::number(percent));
    format.replace(QStringLiteral("%{Value}"), number(sums.value));
    format.replace(QStringLiteral("%{Whole}"), number(sums.whole));
    return format;
}

double AsyncTaskProgressBar::progressValue() const
{
    return progressValueOf(totals());
}

QString AsyncTaskProgressBar::progressMessage() const
{
    return progressMessageOf(totals());
}

QString AsyncTaskProgressBar::buttonText() const
{
    std::lock_guard guard(mButtonTextLock);
    return mButtonText;
}

QString AsyncTaskProgressBar::message() const
{
    std::lock_guard guard(mProgressLock);
    return mMessage;
}

void AsyncTaskProgressBar::setTitle(const QString& title)
{
    // Unlike the message, the title has no lock and is announced directly, so it belongs to the
    // GUI thread.
    if (mTitle == title)
        return;
    mTitle = title;
    Q_EMIT titleChanged(mTitle);
}

void AsyncTaskProgressBar::setMessage(const QString& message)
{
    {
        std::lock_guard guard(mProgressLock);
        if (mMessage == message)
            return;
        mMessage = message;
    }
    // Called after the lock is released, because message() takes it again.
    announceMessage();
}

void AsyncTaskProgressBar::setButtonText(const QString& text)
{
    {
        std::lock_guard guard(mButtonTextLock);
        if (mButtonText == text)
            return;
        mButtonText = text;
    }
    Q_EMIT buttonTextChanged(text);
}

void AsyncTaskProgressBar::setProgressFormatString(const QString& format)
{
    {
        std::lock_guard guard(mProgressLock);
        mProgressFormat = format;
    }
    // Announces at once, so the new format shows without waiting for the next report.
    const Totals sums = totals();
    Q_EMIT progressMessageChanged(progressMessageOf(sums));
    Q_EMIT progressValueChanged(progressValueOf(sums));
}

void AsyncTaskProgressBar::setShowProgress(bool show)
{
    if (mShowProgress == show)
        return;
    {
        std::lock_guard guard(mProgressLock);
        mReports.clear();
    }
    // Opening this way does not wait for the popup, unlike show().
    if (show)
        mPopupVisible = false;
    mShowProgress = show;
    Q_EMIT showProgressChanged(show);
}

void AsyncTaskProgressBar::cancelTask()
{
    // Set before the signal, so a wait that begins after the press returns at once.
    mButtonPressed = true;
    Q_EMIT private_buttonPressed();
    // Only sets the tasks' cancel flags. The popup stays open until their ends arrive through
    // taskEnded().
    sCancel();
}

void AsyncTaskProgressBar::onPopupBecameVisible()
{
    mPopupVisible = true;
    Q_EMIT private_fullyVisible();
}

void AsyncTaskProgressBar::waitUntilBecomeVisible()
{
    if (mPopupVisible)
        return;
    // Without a popup that reports itself (none drawn, or QML that failed to load) the caller must
    // still go on and start its tasks.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // The loop is the context object, so the connection goes with it and the captured reference
    // cannot outlive it.
    connect(&timeout, &QTimer::timeout, &loop, [&loop] {
        spdlog::warn("The progress popup did not report itself visible within {} ms", VisibleWaitMs);
        loop.quit();
    });
    connect(this, &AsyncTaskProgressBar::private_fullyVisible, &loop, &QEventLoop::quit);
    timeout.start(VisibleWaitMs);
    loop.exec();
}

void AsyncTaskProgressBar::waitUntilButtonPressed()
{
    // There is no timeout after this: the wait lasts until cancelTask() runs or the loop is ended
    // otherwise.
    if (mButtonPressed)
        return;
    QEventLoop loop;
    connect(this, &AsyncTaskProgressBar::private_buttonPressed, &loop, &QEventLoop::quit);
    loop.exec();
}

void AsyncTaskProgressBar::waitUntilProgressCompletes()
{
    if (!mShowProgress)
        return;
    QEventLoop loop;
    // Only a change to hidden ends the wait. The workers' ends arrive as queued calls which this
    // loop delivers; blocking the thread instead would keep them from ever closing the popup.
    connect(this, &AsyncTaskProgressBar::showProgressChanged, &loop, [&loop](bool showing) {
        if (!showing)
            loop.quit();
    });
    loop.exec();
}

} // namespace tarn::app
