#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <QObject>
#include <QString>

class QThread;

namespace tarn::app {

// The base of the popup models whose callers wait for the user's answer. show() tells QML to open
// the popup, runs a local event loop on the calling thread until QML reports a return code, closes
// the popup, waits until it is hidden and answers the code: the index of the pressed button, -1 for
// cancel or when no popup could be shown. It may be called from any thread: what QML sees changes
// on the model's (the GUI) thread only, and a worker waits in an event loop of its own. One popup
// cycle runs at a time; a second caller waits at most WaitTimeoutMs for the running one to end.
// Each cycle takes exactly one answer, the first given while its popup is open: an answer given
// while no popup waits for one (a late click of a closing popup, say) is dropped, so no caller
// ever receives -2 or the answer of an earlier question. The answer closes the popup at once, also
// when its caller cannot return yet because another popup's loop runs inside its own: an answered
// popup never covers the one still waiting.
class ModalPopupBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showPopup READ showPopup NOTIFY showPopupChanged)
    Q_PROPERTY(bool fastClose READ fastClose NOTIFY fastCloseChanged)
public:
    static constexpr int WaitTimeoutMs = 1000;

    explicit ModalPopupBase(QObject* parent = nullptr);
    ~ModalPopupBase() override;

    // Shows the popup and answers the return code; params are handed to beforeShowing and must stay
    // valid until show returns (null params answer -1 at once).
    int show(const QString& title, const QString& message, const void* params);

    // Called by QML: the button index, or -1 for cancel. Taken only while the popup waits for its
    // answer, and then closes it; GUI thread.
    Q_INVOKABLE void setReturnCode(int code);
    // Called by QML once the popup is no longer on screen.
    Q_INVOKABLE void onClosed();
    int returnCode() const;
    // Hides the popup (announced only when it showed).
    void closePopup();
    // QML closes without animation while it is set (the application sets it before quitting).
    void setFastClose(bool fastClose);

    bool showPopup() const { return mShowPopup.load(); }
    bool fastClose() const { return mFastClose.load(); }
    bool isVisible() const { return mVisible.load(); }
    // A popup cycle runs: from the start of a show() until it has closed its popup and returns.
    bool cycleRunning() const { return mWaitingThread.load() != nullptr; }

Q_SIGNALS:
    void showPopupChanged(bool show);
    void fastCloseChanged(bool fastClose);
    void popupBecameHidden();
    void returnCodeReceived(int code);
    // The running popup cycle has ended; a waiting caller may start its own.
    void cycleEnded();

protected:
    // On the GUI thread just before the popup opens, with the arguments of show().
    virtual void beforeShowing(const QString& title, const QString& message, const void* params);
    // On the GUI thread after the popup has closed.
    virtual void afterClosing();

private:
    bool claimCycle();
    bool waitForCycle();
    bool answered() const;
    // The question ends without an answer: -1, and a late answer is dropped.
    void cancelUnanswered();
    // Opens the popup; GUI thread.
    void present(const QString& title, const QString& message, const void* params);
    void waitUntilBecomeHidden();
    // Runs the call later on the GUI thread, after the events already waiting there.
    void queueOnGuiThread(std::function<void()> call);

    std::atomic<QThread*> mWaitingThread{nullptr};
    mutable std::mutex mReturnCodeLock;
    int mReturnCode = -2;
    // The open popup waits for its answer (guarded by mReturnCodeLock).
    bool mAwaitingAnswer = false;
    std::atomic<bool> mVisible{false};
    std::atomic<bool> mShowPopup{false};
    std::atomic<bool> mFastClose{false};
};

} // namespace tarn::app
