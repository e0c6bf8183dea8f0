#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include <QObject>
#include <QString>

#include "core/Signal.h"
#include "tarnAppCore/tasks/ProgressReport.h"

namespace tarn::app {

template <typename Result>
class AsyncTask;

// The model of the application's one progress popup. A long operation shows it, connects its tasks
// and starts them; the popup follows the progress of every connected task and hides itself when the
// last of them has ended. Its Cancel button cancels every connected task and whatever else is
// connected to sCancel. It lives on the GUI thread; setMessage and reportProgress may also be
// called from workers: their state is kept under locks and the change notifications are posted to
// the GUI thread, so that QML only ever hears them there.
class AsyncTaskProgressBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY showProgressChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressValueChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonTextChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString progressMessage READ progressMessage NOTIFY progressMessageChanged)
public:
    // How long show() waits for the popup to report itself fully visible before it goes on.
    static constexpr int VisibleWaitMs = 1000;

    explicit AsyncTaskProgressBar(QObject* manager);
    ~AsyncTaskProgressBar() override;

    // Emitted by cancelTask: the connected tasks' cancel and other cancel delegates hang here.
    Signal<void()> sCancel;
    // Emitted when the popup opens, so that no key stays pressed behind it (the keyboard handler's
    // releaseAllPressedKeys connects here).
    Signal<void()> sReleasePressedKeys;

    // Opens (show true) or closes the popup. Opening sets the button ("Cancel" with withCancel, none
    // otherwise), the title and the message, announces the value 0 and waits in a local event loop
    // until the popup is fully visible. accumulate makes each report add to its task's last value.
    // GUI thread.
    void show(bool show, bool unused, bool withCancel, bool accumulate, const QString& title, const QString& message);
    // Follows the task's progress and cancels it with the popup. GUI thread.
    void connectToTask(AsyncTask<void>* task);
    void removeTask(const std::string& name);
    bool isConnected(const std::string& name) const { return mTasks.count(name) != 0; }

    // Stores the report as its task's progress (or adds its value with accumulation on) and
    // announces the new progress. Any thread.
    void reportProgress(const ProgressReport& report);

    bool showProgress() const { return mShowProgress; }
    // The sum of the reports' values over the sum of their wholes; 0 without a whole.
    double progressValue() const;
    // The format with "%{Percentage}", "%{Value}" and "%{Whole}" filled in.
    QString progressMessage() const;
    QString title() const { return mTitle; }
    QString buttonText() const;
    QString message() const;

    void setTitle(const QString& title);
    // Any thread.
    void setMessage(const QString& message);
    void setButtonText(const QString& text);
    void setProgressFormatString(const QString& format);
    void setShowProgress(bool show);

    // Invoked by the popup's button.
    Q_INVOKABLE void cancelTask();
    // Invoked by QML once the popup's opening animation has finished.
    Q_INVOKABLE void onPopupBecameVisible();

    bool buttonPressed() const { return mButtonPressed; }
    // Local event loops on the GUI thread until the popup is visible (at most VisibleWaitMs), the
    // button is pressed, or the popup has closed.
    void waitUntilBecomeVisible();
    void waitUntilButtonPressed();
    void waitUntilProgressCompletes();

public Q_SLOTS:
    void onTaskDone(const QString& taskName, double progress);
    void onTaskError(const QString& taskName, const QString& message);
    void onTaskReportProgress(const tarn::app::ProgressReport& report);

Q_SIGNALS:
    void showProgressChanged(bool show);
    void progressValueChanged(double value);
    void titleChanged(QString title);
    void buttonTextChanged(QString text);
    void messageChanged(QString message);
    void progressMessageChanged(QString message);
    void private_buttonPressed();
    void private_fullyVisible();

private:
    struct Totals {
        double value = 0.0;
        double whole = 0.0;
        bool any = false;
    };
    Totals totals() const;
    double progressValueOf(const Totals& totals) const;
    QString progressMessageOf(const Totals& totals) const;
    bool onGuiThread() const;
    // Announces the progress on the GUI thread: at once there, else by one posted call for any
    // number of reports made before it runs.
    void announceProgress();
    void announceMessage();
    void taskEnded(const QString& taskName);

    std::unordered_map<std::string, AsyncTask<void>*> mTasks;
    QString mTitle;
    QString mMessage;
    QString mButtonText;
    QString mProgressFormat = QStringLiteral("%{Percentage} %");
    bool mPopupVisible = false;
    bool mShowProgress = false;
    bool mButtonPressed = false;
    bool mAccumulate = false;
    mutable std::mutex mButtonTextLock;
    mutable std::mutex mProgressLock;
    std::unordered_map<std::string, ProgressReport> mReports;
    std::atomic<bool> mProgressAnnouncePending{false};
    std::atomic<bool> mMessageAnnouncePending{false};
};

} // namespace tarn::app
