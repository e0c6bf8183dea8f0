/*
 * Compares the calling thread with the one the Qt application object lives in, reporting a
 * mismatch through reportAssertion() and leaving it to the caller to stop.
 */
#include "tarnAppCore/project/TreeThread.h"

#include <string>

#include <QCoreApplication>
#include <QThread>

#include "core/Assert.h"

namespace tarn::app {

bool onTreeThread(const char* operation)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread())
        return true;
    reportAssertion("onTreeThread()", std::string(operation) + " called outside the GUI thread; nothing changed");
    return false;
}

} // namespace tarn::app
