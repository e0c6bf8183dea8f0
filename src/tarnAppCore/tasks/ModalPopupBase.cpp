#include "tarnAppCore/tasks/ModalPopupBase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "core/Assert.h"
#include "core/log.h"

namespace tarn::app {

ModalPopupBase::ModalPopupBase(QObject* parent) : QObject(parent) {}

ModalPopupBase::~ModalPopupBase() = default;

void ModalPopupBase::queueOnGuiThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

bool ModalPopupBase::claimCycle()
{
    QThread* none = nullptr;
    return mWaitingThread.compare_exchange_strong(none, QThread::currentThread());
}

bool ModalPopupBase::waitForCycle()
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(this, &ModalPopupBase::cycleEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    timeout.start(WaitTimeoutMs);
    while (!claimCycle()) {
        if (timedOut) {
            spdlog::warn("Modal popup closed by timeout");
            return false;
        }
        loop.exec();
    }
    return true;
}

int ModalPopupBase::show(const QString& title, const QString& message, const void* params)
{
    if (!TARN_ASSERT_TEXT(params != nullptr, "false", "Invalid popup params"))
        return -1;
    if (!QCoreApplication::instance()) {
        log::error("No popup can be shown without the application object");
        return -1;
    }
    // One popup cycle at a time: a caller that finds one running waits a moment for it to end.
    if (!claimCycle() && !waitForCycle())
        return -1;
    {
        std::lock_guard guard(mReturnCodeLock);
        mReturnCode = -2;
        mAwaitingAnswer = false;
    }
    {
        QEventLoop loop;
        // The answer comes on the GUI thread; to a worker's loop it is posted, so that an answer
        // given before the loop runs still ends it.
        connect(this, &ModalPopupBase::returnCodeReceived, &loop, [&loop](int) { loop.quit(); });
        if (QThread::currentThread() == thread())
            present(title, message, params);
        else
            queueOnGuiThread([this, title, message, params] { present(title, message, params); });
        // A loop that returns without the answer runs again, unless the thread's event loops are
        // ending (the application quits): the question then counts as cancelled.
        while (!answered()) {
            if (loop.exec() != 0) {
                cancelUnanswered();
                break;
            }
        }
    }
    queueOnGuiThread([this] { closePopup(); });
    waitUntilBecomeHidden();
    queueOnGuiThread([this] { afterClosing(); });
    QCoreApplication::processEvents();
    const int code = returnCode();
    mWaitingThread.store(nullptr);
    Q_EMIT cycleEnded();
    return code;
}

void ModalPopupBase::cancelUnanswered()
{
    std::lock_guard guard(mReturnCodeLock);
    if (mReturnCode == -2)
        mReturnCode = -1;
    mAwaitingAnswer = false;
}

bool ModalPopupBase::answered() const
{
    std::lock_guard guard(mReturnCodeLock);
    return !mAwaitingAnswer && mReturnCode != -2;
}

void ModalPopupBase::present(const QString& title, const QString& message, const void* params)
{
    beforeShowing(title, message, params);
    mVisible.store(true);
    mShowPopup.store(true);
    mFastClose.store(false);
    {
        std::lock_guard guard(mReturnCodeLock);
        mAwaitingAnswer = true;
    }
    Q_EMIT showPopupChanged(true);
}

void ModalPopupBase::setReturnCode(int code)
{
    {
        std::lock_guard guard(mReturnCodeLock);
        if (!mAwaitingAnswer) {
            log::info("A popup answer ({}) came while no popup waited for one; it is ignored", code);
            return;
        }
        // Anything but a button index is a cancel.
        mReturnCode = code < -1 ? -1 : code;
        mAwaitingAnswer = false;
    }
    // The answered popup leaves the screen at once. Its caller's loop may be unable to return yet
    // (another popup's loop runs inside it): the popup must not cover that one meanwhile.
    if (QThread::currentThread() == thread())
        closePopup();
    Q_EMIT returnCodeReceived(code < -1 ? -1 : code);
}

int ModalPopupBase::returnCode() const
{
    std::lock_guard guard(mReturnCodeLock);
    return mReturnCode;
}

void ModalPopupBase::closePopup()
{
    if (mShowPopup.exchange(false))
        Q_EMIT showPopupChanged(false);
}

void ModalPopupBase::onClosed()
{
    mVisible.store(false);
    Q_EMIT popupBecameHidden();
}

void ModalPopupBase::setFastClose(bool fastClose)
{
    if (mFastClose.exchange(fastClose) != fastClose)
        Q_EMIT fastCloseChanged(fastClose);
}

void ModalPopupBase::waitUntilBecomeHidden()
{
    if (!mVisible.load())
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, [&loop] {
        spdlog::warn("Modal popup closed by timeout");
        loop.quit();
    });
    connect(this, &ModalPopupBase::popupBecameHidden, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    timeout.start(WaitTimeoutMs);
    if (mVisible.load())
        loop.exec();
    QCoreApplication::processEvents();
}

void ModalPopupBase::beforeShowing(const QString& /*title*/, const QString& /*message*/, const void* /*params*/) {}

void ModalPopupBase::afterClosing() {}

} // namespace tarn::app
