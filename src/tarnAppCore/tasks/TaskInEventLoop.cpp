#include "tarnAppCore/tasks/TaskInEventLoop.h"

#include <exception>
#include <stdexcept>

#include <QEventLoop>

#include "tarnAppCore/tasks/AsyncTask.h"

namespace tarn::app {

void runTurningEventLoop(AsyncTask<void>& task, const std::function<void()>& work)
{
    QEventLoop loop;
    std::exception_ptr failure;
    task.start([&work, &loop, &failure](AsyncTask<void>& running) {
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
        // The last use of this call's locals on the worker: the loop ends once it has run.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tarn::app
