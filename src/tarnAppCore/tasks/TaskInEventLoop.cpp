#include "tarnAppCore/tasks/TaskInEventLoop.h"

#include <atomic>
#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "tarnAppCore/tasks/AsyncTask.h"

namespace tarn::app {

void runTurningEventLoop(AsyncTask<void>& task, const std::function<void()>& work)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    task.start([&work, &loop, &failure, &ended](AsyncTask<void>& running) {
        try {
            work();
            running.finish();
        } catch (const std::exception& error) {
            failure = std::current_exception();
            running.fail(error.what());
        } catch (...) {
            failure = std::current_exception();
            running.fail("Unknown exception");
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The last use of this call's locals on the worker.
        ended.store(true, std::memory_order_release);
    });
    loop.exec();
    // The loop also ends when the application quits (Qt ends every loop of the thread then, and
    // starts none again): the work still runs to its end before its data goes back to the caller.
    if (!ended.load(std::memory_order_acquire)) {
        QTimer wake;
        wake.start(20);
        while (!ended.load(std::memory_order_acquire))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tarn::app
